/*
 * Implements the list screen shared by the medicine box and the reminders. viewDidLoad builds the
 * table and the delete bar once and binds the table to member handlers through ZXTableBinding.
 * Each appearance, and each store rollback, runs the same refresh: the subclass's initData, then
 * the layout for the current mode, the sections and a table reload. Selection mode lives in
 * isEditing and selCellArray, which holds row positions in section 0. doEdit toggles the mode; the
 * delete bar goes through a confirmation (doDelete, then doRealDelete), while a swipe removes one
 * row at once (rowRemoved).
 */
#include "records/MedicineEntryListScreen.h"

#include <algorithm>
#include <functional>

#include "app/ZXHUDAlertUtils.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "records/RecordsStyle.h"
#include "style/Palette.h"
#include "widgets/ZXTableBinding.h"

using records_style::kDeleteBarHeight;

namespace {

// The entries as the table asks for them: as many rows as the list holds now, each made when
// shown. The screen keeps the data source that keeps this, so the screen outlives it.
class EntryRows : public ZXRowProvider {
  public:
    using Count = std::function<std::size_t()>;
    // The count function runs on every rowCount query, so the table always sees the list's current
    // size and no rows are cached here.
    explicit EntryRows(Count count) : count_(std::move(count)) {}
    std::size_t rowCount() const override { return count_(); }
    // Each item is built on demand as section 0 at the asked row; for row 3 this gives
    // IndexPath(3, 0), which isAddRow() reads as an entry and entryIndex() as 3.
    ZXRowItem rowItem(std::size_t row) const override {
        return ZXRowItem(std::make_shared<MedicineEntryRow>(
            MedicineEntryRow{plat::IndexPath::forRow(static_cast<std::int64_t>(row), 0)}));
    }

  private:
    Count count_;
};

}  // namespace

// The data source (kept in `dataSource`) lets go of the table as it goes.
MedicineEntryListScreen::~MedicineEntryListScreen() = default;

// By default both entry and add rows defer to the table's own row height; subclasses may override
// per kind of row.
double MedicineEntryListScreen::rowHeight(bool) const {
    return plat::TableViewDelegate::kUseTableValue;
}

void MedicineEntryListScreen::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(std::string(title()));
    initContentView();
    // A failed write brings deleted entries back in the store's memory: read it again.
    rollbackObserver_ = plat::ObserverToken(plat::NotificationCenter::defaultCenter().addObserver(
        plat::kManagedObjectContextDidRollBackNotification,
        weakAction(this, [](MedicineEntryListScreen& s) {
            // Same refresh sequence as an appearance: reread the entries, match the frame and
            // delete bar to the mode, rebuild the sections, then reload the table.
            s.initData();
            s.applyEditingLayout();
            s.showRows();
            s.tableView->reloadData();
        })));
}

// Shown through the shared HUD, so subclasses can call it without a screen instance.
void MedicineEntryListScreen::deleteFailed(const std::string& message) {
    ZXHUDAlertUtils::shareInstance().toggleMessage(message);
}

void MedicineEntryListScreen::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    // The entries are reread on every appearance; initData also resets the selection state, so the
    // screen comes back in normal mode.
    initData();
    applyEditingLayout();
    showRows();
    tableView->reloadData();
}

void MedicineEntryListScreen::viewWillDisappear(bool animated) {
    JK_BaseViewController::viewWillDisappear(animated);
    // Leaving in selection mode toggles it off, so the selection and the delete bar do not
    // survive; an open swipe confirmation is closed too.
    if (isEditing) doEdit();
    tableView->hideDeleteConfirmation();
}

void MedicineEntryListScreen::navEventActionHandler() {
    // The bar's action button only toggles selection mode.
    doEdit();
}

