/*
 * Provides the list screen template behind the query history and the favourites. viewDidLoad
 * builds the table, its data source, the delete bar and the bar button. Every appearance calls
 * getLittleData, which shows a loading HUD, asks the subclass's loadRows and, on success, replaces
 * tableArray and redraws through updateUI. Marks live in the rows' own isSelected, so each fresh
 * read from the store drops them. Table blocks and button targets reach the screen only through
 * weak references, so a callback arriving after the screen is gone does nothing.
 */
#pragma once
// The list screen shared by the query history and the favourites: rows read from the store on
// every appearance, an edit mode of the screen's own ("编辑"/"完成" in the bar, a mark per row kept
// in the row's isSelected "1"/"0", a 40-point bottom bar whose red "删除" removes the marked rows
// without confirmation), swipe deletion in and out of edit mode, and an empty view with the
// list's own text. The two screens supply the store calls, the cell and where a tap leads.
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/core/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "store/ALModuleDataHelper.h"
#include "widgets/Palette.h"
#include "widgets/RColorButton.h"
#include "widgets/ZXListRows.h"
#include "widgets/ZXTableViewDataSource.h"
#include "widgets/ZXUIHelper.h"

// RowList: the rows in hand (a vector of records), or a list object whose rows are read as they
// are shown (see widgets/ZXListRows.h).
template <class Row, class Cell, class RowList = std::vector<std::shared_ptr<Row>>>
class RecordListScreen : public JK_BaseViewController {
  public:
    static constexpr const char* kCellIdentifier = "CONTACT_CELL";
    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kDeletedToast = "删除成功";
    static constexpr double kDeleteBarHeight = 40;
    // Used for both colour states given to the delete button.
    static constexpr plat::Color kDeleteRed = plat::Color::rgb(233, 80, 63);

    using ListBlock = std::function<void(RowList list, bool success)>;

    // The views are built before the bar button, and edit mode always starts off.
    void viewDidLoad() override {
        JK_BaseViewController::viewDidLoad();
        setTitle(listTitle());
        isEditting = false;
        addAllUIResources();
        initRightButton();
    }

    void viewWillAppear(bool animated) override {
        JK_BaseViewController::viewWillAppear(animated);
        setIsNavBackItemHidden(false);
        // Reading the store on every appearance picks up changes made elsewhere and clears the
        // marks.
        getLittleData();
    }

    void addAllUIResources() {
        // The table starts at the top and fills the content view; in edit mode updateProcessState
        // shortens it so the bar below shows.
        yOffSet = 0;
        tableViewHeight = contentView->height();
        addLittleTableView();
        addDeleteView();
    }

    void initRightButton() {
        naviBtn = std::make_shared<plat::Button>(plat::Rect(0, 0, 60, 20));
        naviBtn->setTitle(kEditTitle, plat::ControlState::Normal);
        naviBtn->setTitleColor(palette::accent, plat::ControlState::Normal);
        naviBtn->titleLabel().setFont(plat::Font::systemFont(16));
        naviBtn->titleLabel().setAdjustsFontSizeToFitWidth(true);
        naviBtn->addTarget(plat::ControlEvent::TouchUpInside,
                           weakAction([](RecordListScreen& s) { s.deleteAction(); }));
        navView->setActionBtns({naviBtn});
    }

    // Reads the list from the store and shows it; every mark is cleared by the read.
    void getLittleData() {
        auto& hud = ZXHUDAlertUtils::shareInstance();
        hud.toggleLoadingInView(contentView.get());
        std::weak_ptr<plat::ViewController> weak = weak_from_this();
        loadRows([weak](RowList list, bool success) {
            auto strong = weak.lock();
            if (!strong) return;
            // weak_from_this yields the view controller base, so the object is cast back to this
            // template to reach its members.
            auto& screen = static_cast<RecordListScreen&>(*strong);
            // The HUD is hidden before the success check, so a failed read also dismisses it. A
            // failed read returns leaving the rows already shown as they were.
            ZXHUDAlertUtils::shareInstance().hideLoadingInView(screen.contentView.get());
            if (!success) return;
            screen.tableArray = std::move(list);
            screen.updateUI();
        });
    }

