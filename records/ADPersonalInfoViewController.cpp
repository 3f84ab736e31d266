/*
 * Builds the "更多" settings list and routes its taps. viewDidLoad lays out a plain table under the
 * navigation bar and binds it through ZXTableBinding to the cell, header and selection methods
 * here. It then fills two groups of ADPersonCenterDTO rows; the table and its data source must
 * exist before initData writes into them. A tap pushes the screen named by the row's first target
 * string, or, for the rating row, hands the store URL to outside_address.
 */
#include "records/ADPersonalInfoViewController.h"

#include <cstdlib>

#include "app/OutsideAddress.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Screen.h"
#include "records/RecordsStyle.h"
#include "style/Palette.h"
#include "widgets/AKRedPointCell.h"
#include "widgets/ZXTableBinding.h"

// The host and the app id are read on each call, so the URL follows the settings; the path and the
// query between them are fixed.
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

// yOffSet and tableViewHeight must be set before addSettingTableView, which sizes the table from
// them so it fills the view below the navigation bar.
void ADPersonalInfoViewController::addAllUIResources() {
    yOffSet = navHeight();
    tableViewHeight = view()->height() - navHeight();
    addSettingTableView();
}

void ADPersonalInfoViewController::addSettingTableView() {
    tableView = zxPlainTable(plat::Rect(0, yOffSet, view()->width(), tableViewHeight),
                             plat::Color::clear());
    view()->addSubview(tableView);

    ZXTableBinding<ADPersonalInfoViewController, ADPersonCenterDTO> binding;
    binding.cell = &ADPersonalInfoViewController::createMicroShoppingListItemCell;
    binding.select = &ADPersonalInfoViewController::rowSelected;
    binding.header = &ADPersonalInfoViewController::createHeaderView;
    binding.rowHeight = AKRedPointCell::cellHeight();
    dataSource = binding.bind(*this, tableView);
}

// Each row's first target is a screen name, except for two rows. Row "12" targets the review URL.
// The version row "21" has only empty targets, so tapping it does nothing. The two row lists line
// up with the two sections in order.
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
        zx_section::groupSection("1", kCellType),
        zx_section::groupSection("2", kCellType),
    });
    dataSource->setGridData({zxRowList(rows1), zxRowList(rows2)});
}

std::shared_ptr<plat::TableViewCell> ADPersonalInfoViewController::createMicroShoppingListItemCell(
    const std::shared_ptr<ADPersonCenterDTO>& row, const ZXSectionDictionary&,
    plat::TableView& table) {
    // A reused cell keeps the background it got when it was made. Only the DTO, the selection
    // style and the accessory are set on every call, so a row shows a disclosure arrow only when
    // its typeValue is 1.
    auto cell =
        std::dynamic_pointer_cast<AKRedPointCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<AKRedPointCell>(plat::TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundView(records_style::whiteBackground());
    }
    cell->setCellDto(row);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(row && row->typeValue() == 1
                               ? plat::TableViewCellAccessoryType::DisclosureIndicator
                               : plat::TableViewCellAccessoryType::None);
    return cell;
}

std::shared_ptr<plat::View> ADPersonalInfoViewController::createHeaderView(
    const ZXSectionDictionary&, double width) {
    auto band = std::make_shared<plat::View>(plat::Rect(0, 0, width, 13));
    band->setBackgroundColor(palette::lightBackground);
    return band;
}

void ADPersonalInfoViewController::rowSelected(const std::shared_ptr<ADPersonCenterDTO>& row) {
    if (!row) return;
    // The row stays unhighlighted after the tap.
    if (auto path = tableView->indexPathForSelectedRow()) tableView->deselectRow(*path, false);
    // target stays empty unless toViewControllers is a non-empty array whose first element is a
    // string.
    std::string target;
    if (row->toViewControllers && row->toViewControllers->is_array() &&
        !row->toViewControllers->empty() && (*row->toViewControllers)[0].is_string())
        target = (*row->toViewControllers)[0].get<std::string>();
    // A missing or non-numeric dtoId gives 0 from atoi and never matches the rating row; "12"
    // gives 12 and opens the URL instead of pushing a screen.
    const int id = std::atoi(row->dtoId.value_or("").c_str());
    if (id == kRatingRowId) {
        outside_address::openOrSay(target);
        return;
    }
    if (!target.empty()) pushViewControllerWithName(target, [](plat::ViewController&) {});
}

std::string ADPersonalInfoViewController::changeNumberToAsterisk(const std::string& text) {
    // Counted in characters, not bytes.
    std::u32string chars;
    // chars holds the byte offset at which each character starts, judged from the size class of
    // its lead byte; e.g. "张三" gives offsets 0 and 3.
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
    // e.g. the 11 ASCII characters "13812345678" give offsets 0–10: first3 is bytes 0–2, "138",
    // and last4 starts at offset 7, "5678", for "138****5678".
    const std::string first3 = text.substr(0, byteAt(3));
    const std::string last4 = text.substr(byteAt(chars.size() - 4));
    return first3 + "****" + last4;
}
