#include "records/ALMoreTipsViewController.h"

#include <cstdlib>

#include "app/ZXHUDAlertUtils.h"
#include "net/ALLittleDataDTO.h"
#include "records/ALHomeLittleCell.h"
#include "records/ALTipsDetailViewController.h"
#include "store/ALModuleDataHelper.h"
#include "widgets/Palette.h"

void ALMoreTipsViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    addAllUIResources();
    getLittleData();
}

void ALMoreTipsViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    setIsNavHidden(false);
    setIsNavBackItemHidden(false);
}

void ALMoreTipsViewController::addAllUIResources() {
    yOffSet = navHeight();
    tableViewHeight = view()->height() - navHeight();
    addLittleTableView();
}

void ALMoreTipsViewController::addLittleTableView() {
    tableView = std::make_shared<plat::TableView>(
        plat::Rect(0, yOffSet, view()->width(), tableViewHeight), plat::TableViewStyle::Plain);
    tableView->setBackgroundColor(palette::lightBackground);
    tableView->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
    tableView->setRowHeight(ALHomeLittleCell::cellHeight());
    view()->addSubview(tableView);

    ZXTableItemData itemData;
    itemData.gridData = std::vector<ZXRowList>{std::make_shared<std::vector<ZXRowItem>>()};
    itemData.sectionData = std::vector<ZXSectionDictionary>{};
    dataSource = std::make_shared<ZXTableViewDataSource>(tableView, std::move(itemData));
    dataSource->setCanEditRow(false);

    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    auto self = [weak]() -> ALMoreTipsViewController* {
        auto strong = weak.lock();
        return strong ? static_cast<ALMoreTipsViewController*>(strong.get()) : nullptr;
    };
    dataSource->setCellBlock(
        [self](const ZXRowItem& item, const ZXSectionDictionary& section,
               plat::TableView& table) -> std::shared_ptr<plat::TableViewCell> {
            auto* screen = self();
            if (!screen) return nullptr;
            return screen->createCell(zxRowItemAs<ALLittleDataDTO>(item), section, table);
        });
    dataSource->setCellHeightBlock([] { return ALHomeLittleCell::cellHeight(); });
    dataSource->setItemSelectedBlock([self](const ZXRowItem& item) {
        if (auto* screen = self()) screen->rowSelected(zxRowItemAs<ALLittleDataDTO>(item));
    });
    dataSource->setHeaderBlock([self](const ZXSectionDictionary& section,
                                      plat::TableView& table) -> std::shared_ptr<plat::View> {
        long long group = 0;
        if (section && section->contains("GROUP")) {
            const auto& g = (*section)["GROUP"];
            if (g.is_number_integer()) group = g.get<long long>();
            if (g.is_string()) group = std::atoll(g.get<std::string>().c_str());
        }
        if (group == 1) return std::make_shared<plat::View>(plat::Rect(0, 0, table.width(), 0.01));
        auto* screen = self();
        if (!screen) return std::make_shared<plat::View>(plat::Rect());
        return screen->createHeaderView(section, table.width());
    });
    section_ = std::make_shared<nlohmann::json>(
        nlohmann::json{{"SECTION_TYPE", "1"}, {"CELL_TYPE", "LITTLE"}, {"TITLE", "LITTLE"}});
}

void ALMoreTipsViewController::getLittleData() {
    ZXHUDAlertUtils::shareInstance().toggleLoadingInView(view().get());
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    ALModuleDataHelper::sharedALModuleDataHelper().getMoreTipsData(
        nullptr,
        [weak](std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> list, bool success) {
            auto strong = weak.lock();
            if (!strong) return;
            auto& screen = static_cast<ALMoreTipsViewController&>(*strong);
            ZXHUDAlertUtils::shareInstance().hideLoadingInView(screen.view().get());
            if (!success) return;
            screen.tableArray = list.value_or(std::vector<std::shared_ptr<ALLittleDataDTO>>{});
            screen.updateUI();
        });
}

void ALMoreTipsViewController::updateUI() {
    dataSource->setSections({section_});
    dataSource->setGridData({zxRowList(tableArray)});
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
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<plat::View> ALMoreTipsViewController::createHeaderView(const ZXSectionDictionary&,
                                                                       double) {
    return std::make_shared<plat::View>(plat::Rect());
}

void ALMoreTipsViewController::rowSelected(const std::shared_ptr<ALLittleDataDTO>& row) {
    if (!row) return;
    pushViewControllerWithName("ALTipsDetailViewController", [row](plat::ViewController& screen) {
        if (auto* tip = dynamic_cast<ALTipsDetailViewController*>(&screen)) tip->setDto(row);
    });
}