    void updateUI() {
        valideHasData();
        dataSource->setSections({section_});
        zx_list_rows::show(*dataSource, tableArray);
        tableView->reloadData();
        // Passing no row flips no mark; it only redraws and recomputes whether "删除" is enabled
        // from the fresh rows.
        cellSelected(nullptr);
    }

    void valideHasData() { addEmptyView(zx_list_rows::isEmpty(tableArray)); }

    void addEmptyView(bool show) {
        // The bar button is hidden while the list is empty. The empty view is made once, on first
        // need, and then only shown or hidden.
        if (naviBtn) naviBtn->setHidden(show);
        if (show) {
            if (!emptyView) makeEmptyView();
            emptyView->setHidden(false);
        } else if (emptyView) {
            emptyView->setHidden(true);
        }
    }

    // The bar button: switches edit mode; deletes nothing. Marks survive the switch.
    void deleteAction() {
        isEditting = !isEditting;
        // Marks are not cleared, so rows marked before leaving edit mode are still marked when it
        // is entered again.
        naviBtn->setTitle(isEditting ? kDoneTitle : kEditTitle, plat::ControlState::Normal);
        updateProcessState();
        tableView->reloadData();
    }

    void updateProcessState() {
        const double h = contentView->height();
        deleteView->setHidden(!isEditting);
        auto f = tableView->frame();
        // Example: with a content height of 600 the table is 560 high in edit mode and 600
        // otherwise; its origin is unchanged.
        f.size.height = isEditting ? h - kDeleteBarHeight : h;
        tableView->setFrame(f);
    }

    void rowSelected(const std::shared_ptr<Row>& row) {
        // A null row is ignored. In edit mode a tap marks the row, otherwise the subclass opens
        // it.
        if (!row) return;
        if (isEditting) {
            cellSelected(row);
            return;
        }
        openRow(row);
    }

    // Flips the row's mark (none: only refreshes) and enables "删除" while any row is marked.
    void cellSelected(const std::shared_ptr<Row>& row) {
        if (row) {
            const bool marked = row->isSelected && *row->isSelected == "1";
            // An absent mark or any value other than "1" becomes "1", and "1" becomes "0";
            // emplace(1, c) builds a one-character string.
            row->isSelected.emplace(1, marked ? '0' : '1');
        }
        tableView->reloadData();
        bool any = false;
        // Only rows from markableRows count toward enabling "删除".
        for (const auto& r : zx_list_rows::markableRows(tableArray))
            if (r && r->isSelected && *r->isSelected == "1") any = true;
        delteBtn->setEnabled(any);
    }

