#include "records/MedicineEntryListScreen.h"

#include <algorithm>

#include "app/ZXHUDAlertUtils.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "records/RecordsStyle.h"
#include "style/Palette.h"
#include "widgets/ZXTableBinding.h"

using records_style::kDeleteBarHeight;

MedicineEntryListScreen::~MedicineEntryListScreen() {
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
}

void MedicineEntryListScreen::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(std::string(title()));
    initContentView();
    // A failed write brings deleted entries back in the store's memory: read it again.
    rollbackObserver_ = plat::ObserverToken(plat::NotificationCenter::defaultCenter().addObserver(
        plat::kManagedObjectContextDidRollBackNotification,
        weakAction(this, [](MedicineEntryListScreen& s) {
            s.initData();
            s.applyEditingLayout();
            s.tableView->reloadData();
        })));
}

void MedicineEntryListScreen::deleteFailed(const std::string& message) {
    ZXHUDAlertUtils::shareInstance().toggleMessage(message);
}

void MedicineEntryListScreen::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    initData();
    applyEditingLayout();
    tableView->reloadData();
}

void MedicineEntryListScreen::viewWillDisappear(bool animated) {
    JK_BaseViewController::viewWillDisappear(animated);
    if (isEditing) doEdit();
    tableView->hideDeleteConfirmation();
}

void MedicineEntryListScreen::navEventActionHandler() {
    doEdit();
}

void MedicineEntryListScreen::initContentView() {
    tableView =
        zxPlainTable(contentView->bounds(), plat::Color::clear(), plat::Autoresizing::FlexibleSize);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    contentView->addSubview(tableView);

    const plat::Rect bounds = contentView->bounds();
    deleteView = std::make_shared<plat::View>(
        plat::Rect(0, bounds.size.height - kDeleteBarHeight, bounds.size.width, kDeleteBarHeight));
    deleteView->setBackgroundColor(plat::Color::white());
    deleteView->setAutoresizingMask(plat::Autoresizing::FlexibleWidth |
                                    plat::Autoresizing::FlexibleTopMargin);
    deleteView->setHidden(true);
    delButton = std::make_shared<RColorButton>(
        plat::Rect(bounds.size.width - records_style::kDeleteButtonWidth, 0,
                   records_style::kDeleteButtonWidth, kDeleteBarHeight),
        records_style::kDeleteRed, records_style::kDeleteRed, palette::secondaryText);
    delButton->setAutoresizingMask(plat::Autoresizing::FlexibleLeftMargin);
    delButton->setTitle("删除", plat::ControlState::Normal);
    delButton->setEnabled(false);
    delButton->addTarget(plat::ControlEvent::TouchUpInside,
                         weakAction(this, [](MedicineEntryListScreen& s) { s.doDelete(); }));
    deleteView->addSubview(delButton);
    contentView->addSubview(deleteView);
}

void MedicineEntryListScreen::resetSelectionState() {
    isEditing = false;
    selCellArray.clear();
    if (delButton) delButton->setEnabled(false);
    setBtnIsEditing(false);
}

void MedicineEntryListScreen::setBtnIsEditing(bool editing) {
    if (entryCount() == 0) {
        setNavEventBtnTitle(std::nullopt);
        return;
    }
    setNavEventBtnTitle(std::string(editing ? "完成" : "编辑"));
}

void MedicineEntryListScreen::applyEditingLayout() {
    deleteView->setHidden(!isEditing);
    plat::Rect frame = contentView->bounds();
    if (isEditing && shrinksTableForDeleteBar()) frame.size.height -= kDeleteBarHeight;
    tableView->setFrame(frame);
}

void MedicineEntryListScreen::doEdit() {
    isEditing = !isEditing;
    setBtnIsEditing(isEditing);
    selCellArray.clear();
    delButton->setEnabled(false);
    applyEditingLayout();
    tableView->reloadData();
}

