#include "records/ADPersonalInfoViewController.h"

#include <cstdlib>

#include "platform/foundation/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Screen.h"
#include "widgets/AKRedPointCell.h"
#include "widgets/Palette.h"

namespace {

long long groupOf(const ZXSectionDictionary& section) {
    if (!section || !section->contains("GROUP")) return 0;
    const auto& g = (*section)["GROUP"];
    if (g.is_number_integer()) return g.get<long long>();
    if (g.is_string()) return std::atoll(g.get<std::string>().c_str());
    return 0;
}

}  // namespace

std::string ADPersonalInfoViewController::storeReviewURL() {
    auto& settings = plat::Settings::shared();
    return "itms-apps://" + settings.value(plat::setting::kStoreHost) +
           "/WebObjects/MZStore.woa/wa/"
           "viewContentsUserReviews?mt=8&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type="
           "Purple+Software&id=" +
           settings.value(plat::setting::kStoreAppId);
}

void ADPersonalInfoViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setFrame(plat::Screen::mainScreen().bounds());
    addAllUIResources();
    initData();
}

void ADPersonalInfoViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    setIsNavBackItemHidden(true);
}

void ADPersonalInfoViewController::addAllUIResources() {
    yOffSet = navHeight();
    tableViewHeight = view()->height() - navHeight();
    addSettingTableView();
}

void ADPersonalInfoViewController::addSettingTableView() {
    tableView = std::make_shared<plat::TableView>(
        plat::Rect(0, yOffSet, view()->width(), tableViewHeight), plat::TableViewStyle::Plain);
    tableView->setBackgroundColor(plat::Color::clear());
    tableView->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
    view()->addSubview(tableView);

    ZXTableItemData itemData;
    itemData.gridData = std::vector<ZXRowList>{std::make_shared<std::vector<ZXRowItem>>()};
    itemData.sectionData = std::vector<ZXSectionDictionary>{};
    dataSource = std::make_shared<ZXTableViewDataSource>(tableView, std::move(itemData));
    dataSource->setCanEditRow(false);

    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    auto self = [weak]() -> ADPersonalInfoViewController* {
        auto strong = weak.lock();
        return strong ? static_cast<ADPersonalInfoViewController*>(strong.get()) : nullptr;
    };
    dataSource->setCellBlock(
        [self](const ZXRowItem& item, const ZXSectionDictionary& section,
               plat::TableView& table) -> std::shared_ptr<plat::TableViewCell> {
            auto* screen = self();
            if (!screen) return nullptr;
            return screen->createMicroShoppingListItemCell(zxRowItemAs<ADPersonCenterDTO>(item),
                                                           section, table);
        });
    dataSource->setCellHeightBlock([] { return AKRedPointCell::cellHeight(); });
    dataSource->setItemSelectedBlock([self](const ZXRowItem& item) {
        if (auto* screen = self()) screen->rowSelected(zxRowItemAs<ADPersonCenterDTO>(item));
    });
    dataSource->setHeaderBlock([self](const ZXSectionDictionary& section,
                                      plat::TableView& table) -> std::shared_ptr<plat::View> {
        if (groupOf(section) == 1)
            return std::make_shared<plat::View>(plat::Rect(0, 0, table.width(), 0.01));
        auto* screen = self();
        if (!screen) return std::make_shared<plat::View>(plat::Rect());
        return screen->createHeaderView(table.width());
    });
}

void ADPersonalInfoViewController::initData() {
    auto rows1 = std::vector<std::shared_ptr<ADPersonCenterDTO>>{
        std::make_shared<ADPersonCenterDTO>("11", "意见反馈", "",
                                            std::vector<std::string>{"ALFeedbackViewController"},
                                            "icon_yjfk", true),
        std::make_shared<ADPersonCenterDTO>(
            "12", "给我评分", "", std::vector<std::string>{storeReviewURL()}, "icon_pf", true),
        std::make_shared<ADPersonCenterDTO>(
            "13", "关于", "", std::vector<std::string>{"ALAboutViewController"}, "icon_gy", true),
    };
    auto rows2 = std::vector<std::shared_ptr<ADPersonCenterDTO>>{
        std::make_shared<ADPersonCenterDTO>("21", "版本", kVersionText,
                                            std::vector<std::string>{"", ""}, "icon_bb", true, "3",
                                            true),
    };
    dataSource->setSections({
        std::make_shared<nlohmann::json>(nlohmann::json{{"GROUP", "1"}, {"CELL_TYPE", "CELL_AD"}}),
        std::make_shared<nlohmann::json>(nlohmann::json{{"GROUP", "2"}, {"CELL_TYPE", "CELL_AD"}}),
    });
    dataSource->setGridData({zxRowList(rows1), zxRowList(rows2)});
}

std::shared_ptr<plat::TableViewCell> ADPersonalInfoViewController::createMicroShoppingListItemCell(
    const std::shared_ptr<ADPersonCenterDTO>& row, const ZXSectionDictionary&,
    plat::TableView& table) {
    auto cell =
        std::dynamic_pointer_cast<AKRedPointCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<AKRedPointCell>(plat::TableViewCellStyle::Default, kCellIdentifier);
        auto background = std::make_shared<plat::View>(cell->bounds());
        background->setBackgroundColor(plat::Color::white());
        cell->setBackgroundView(background);
    }
    cell->setCellDto(row);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(row && row->typeValue() == 1
                               ? plat::TableViewCellAccessoryType::DisclosureIndicator
                               : plat::TableViewCellAccessoryType::None);
    return cell;
}

std::shared_ptr<plat::View> ADPersonalInfoViewController::createHeaderView(double width) {
    auto band = std::make_shared<plat::View>(plat::Rect(0, 0, width, 13));
    band->setBackgroundColor(palette::lightBackground);
    return band;
}

void ADPersonalInfoViewController::rowSelected(const std::shared_ptr<ADPersonCenterDTO>& row) {
    if (!row) return;
    // The row stays unhighlighted after the tap.
    if (auto path = tableView->indexPathForSelectedRow()) tableView->deselectRow(*path, false);
    std::string target;
    if (row->toViewControllers && row->toViewControllers->is_array() &&
        !row->toViewControllers->empty() && (*row->toViewControllers)[0].is_string())
        target = (*row->toViewControllers)[0].get<std::string>();
    const int id = std::atoi(row->dtoId.value_or("").c_str());
    if (id == kRatingRowId) {
        plat::URLOpener::shared().openURL(target);
        return;
    }
    if (!target.empty()) pushViewControllerWithName(target, [](plat::ViewController&) {});
}

std::string ADPersonalInfoViewController::changeNumberToAsterisk(const std::string& text) {
    // Counted in characters, not bytes.
    std::u32string chars;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        chars.push_back(static_cast<char32_t>(i));
        i += n;
    }
    if (chars.size() < 4) return text;
    auto byteAt = [&](std::size_t charIndex) {
        return charIndex < chars.size() ? static_cast<std::size_t>(chars[charIndex]) : text.size();
    };
    const std::string first3 = text.substr(0, byteAt(3));
    const std::string last4 = text.substr(byteAt(chars.size() - 4));
    return first3 + "****" + last4;
}