    // The delete bar: removes every marked row; one toast for the batch.
    void deleteBtnAction() {
        bool kept = false;
        bool asked = false;
        // A copy: each deletion may read the list again.
        const auto rows = zx_list_rows::markableRows(tableArray);
        for (const auto& r : rows) {
            if (!r || !r->isSelected || *r->isSelected != "1") continue;
            asked = true;
            // kept holds the result of the last callback that has run. Example: two marked rows
            // where the first succeeds and the second fails leave kept false, so no toast and no
            // reload follow.
            deleteRow(r, [&kept](const std::string&, bool success) { kept = success; });
        }
        if (!asked || !kept) return;
        ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(kDeletedToast));
        getLittleData();
        // The bar is reachable only in edit mode, so this toggle leaves it.
        deleteAction();
    }

    // A confirmed swipe deletion: the store's own message as the toast; the mode stays.
    void deleteCollectAction(const std::shared_ptr<Row>& row) {
        if (!row) return;
        std::weak_ptr<plat::ViewController> weak = weak_from_this();
        deleteRow(row, [weak](const std::string& message, bool) {
            // The store's message is shown whether or not the deletion succeeded. The list is then
            // reread only if the screen still exists.
            ZXHUDAlertUtils::shareInstance().toggleMessage(message);
            if (auto strong = weak.lock()) static_cast<RecordListScreen&>(*strong).getLittleData();
        });
    }

    std::shared_ptr<plat::TableViewCell> createCell(const std::shared_ptr<Row>& row,
                                                    const ZXSectionDictionary&,
                                                    plat::TableView& table) {
        // A dequeued cell of another class casts to null, and a new Cell is made in its place.
        auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(kCellIdentifier));
        if (!cell)
            cell = std::make_shared<Cell>(plat::TableViewCellStyle::Default, kCellIdentifier);
        // setCellDto makes the cell run its own updateUI; the edit flag then shows or hides the
        // mark.
        cell->setCellDto(row);
        cell->setIsEditting(isEditting);
        cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(isEditting ? plat::TableViewCellAccessoryType::None
                                          : plat::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }

    std::shared_ptr<plat::View> createHeaderView(const ZXSectionDictionary&, double) {
        // Every section without GROUP 1 gets a zero-size header.
        return std::make_shared<plat::View>(plat::Rect());
    }

    // ---- State (tests read it) -------------------------------------------------------------
    double yOffSet = 0;
    double tableViewHeight = 0;
    std::shared_ptr<plat::Button> naviBtn;
    bool isEditting = false;
    std::shared_ptr<RColorButton> delteBtn;
    std::shared_ptr<plat::View> deleteView;
    std::shared_ptr<plat::View> emptyView;
    std::shared_ptr<plat::TableView> tableView;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
    // Replaced only by a successful read, so a failed read keeps the previous rows.
    RowList tableArray;

  protected:
    virtual std::string listTitle() const = 0;
    virtual std::string emptyText() const = 0;
    virtual void loadRows(ListBlock block) = 0;
    virtual void deleteRow(const std::shared_ptr<Row>& row,
                           ALModuleDataHelper::MessageBlock block) = 0;
    virtual void openRow(const std::shared_ptr<Row>& row) = 0;

  private:
    template <class F>
    plat::Control::Action weakAction(F f) {
        std::weak_ptr<plat::ViewController> weak = weak_from_this();
        return [weak, f](plat::Control&) {
            if (auto strong = weak.lock()) f(static_cast<RecordListScreen&>(*strong));
        };
    }

    static long long groupOf(const ZXSectionDictionary& section) {
        // GROUP may be an integer or a numeric string, so "1" and 1 both give 1. A missing key or
        // any other type gives 0, and atoll also gives 0 for text that does not start with a
        // number.
        if (!section || !section->contains("GROUP")) return 0;
        const auto& g = (*section)["GROUP"];
        if (g.is_number_integer()) return g.template get<long long>();
        if (g.is_string()) return std::atoll(g.template get<std::string>().c_str());
        return 0;
    }

    void addLittleTableView() {
        tableView = std::make_shared<plat::TableView>(
            plat::Rect(0, yOffSet, contentView->width(), tableViewHeight),
            plat::TableViewStyle::Plain);
        tableView->setBackgroundColor(palette::lightBackground);
        tableView->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
        // Every row has the cell class's fixed height; the height block below returns the same
        // value.
        tableView->setRowHeight(Cell::cellHeight());
        contentView->addSubview(tableView);

        ZXTableItemData itemData;
        // The data source starts with one empty row list and no sections; updateUI supplies the
        // real section.
        itemData.gridData = std::vector<ZXRowList>{std::make_shared<std::vector<ZXRowItem>>()};
        itemData.sectionData = std::vector<ZXSectionDictionary>{};
        dataSource = std::make_shared<ZXTableViewDataSource>(tableView, std::move(itemData));
        // Row editing is on in both modes, so swipe deletion also works outside edit mode.
        dataSource->setCanEditRow(true);

        std::weak_ptr<plat::ViewController> weak = weak_from_this();
        // Every block looks the screen up through this helper. The data source therefore holds
        // only weak references, and each block skips its work once the screen is gone.
        auto self = [weak]() -> RecordListScreen* {
            auto strong = weak.lock();
            return strong ? static_cast<RecordListScreen*>(strong.get()) : nullptr;
        };
        dataSource->setCellBlock(
            [self](const ZXRowItem& item, const ZXSectionDictionary& section,
                   plat::TableView& table) -> std::shared_ptr<plat::TableViewCell> {
                auto* screen = self();
                if (!screen) return nullptr;
                return screen->createCell(zxRowItemAs<Row>(item), section, table);
            });
        dataSource->setCellHeightBlock([] { return Cell::cellHeight(); });
        dataSource->setItemSelectedBlock([self](const ZXRowItem& item) {
            if (auto* screen = self()) screen->rowSelected(zxRowItemAs<Row>(item));
        });
        dataSource->setItemDeleteBlock([self](const ZXRowItem& item) {
            if (auto* screen = self()) screen->deleteCollectAction(zxRowItemAs<Row>(item));
        });
        dataSource->setHeaderBlock([self](const ZXSectionDictionary& section,
                                          plat::TableView& table) -> std::shared_ptr<plat::View> {
            // A section with GROUP 1 gets a 0.01-high header. section_ carries no GROUP, so
            // groupOf gives 0 and the header comes from createHeaderView.
            if (groupOf(section) == 1)
                return std::make_shared<plat::View>(plat::Rect(0, 0, table.width(), 0.01));
            auto* screen = self();
            if (!screen) return std::make_shared<plat::View>(plat::Rect());
            return screen->createHeaderView(section, table.width());
        });
        // The single section descriptor that updateUI hands the data source.
        section_ = std::make_shared<nlohmann::json>(
            nlohmann::json{{"SECTION_TYPE", "1"}, {"CELL_TYPE", "LITTLE"}, {"TITLE", "LITTLE"}});
    }

    void addDeleteView() {
        const double W = contentView->width();
        const double H = contentView->height();
        deleteView =
            std::make_shared<plat::View>(plat::Rect(0, H - kDeleteBarHeight, W, kDeleteBarHeight));
        deleteView->setBackgroundColor(plat::Color::white());
        deleteView->setHidden(true);
        // An 80-point-wide button at the bar's right end; it stays disabled until cellSelected
        // finds a marked row.
        delteBtn = std::make_shared<RColorButton>(plat::Rect(W - 80, 0, 80, kDeleteBarHeight),
                                                  kDeleteRed, kDeleteRed, palette::secondaryText);
        delteBtn->setTitle(kDeleteTitle, plat::ControlState::Normal);
        delteBtn->setTitleColor(plat::Color::white(), plat::ControlState::Normal);
        delteBtn->setEnabled(false);
        delteBtn->addTarget(plat::ControlEvent::TouchUpInside,
                            weakAction([](RecordListScreen& s) { s.deleteBtnAction(); }));
        deleteView->addSubview(delteBtn);
        contentView->addSubview(deleteView);
    }

    void makeEmptyView() {
        const double W = contentView->width();
        emptyView = std::make_shared<plat::View>(contentView->bounds());
        emptyView->setBackgroundColor(palette::lightBackground);
        // The 75 x 75 image is centred horizontally: with a width of 375 it starts at x 150. The
        // text below it starts at y 150 with 12-point side margins.
        auto image = std::make_shared<plat::ImageView>(plat::Rect((W - 75) / 2, 37.5, 75, 75));
        image->setImage(plat::Image::named("icon_wjg"));
        emptyView->addSubview(image);
        auto label = ZXUIHelper::createUILabelWithText(emptyText(), palette::secondaryText,
                                                       plat::TextAlignment::Center,
                                                       plat::Font::systemFont(16), W - 24);
        label->setFrame(plat::Rect(12, 150, W - 24, label->height()));
        emptyView->addSubview(label);
        contentView->addSubview(emptyView);
    }

    ZXSectionDictionary section_;
};
