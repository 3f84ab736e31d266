/*
 * Builds the service menu. initData fills `datas` with four fixed rows, and initContentView binds
 * them to a plain table through ZXTableBinding, drawing each row as a white cell with an icon and
 * a disclosure arrow. A tap pushes the screen named by the row's module and gives it the row's
 * name as its title. initData must run before initContentView, because the rows are handed to the
 * data source there, only once.
 */
#include "records/ALAdminServiceViewController.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "records/RecordsStyle.h"
#include "style/Palette.h"
#include "widgets/ZXListRows.h"
#include "widgets/ZXTableBinding.h"

void ALAdminServiceViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle("管家服务");
    initData();
    initContentView();
}

void ALAdminServiceViewController::initData() {
    // Order here is menu order. The image strings name bundle images, and the module strings are
    // class names that pushViewControllerWithName opens.
    datas = {
        std::make_shared<Row>(Row{"我的药箱", "icon_wdyx", "ALDrugBoxViewController"}),
        std::make_shared<Row>(Row{"服药提醒", "icon_fytx", "ALDrugAlertViewController"}),
        std::make_shared<Row>(Row{"我的收藏", "icon_wdsc", "ALCollectionViewController"}),
        std::make_shared<Row>(Row{"历史查询", "icon_lsjl", "ALSearchHistoryViewController"}),
    };
}

void ALAdminServiceViewController::initContentView() {
    tableView =
        zxPlainTable(contentView->bounds(), plat::Color::clear(), plat::Autoresizing::FlexibleSize);
    // An empty footer keeps separators from being drawn under the last row.
    tableView->setTableFooterView(std::make_shared<plat::View>());
    contentView->addSubview(tableView);

    ZXTableBinding<ALAdminServiceViewController, Row> binding;
    binding.cell = &ALAdminServiceViewController::createCell;
    binding.select = &ALAdminServiceViewController::rowSelected;
    // Every row uses the platform's default row height.
    binding.rowHeight = plat::TableViewCell::kDefaultRowHeight;
    dataSource_ = binding.bind(*this, tableView);
    zx_list_rows::show(*dataSource_, datas);
    tableView->reloadData();
}

std::shared_ptr<plat::TableViewCell> ALAdminServiceViewController::createCell(
    const std::shared_ptr<Row>& row, const ZXSectionDictionary&, plat::TableView& table) {
    // Reuses a cell under the identifier "cell" and makes one only when none is free. Every
    // property is set on each call, so a reused cell shows nothing of its former row.
    auto cell = table.dequeueReusableCell("cell");
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "cell");
    cell->setBackgroundView(records_style::whiteBackground());
    cell->textLabel()->setText(row->name);
    cell->textLabel()->setFont(plat::Font::systemFont(16));
    cell->textLabel()->setTextColor(palette::bodyText);
    cell->imageView()->setImage(plat::Image::named(row->image));
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

void ALAdminServiceViewController::rowSelected(const std::shared_ptr<Row>& row) {
    // The menu keeps no row selected once the tap has opened its screen.
    if (auto selected = tableView->indexPathForSelectedRow())
        tableView->deselectRow(*selected, false);
    // The row's name is copied into the lambda, which sets it as the opened screen's title.
    pushViewControllerWithName(
        row->module, [name = row->name](plat::ViewController& screen) { screen.setTitle(name); });
}
