#pragma once
// The lists of what the user looked up and kept, the query history and the favourites: rows read
// from the store on
// every appearance, an edit mode of the screen's own ("编辑"/"完成" in the bar, a mark per row kept
// in the row's isSelected "1"/"0", a 40-point bottom bar whose red "删除" removes the marked rows
// without confirmation, in one write that removes all of them or none), swipe deletion in and out
// of edit mode, and an empty view with the list's own text. The two screens supply the store calls,
// the cell and where a tap leads.
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/core/Color.h"
#include "platform/data/RecordStore.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "records/RecordsStyle.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "widgets/RColorButton.h"
#include "widgets/ZXListRows.h"
#include "widgets/ZXTableBinding.h"
#include "widgets/ZXTableViewDataSource.h"
#include "widgets/ZXUIHelper.h"

// RowList: the rows in hand (a vector of records), or a list object whose rows are read as they
// are shown (see widgets/ZXListRows.h).
template <class Row, class Cell, class RowList = std::vector<std::shared_ptr<Row>>>
class SavedLookupListScreen : public JK_BaseViewController {
  public:
    static constexpr const char* kCellIdentifier = "CONTACT_CELL";
    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kDeletedToast = "删除成功";
    static constexpr const char* kDeleteFailedToast = "删除失败";
    // Said when the store is damaged and rows could not be read.
    static constexpr const char* kUnreadableText = "记录文件已损坏，无法读出的记录没有列出";
    // Said when the store could not be opened at all for another reason (held by another
    // program, written by a newer build).
    static constexpr const char* kUnopenedText = "记录文件无法打开，记录无法读出";
    static constexpr double kDeleteBarHeight = 40;

