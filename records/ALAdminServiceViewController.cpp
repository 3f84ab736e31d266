#include "records/ALAdminServiceViewController.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "records/RecordsStyle.h"
#include "widgets/Palette.h"

ALAdminServiceViewController::~ALAdminServiceViewController() {
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
}

void ALAdminServiceViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle("管家服务");
    initData();
    initContentView();
}

void ALAdminServiceViewController::initData() {
    datas = {
        {"我的药箱", "icon_wdyx", "ALDrugBoxViewController"},
        {"服药提醒", "icon_fytx", "ALDrugAlertViewController"},
        {"我的收藏", "icon_wdsc", "ALCollectionViewController"},
        {"历史查询", "icon_lsjl", "ALSearchHistoryViewController"},
    };
}

void ALAdminServiceViewController::initContentView() {
    tableView = records_style::makeTable(contentView->bounds());
    // An empty footer keeps separators from being drawn under the last row.
    tableView->setTableFooterView(std::make_shared<plat::View>());
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    contentView->addSubview(tableView);
}

std::int64_t ALAdminServiceViewController::numberOfRows(plat::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(datas.size());
}

std::shared_ptr<plat::TableViewCell> ALAdminServiceViewController::cellForRow(
    plat::TableView& table, const plat::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell("cell");
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "cell");
    const Row& row = datas.at(static_cast<std::size_t>(indexPath.row));
    cell->setBackgroundView(records_style::whiteBackground());
    cell->textLabel()->setText(row.name);
    cell->textLabel()->setFont(plat::Font::systemFont(16));
    cell->textLabel()->setTextColor(palette::bodyText);
    cell->imageView()->setImage(plat::Image::named(row.image));
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

void ALAdminServiceViewController::didSelectRow(plat::TableView& table,
                                                const plat::IndexPath& indexPath) {
    table.deselectRow(indexPath, false);
    const Row row = datas.at(static_cast<std::size_t>(indexPath.row));
    pushViewControllerWithName(
        row.module, [name = row.name](plat::ViewController& screen) { screen.setTitle(name); });
}