void MedicineEntryListScreen::initContentView() {
    tableView =
        zxPlainTable(contentView->bounds(), plat::Color::clear(), plat::Autoresizing::FlexibleSize);
    ZXTableBinding<MedicineEntryListScreen, MedicineEntryRow> binding;
    binding.cell = &MedicineEntryListScreen::createCell;
    binding.select = &MedicineEntryListScreen::rowSelected;
    binding.remove = &MedicineEntryListScreen::rowRemoved;
    binding.removable = &MedicineEntryListScreen::rowRemovable;
    binding.heightOf = &MedicineEntryListScreen::rowHeightOf;
    binding.footer = &MedicineEntryListScreen::sectionFooter;
    binding.footerHeight = records_style::kSectionGap;
    // The data source must exist before showRows, which does nothing without it.
    dataSource = binding.bind(*this, tableView);
    showRows();
    contentView->addSubview(tableView);

    const plat::Rect bounds = contentView->bounds();
    // The delete bar sits at the bottom of the content view; its flexible top margin keeps it
    // pinned there when the view resizes, and it stays hidden until selection mode.
    deleteView = std::make_shared<plat::View>(
        plat::Rect(0, bounds.size.height - kDeleteBarHeight, bounds.size.width, kDeleteBarHeight));
    deleteView->setBackgroundColor(plat::Color::white());
    deleteView->setAutoresizingMask(plat::Autoresizing::FlexibleWidth |
                                    plat::Autoresizing::FlexibleTopMargin);
    deleteView->setHidden(true);
    delButton = std::make_shared<RColorButton>(
        plat::Rect(bounds.size.width - records_style::kDeleteButtonWidth, 0,
                   records_style::kDeleteButtonWidth, kDeleteBarHeight),
        palette::deleteAction, palette::deleteAction, palette::secondaryText);
    delButton->setAutoresizingMask(plat::Autoresizing::FlexibleLeftMargin);
    delButton->setTitle("删除", plat::ControlState::Normal);
    // The button starts disabled and is enabled only while selCellArray holds a position.
    delButton->setEnabled(false);
    delButton->addTarget(plat::ControlEvent::TouchUpInside,
                         weakAction(this, [](MedicineEntryListScreen& s) { s.doDelete(); }));
    deleteView->addSubview(delButton);
    contentView->addSubview(deleteView);
}

void MedicineEntryListScreen::resetSelectionState() {
    isEditing = false;
    selCellArray.clear();
    // The null check lets this run before the delete button has been made.
    if (delButton) delButton->setEnabled(false);
    setBtnIsEditing(false);
}

void MedicineEntryListScreen::setBtnIsEditing(bool editing) {
    // With no entries the action button is hidden whatever the mode.
    if (entryCount() == 0) {
        setNavEventBtnTitle(std::nullopt);
        return;
    }
    setNavEventBtnTitle(std::string(editing ? "完成" : "编辑"));
}

void MedicineEntryListScreen::applyEditingLayout() {
    deleteView->setHidden(!isEditing);
    plat::Rect frame = contentView->bounds();
    // Only subclasses that shrink the table lose the bar's height: a content height H gives a
    // table of H minus kDeleteBarHeight, otherwise the table stays H and the bar lies over it.
    if (isEditing && shrinksTableForDeleteBar()) frame.size.height -= kDeleteBarHeight;
    tableView->setFrame(frame);
}

void MedicineEntryListScreen::doEdit() {
    // Every toggle empties the selection. The sections are rebuilt because the add row exists only
    // outside selection mode, and the reload redraws the cells with or without selection images.
    isEditing = !isEditing;
    setBtnIsEditing(isEditing);
    selCellArray.clear();
    delButton->setEnabled(false);
    applyEditingLayout();
    showRows();
    tableView->reloadData();
}

void MedicineEntryListScreen::doDelete() {
    // The alert may outlive the screen (the user leaves while it shows).
    ZXHUDAlertUtils::shareInstance().showZXColorAlert(
        "确定删除？", std::nullopt, std::string("取消"), "确定", 0, 40,
        weakAction(this, [](MedicineEntryListScreen& s, ZXColorAlert&, std::int64_t index) {
            // Only button index 1 goes on to deletion; any other index closes the alert and
            // changes nothing.
            if (index == 1) s.doRealDelete();
        }));
}

void MedicineEntryListScreen::doRealDelete() {
    // Delete from the highest position down so the earlier positions stay valid; the store
    // hears of them in any order, and a position that no longer exists is skipped.
    std::vector<std::int64_t> positions = selCellArray;
    // Example: a selection of {2, 0, 2, 5} with 4 entries becomes {0, 2, 5}. Position 5 is skipped
    // as out of range, then 2 and 0 are deleted in that order.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it >= 0 && static_cast<std::size_t>(*it) < entryCount())
            deleteEntry(static_cast<std::size_t>(*it));
    }
    // doEdit toggles the mode back and clears the now stale selection.
    doEdit();
}

void MedicineEntryListScreen::showRows() {
    if (!dataSource) return;
    // Section 0 always holds the entries; section 1, holding only the add row, is appended only
    // outside selection mode.
    std::vector<ZXSectionDictionary> sections{zx_section::listSection()};
    if (!isEditing) sections.push_back(zx_section::listSection());
    dataSource->setSections(std::move(sections));
    const auto addRow =
        std::make_shared<MedicineEntryRow>(MedicineEntryRow{plat::IndexPath::forRow(0, 1)});
    // Section 0's fixed list is empty because its rows come from the row provider; section 1 holds
    // one add row at (0, 1).
    dataSource->setGridData({std::make_shared<std::vector<ZXRowItem>>(),
                             std::make_shared<std::vector<ZXRowItem>>(1, ZXRowItem(addRow))});
    // The provider asks entryCount() whenever the table asks, so a deletion needs no new grid
    // data.
    dataSource->setRowProviders({std::make_shared<EntryRows>([this] { return entryCount(); })});
}

