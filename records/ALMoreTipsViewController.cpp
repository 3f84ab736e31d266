// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "records/ALMoreTipsViewController.h"

#include "app/ZXHUDAlertUtils.h"
#include "net/ALLittleDataDTO.h"
#include "records/ALHomeLittleCell.h"
#include "records/ALTipsDetailViewController.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "widgets/ZXListRows.h"
#include "widgets/ZXTableBinding.h"

void ALMoreTipsViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    // The table and its data source exist before the request, because the answer's callback fills
    // dataSource through updateUI.
    addAllUIResources();
    getLittleData();
}

void ALMoreTipsViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    setIsNavHidden(false);
    setIsNavBackItemHidden(false);
}

void ALMoreTipsViewController::addAllUIResources() {
    // The table starts below the navigation bar and fills the rest of the view: a 667-point view
    // under a 64-point bar gives a table 603 high.
    yOffSet = navHeight();
    tableViewHeight = view()->height() - navHeight();
    addLittleTableView();
}

void ALMoreTipsViewController::addLittleTableView() {
    tableView = zxPlainTable(plat::Rect(0, yOffSet, view()->width(), tableViewHeight),
                             palette::lightBackground);
    tableView->setRowHeight(ALHomeLittleCell::cellHeight());
    view()->addSubview(tableView);

    // The binding routes cell creation and taps back to createCell and rowSelected; updateUI later
    // fills the returned dataSource.
    ZXTableBinding<ALMoreTipsViewController, ALLittleDataDTO> binding;
    binding.cell = &ALMoreTipsViewController::createCell;
    binding.select = &ALMoreTipsViewController::rowSelected;
    binding.rowHeight = ALHomeLittleCell::cellHeight();
    dataSource = binding.bind(*this, tableView);
}

void ALMoreTipsViewController::getLittleData() {
    // The loading indicator covers the view until the answer arrives, and the callback hides it on
    // success and failure alike.
    ZXHUDAlertUtils::shareInstance().toggleLoadingInView(view().get());
    ALModuleDataHelper::sharedALModuleDataHelper().getMoreTipsData(
        nullptr,
        weakAction(this, [](ALMoreTipsViewController& screen,
                            std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> list,
                            bool success) {
            ZXHUDAlertUtils::shareInstance().hideLoadingInView(screen.view().get());
            // A failed request keeps the previous rows; a successful one without a list clears
            // them.
            if (!success) return;
            screen.tableArray = list.value_or(std::vector<std::shared_ptr<ALLittleDataDTO>>{});
            screen.updateUI();
        }));
}

void ALMoreTipsViewController::updateUI() {
    // The rows go to the data source first, then the table reloads to show them.
    zx_list_rows::show(*dataSource, tableArray);
    tableView->reloadData();
}

std::shared_ptr<plat::TableViewCell> ALMoreTipsViewController::createCell(
    const std::shared_ptr<ALLittleDataDTO>& row, const ZXSectionDictionary&,
    plat::TableView& table) {
    auto cell =
        std::dynamic_pointer_cast<ALHomeLittleCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell =
            std::make_shared<ALHomeLittleCell>(plat::TableViewCellStyle::Default, kCellIdentifier);
    cell->setCellDto(row);
    // Highlighting is turned off; taps still reach rowSelected.
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

void ALMoreTipsViewController::rowSelected(const std::shared_ptr<ALLittleDataDTO>& row) {
    // A null row opens nothing; otherwise the tip page receives this row's DTO.
    if (!row) return;
    pushScreen<ALTipsDetailViewController>(
        [row](ALTipsDetailViewController& tip) { tip.setDto(row); });
}