    using ListBlock = std::function<void(RowList list, bool success)>;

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
        getLittleData();
    }

    void addAllUIResources() {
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
                           weakAction(this, [](SavedLookupListScreen& s) { s.deleteAction(); }));
        navView->setActionBtns({naviBtn});
    }

    // Reads the list from the store and shows it; every mark is cleared by the read.
    void getLittleData() {
        auto& hud = ZXHUDAlertUtils::shareInstance();
        hud.toggleLoadingInView(contentView.get());
        loadRows(weakAction(this, [](SavedLookupListScreen& screen, RowList list, bool success) {
            ZXHUDAlertUtils::shareInstance().hideLoadingInView(screen.contentView.get());
            // A store that could not give every row: what it gave is listed, and the damage said.
            screen.unreadable = screen.keepReadableRows(list, success);
            screen.tableArray = std::move(list);
            screen.updateUI();
            if (screen.unreadable && !zx_list_rows::isEmpty(screen.tableArray))
                ZXHUDAlertUtils::shareInstance().toggleMessage(screen.unreadableText());
        }));
    }

    void updateUI() {
        valideHasData();
        zx_list_rows::show(*dataSource, tableArray);
        tableView->reloadData();
        cellSelected(nullptr);
    }

    void valideHasData() { addEmptyView(zx_list_rows::isEmpty(tableArray)); }

    // The empty view says the list's own text, or that the records could not be read.
    void addEmptyView(bool show) {
        if (naviBtn) naviBtn->setHidden(show);
        if (show) {
            const std::string text = unreadable ? unreadableText() : emptyText();
            if (emptyView && emptyText_ != text) {
                emptyView->removeFromSuperview();
                emptyView.reset();
            }
            if (!emptyView) makeEmptyView(text);
            emptyView->setHidden(false);
        } else if (emptyView) {
            emptyView->setHidden(true);
        }
    }

    // The bar button: switches edit mode; deletes nothing. Marks survive the switch.
    void deleteAction() {
        isEditting = !isEditting;
        naviBtn->setTitle(isEditting ? kDoneTitle : kEditTitle, plat::ControlState::Normal);
        updateProcessState();
        tableView->reloadData();
    }

    void updateProcessState() {
        const double h = contentView->height();
        deleteView->setHidden(!isEditting);
        auto f = tableView->frame();
        f.size.height = isEditting ? h - kDeleteBarHeight : h;
        tableView->setFrame(f);
    }

    void rowSelected(const std::shared_ptr<Row>& row) {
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
            row->isSelected.emplace(1, marked ? '0' : '1');
        }
        tableView->reloadData();
        bool any = false;
        for (const auto& r : zx_list_rows::markableRows(tableArray))
            if (r && r->isSelected && *r->isSelected == "1") any = true;
        delteBtn->setEnabled(any);
    }

    // The delete bar: removes every marked row in one write, all or none; one toast for the
    // batch. A failed write leaves every row listed, marked and in edit mode, to try again.
    void deleteBtnAction() {
        std::vector<std::shared_ptr<Row>> marked;
        for (const auto& r : zx_list_rows::markableRows(tableArray)) {
            if (r && r->isSelected && *r->isSelected == "1") marked.push_back(r);
        }
        if (marked.empty()) return;
        auto done = weakAction(this, [](SavedLookupListScreen& s, const std::string&, bool ok) {
            auto& hud = ZXHUDAlertUtils::shareInstance();
            if (!ok) return hud.toggleMessage(std::string(kDeleteFailedToast));
            hud.toggleMessage(std::string(kDeletedToast));
            s.getLittleData();
            s.deleteAction();
        });
        deleteRows(marked, [done](const std::string& message, bool ok) { done(message, ok); });
    }

    // A confirmed swipe deletion: the store's own message as the toast; the mode stays.
    void deleteCollectAction(const std::shared_ptr<Row>& row) {
        if (!row) return;
        // The toast comes even when the screen is gone; the reload only while it lives.
        auto reload = weakAction(this, [](SavedLookupListScreen& s) { s.getLittleData(); });
        deleteRow(row, [reload](const std::string& message, bool) {
            ZXHUDAlertUtils::shareInstance().toggleMessage(message);
            reload();
        });
    }

    std::shared_ptr<plat::TableViewCell> createCell(const std::shared_ptr<Row>& row,
                                                    const ZXSectionDictionary&,
                                                    plat::TableView& table) {
        auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(kCellIdentifier));
        if (!cell)
            cell = std::make_shared<Cell>(plat::TableViewCellStyle::Default, kCellIdentifier);
        cell->setCellDto(row);
        cell->setIsEditting(isEditting);
        cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(isEditting ? plat::TableViewCellAccessoryType::None
                                          : plat::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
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
    RowList tableArray;
    bool unreadable = false;  // the last read could not give every row

  protected:
    virtual std::string listTitle() const = 0;
    virtual std::string emptyText() const = 0;
    virtual void loadRows(ListBlock block) = 0;
    virtual void deleteRow(const std::shared_ptr<Row>& row,
                           ALModuleDataHelper::MessageBlock block) = 0;
    // Every row given, in one write: all or none.
    virtual void deleteRows(const std::vector<std::shared_ptr<Row>>& rows,
                            ALModuleDataHelper::MessageBlock block) = 0;
    virtual void openRow(const std::shared_ptr<Row>& row) = 0;
    // Whether a read's answer says rows could not be read (a damaged store); may leave in
    // `list` only the rows that can be shown.
    virtual bool keepReadableRows(RowList&, bool success) { return !success; }

  private:
    // What the list says when rows could not be read: a damaged file, or one not opened.
    static std::string unreadableText() {
        const auto store = plat::RecordStore::defaultCondition();
        return store.readable || store.kind == plat::StoreCondition::Kind::Damaged ? kUnreadableText
                                                                                   : kUnopenedText;
    }

    void addLittleTableView() {
        tableView = zxPlainTable(plat::Rect(0, yOffSet, contentView->width(), tableViewHeight),
                                 palette::lightBackground);
        tableView->setRowHeight(Cell::cellHeight());
        contentView->addSubview(tableView);

        ZXTableBinding<SavedLookupListScreen, Row> binding;
        binding.cell = &SavedLookupListScreen::createCell;
        binding.select = &SavedLookupListScreen::rowSelected;
        binding.remove = &SavedLookupListScreen::deleteCollectAction;
        binding.rowHeight = Cell::cellHeight();
        dataSource = binding.bind(*this, tableView);
    }

    void addDeleteView() {
        const double W = contentView->width();
        const double H = contentView->height();
        deleteView =
            std::make_shared<plat::View>(plat::Rect(0, H - kDeleteBarHeight, W, kDeleteBarHeight));
        deleteView->setBackgroundColor(plat::Color::white());
        deleteView->setHidden(true);
        delteBtn = std::make_shared<RColorButton>(
            plat::Rect(W - records_style::kDeleteButtonWidth, 0, records_style::kDeleteButtonWidth,
                       kDeleteBarHeight),
            palette::deleteAction, palette::deleteAction, palette::secondaryText);
        delteBtn->setTitle(kDeleteTitle, plat::ControlState::Normal);
        delteBtn->setTitleColor(plat::Color::white(), plat::ControlState::Normal);
        delteBtn->setEnabled(false);
        delteBtn->addTarget(
            plat::ControlEvent::TouchUpInside,
            weakAction(this, [](SavedLookupListScreen& s) { s.deleteBtnAction(); }));
        deleteView->addSubview(delteBtn);
        contentView->addSubview(deleteView);
    }

    void makeEmptyView(const std::string& text) {
        emptyText_ = text;
        const double W = contentView->width();
        emptyView = std::make_shared<plat::View>(contentView->bounds());
        emptyView->setBackgroundColor(palette::lightBackground);
        auto image = std::make_shared<plat::ImageView>(plat::Rect((W - 75) / 2, 37.5, 75, 75));
        image->setImage(plat::Image::named("icon_wjg"));
        emptyView->addSubview(image);
        auto label = ZXUIHelper::createUILabelWithText(text, palette::secondaryText,
                                                       plat::TextAlignment::Center,
                                                       plat::Font::systemFont(16), W - 24);
        label->setFrame(plat::Rect(12, 150, W - 24, label->height()));
        emptyView->addSubview(label);
        contentView->addSubview(emptyView);
    }

    std::string emptyText_;  // what the empty view says
};