void MedicineEntryListScreen::dressSelection(plat::TableViewCell& cell, bool selected) {
    cell.imageView()->setImage(
        plat::Image::named(selected ? "tl_contact_selected" : "tl_contact_unselected"));
}

// Entry cells come from the subclass, then get the mode's accessory and image. Normal mode clears
// the image, because a reused cell may still carry a selection image.
std::shared_ptr<plat::TableViewCell> MedicineEntryListScreen::createCell(const Row& row,
                                                                         const ZXSectionDictionary&,
                                                                         plat::TableView& table) {
    if (!row->isAddRow()) {
        auto cell = entryCell(table, row->entryIndex());
        cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
        if (isEditing) {
            cell->setAccessoryType(plat::TableViewCellAccessoryType::None);
            bool selected = std::find(selCellArray.begin(), selCellArray.end(),
                                      row->indexPath.row) != selCellArray.end();
            dressSelection(*cell, selected);
        } else {
            cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
            cell->imageView()->setImage(nullptr);
        }
        return cell;
    }
    // The add row reuses an "addCell" cell when one is free and gets its fixed styling every time.
    auto cell = table.dequeueReusableCell("addCell");
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "addCell");
    cell->setBackgroundView(records_style::whiteBackground());
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(addRowText());
    cell->textLabel()->setFont(plat::Font::boldSystemFont(16));
    cell->textLabel()->setTextColor(palette::accent);
    cell->imageView()->setImage(plat::Image::named("icon_tianjia1"));
    return cell;
}

void MedicineEntryListScreen::rowRemoved(const Row& row) {
    // The add row and positions past the current count are ignored, so a stale swipe deletes
    // nothing.
    if (row->isAddRow() || row->entryIndex() >= entryCount()) return;
    const plat::IndexPath indexPath = row->indexPath;
    deleteEntry(row->entryIndex());
    // A selection made before the swipe follows the rows: the removed row leaves it and the
    // rows below it move up by one.
    std::vector<std::int64_t> kept;
    // Example: a selection of {1, 3, 4} with row 3 swiped becomes {1, 3}; 1 stays, 3 is dropped
    // and 4 moves up to 3.
    for (std::int64_t pos : selCellArray) {
        if (pos == indexPath.row) continue;
        kept.push_back(pos > indexPath.row ? pos - 1 : pos);
    }
    selCellArray = kept;
    if (delButton) delButton->setEnabled(!selCellArray.empty());
    // The row is animated out rather than reloaded. setBtnIsEditing then hides the action button
    // if the last entry is gone.
    tableView->deleteRows({indexPath}, swipeDeleteAnimation());
    setBtnIsEditing(isEditing);
}

std::shared_ptr<plat::View> MedicineEntryListScreen::sectionFooter(const ZXSectionDictionary&,
                                                                   double) {
    // Every section gets the same empty footer, whose height is set by the binding's footerHeight.
    return records_style::emptyFooter();
}

void MedicineEntryListScreen::updateDelButton() {
    delButton->setEnabled(!selCellArray.empty());
}

void MedicineEntryListScreen::rowSelected(const Row& row) {
    const plat::IndexPath indexPath = row->indexPath;
    // The row is deselected at once, so no highlight lingers in either mode.
    tableView->deselectRow(indexPath, false);
    if (isEditing) {
        if (row->isAddRow()) return;
        // A tap toggles membership: tapping row 2 twice adds and then removes 2.
        auto it = std::find(selCellArray.begin(), selCellArray.end(), indexPath.row);
        bool selected = it == selCellArray.end();
        if (selected)
            selCellArray.push_back(indexPath.row);
        else
            selCellArray.erase(it);
        // Only a visible cell is redressed at once; an offscreen row gets its image when
        // createCell next builds it.
        if (auto cell = tableView->cellForRow(indexPath)) dressSelection(*cell, selected);
        updateDelButton();
        return;
    }
    // Outside selection mode, the add row opens the editor for a new entry and an entry opens the
    // editor at its own position.
    if (row->isAddRow())
        openEditor(std::nullopt);
    else
        openEditor(row->entryIndex());
}