void MedicineEntryListScreen::doDelete() {
    // The alert may outlive the screen (the user leaves while it shows).
    ZXHUDAlertUtils::shareInstance().showZXColorAlert(
        "确定删除？", std::nullopt, std::string("取消"), "确定", 0, 40,
        weakAction(this, [](MedicineEntryListScreen& s, ZXColorAlert&, std::int64_t index) {
            if (index == 1) s.doRealDelete();
        }));
}

void MedicineEntryListScreen::doRealDelete() {
    // Delete from the highest position down so the earlier positions stay valid; the store
    // hears of them in any order, and a position that no longer exists is skipped.
    std::vector<std::int64_t> positions = selCellArray;
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it >= 0 && static_cast<std::size_t>(*it) < entryCount())
            deleteEntry(static_cast<std::size_t>(*it));
    }
    doEdit();
}

std::int64_t MedicineEntryListScreen::numberOfSections(plat::TableView&) {
    return isEditing ? 1 : 2;
}

std::int64_t MedicineEntryListScreen::numberOfRows(plat::TableView&, std::int64_t section) {
    return section == 0 ? static_cast<std::int64_t>(entryCount()) : 1;
}

void MedicineEntryListScreen::dressSelection(plat::TableViewCell& cell, bool selected) {
    cell.imageView()->setImage(
        plat::Image::named(selected ? "tl_contact_selected" : "tl_contact_unselected"));
}

std::shared_ptr<plat::TableViewCell> MedicineEntryListScreen::cellForRow(
    plat::TableView& table, const plat::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        auto cell = entryCell(table, static_cast<std::size_t>(indexPath.row));
        cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
        if (isEditing) {
            cell->setAccessoryType(plat::TableViewCellAccessoryType::None);
            bool selected = std::find(selCellArray.begin(), selCellArray.end(), indexPath.row) !=
                            selCellArray.end();
            dressSelection(*cell, selected);
        } else {
            cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
            cell->imageView()->setImage(nullptr);
        }
        return cell;
    }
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

bool MedicineEntryListScreen::canEditRow(plat::TableView&, const plat::IndexPath& indexPath) {
    return indexPath.section == 0;
}

void MedicineEntryListScreen::commitEditingStyle(plat::TableView& table,
                                                 plat::TableViewCellEditingStyle style,
                                                 const plat::IndexPath& indexPath) {
    if (style != plat::TableViewCellEditingStyle::Delete || indexPath.section != 0) return;
    if (static_cast<std::size_t>(indexPath.row) >= entryCount()) return;
    deleteEntry(static_cast<std::size_t>(indexPath.row));
    // A selection made before the swipe follows the rows: the removed row leaves it and the
    // rows below it move up by one.
    std::vector<std::int64_t> kept;
    for (std::int64_t pos : selCellArray) {
        if (pos == indexPath.row) continue;
        kept.push_back(pos > indexPath.row ? pos - 1 : pos);
    }
    selCellArray = kept;
    if (delButton) delButton->setEnabled(!selCellArray.empty());
    table.deleteRows({indexPath}, swipeDeleteAnimation());
    setBtnIsEditing(isEditing);
}

double MedicineEntryListScreen::heightForFooter(plat::TableView&, std::int64_t) {
    return records_style::kSectionGap;
}

std::shared_ptr<plat::View> MedicineEntryListScreen::viewForFooter(plat::TableView&, std::int64_t) {
    return records_style::emptyFooter();
}

void MedicineEntryListScreen::updateDelButton() {
    delButton->setEnabled(!selCellArray.empty());
}

void MedicineEntryListScreen::didSelectRow(plat::TableView& table,
                                           const plat::IndexPath& indexPath) {
    table.deselectRow(indexPath, false);
    if (isEditing) {
        if (indexPath.section != 0) return;
        auto it = std::find(selCellArray.begin(), selCellArray.end(), indexPath.row);
        bool selected = it == selCellArray.end();
        if (selected)
            selCellArray.push_back(indexPath.row);
        else
            selCellArray.erase(it);
        if (auto cell = table.cellForRow(indexPath)) dressSelection(*cell, selected);
        updateDelButton();
        return;
    }
    if (indexPath.section == 0)
        openEditor(static_cast<std::size_t>(indexPath.row));
    else
        openEditor(std::nullopt);
}
