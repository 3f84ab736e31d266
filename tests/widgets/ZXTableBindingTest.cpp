// The typed binding of a screen's table: the screen's members get its own records, rows are
// deletable only when the screen says so, the header rule, and nothing reaches a screen that is
// gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTree.h"
#include "widgets/ZXFormRow.h"
#include "widgets/ZXListRows.h"
#include "widgets/ZXTableBinding.h"

using namespace plat;
using widgettest::WidgetTest;

namespace {

// Record type the binding serves; cells show its name and the screen's callbacks record it.
struct Drug {
    std::string name;
};

// Wraps each name in its own shared Drug, keeping the given order.
std::vector<std::shared_ptr<Drug>> drugs(std::vector<std::string> names) {
    std::vector<std::shared_ptr<Drug>> rows;
    for (auto& n : names) rows.push_back(std::make_shared<Drug>(Drug{n}));
    return rows;
}

// Screen whose member functions the binding calls. It records the names it gets in selected and
// deleted, so tests can check which record reached it.
class ListScreen : public ViewController {
  public:
    // Reuses a "CELL" cell when the table has one queued. A null drug shows "(none)".
    std::shared_ptr<TableViewCell> createCell(const std::shared_ptr<Drug>& drug,
                                              const ZXSectionDictionary&, TableView& table) {
        auto cell = table.dequeueReusableCell("CELL");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "CELL");
        cell->textLabel()->setText(drug ? drug->name : "(none)");
        return cell;
    }
    void rowSelected(const std::shared_ptr<Drug>& drug) { selected.push_back(drug->name); }
    void rowDeleted(const std::shared_ptr<Drug>& drug) { deleted.push_back(drug->name); }
    // A full-width band 13 high; tests use it as both the header and the footer.
    std::shared_ptr<View> band(const ZXSectionDictionary&, double width) {
        return std::make_shared<View>(Rect(0, 0, width, 13));
    }
    // With these, a row named "add" cannot be deleted and is 40 high; every other row is deletable
    // and 70 high.
    bool deletable(const std::shared_ptr<Drug>& drug) { return drug->name != "add"; }
    double heightOf(const std::shared_ptr<Drug>& drug) { return drug->name == "add" ? 40 : 70; }
    std::vector<std::string> selected, deleted;
};

class BindingTest : public WidgetTest {
  protected:
    // Places a 320×504 table at y 64 in the window. The binding starts with only cell, select and
    // a 40-point row height; tests set the other members before binding.
    void SetUp() override {
        WidgetTest::SetUp();
        table = std::make_shared<TableView>(Rect(0, 64, 320, 504));
        window->addSubview(table);
        screen = std::make_shared<ListScreen>();
        binding.cell = &ListScreen::createCell;
        binding.select = &ListScreen::rowSelected;
        binding.rowHeight = 40;
    }
    // Releases the data source first, then the table and the screen, before the base tear-down.
    void TearDown() override {
        dataSource.reset();
        table.reset();
        screen.reset();
        WidgetTest::TearDown();
    }
    // Binds afresh on each call, so members set on the binding since the last call take effect. It
    // then shows the names as one list section, and reloads and lays out so cells exist.
    void bindAndShow(const std::vector<std::string>& names) {
        dataSource = binding.bind(*screen, table);
        zx_list_rows::show(*dataSource, drugs(names));
        table->reloadData();
        window->layoutIfNeeded();
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<ListScreen> screen;
    ZXTableBinding<ListScreen, Drug> binding;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
};

}  // namespace

// Binding alone yields no sections, and the table's data source becomes the object the binding
// returned.
TEST_F(BindingTest, StartsWithNoSectionUntilTheScreenShowsRows) {
    dataSource = binding.bind(*screen, table);
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_EQ(table->dataSource(), dataSource.get());
}

// The default 40-point height applies to every row. Tapping the second name passes that row's own
// Drug to rowSelected.
TEST_F(BindingTest, CellsAndTapsGetTheScreensOwnRecords) {
    bindAndShow({"阿莫西林胶囊", "布洛芬缓释胶囊"});
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 1}).height(), 40);
    auto row = findViewWithText(*window, "布洛芬缓释胶囊");
    ASSERT_TRUE(row);
    tapView(*row);
    EXPECT_EQ(screen->selected, (std::vector<std::string>{"布洛芬缓释胶囊"}));
}

// canEditRow follows whether remove is set: false before, true after rebinding with it. A delete
// at row 1 then passes "b" to rowDeleted.
TEST_F(BindingTest, RowsCanBeDeletedOnlyWhenTheScreenHandlesIt) {
    bindAndShow({"a", "b"});
    EXPECT_FALSE(dataSource->canEditRow());

    binding.remove = &ListScreen::rowDeleted;
    bindAndShow({"a", "b"});
    EXPECT_TRUE(dataSource->canEditRow());
    dataSource->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, {0, 1});
    EXPECT_EQ(screen->deleted, (std::vector<std::string>{"b"}));
}

// The "add" row refuses a delete confirmation while "a" shows one. The footer's height comes from
// footerHeight (12), even though the view that band returns is 13 high.
TEST_F(BindingTest, TheScreenMaySayWhichRowsGoTheirHeightsAndTheFooter) {
    binding.remove = &ListScreen::rowDeleted;
    binding.removable = &ListScreen::deletable;
    binding.heightOf = &ListScreen::heightOf;
    binding.footer = &ListScreen::band;
    binding.footerHeight = 12;
    bindAndShow({"a", "add"});
    EXPECT_TRUE(table->showDeleteConfirmation({0, 0}));
    table->hideDeleteConfirmation();
    EXPECT_FALSE(table->showDeleteConfirmation({0, 1}));
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).height(), 70);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 1}).height(), 40);
    EXPECT_DOUBLE_EQ(dataSource->heightForFooter(*table, 0), 12);
    auto footer = dataSource->viewForFooter(*table, 0);
    ASSERT_TRUE(footer);
    EXPECT_DOUBLE_EQ(footer->height(), 13);

    // Without them: every row of a deletable list goes, one height, the hairline footer.
    binding.removable = nullptr;
    // Rebinding with these cleared: "add" becomes deletable, rows fall back to 40, and the footer
    // becomes 0.01 high.
    binding.heightOf = nullptr;
    binding.footer = nullptr;
    bindAndShow({"a", "add"});
    EXPECT_TRUE(table->showDeleteConfirmation({0, 1}));
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).height(), 40);
    EXPECT_NEAR(dataSource->heightForFooter(*table, 0), 0.01, 1e-9);
}

// A section index past the sections gives header height 0. A group-1 section always gets 0.01.
// Without a header callback the other sections get 0; with band, the group-2 and plain sections
// both get 13.
TEST_F(BindingTest, GroupOneGetsAHairlineHeaderOthersTheScreensOrNone) {
    dataSource = binding.bind(*screen, table);
    const auto plain = zx_section::listSection();
    const auto first = zx_section::groupSection("1", "CELL_AD");
    const auto second = zx_section::groupSection("2", "CELL_AD");
    EXPECT_NEAR(dataSource->heightForHeader(*table, 0), 0, 1e-9);  // past the sections
    dataSource->setSections({first, second, plain});
    EXPECT_NEAR(dataSource->heightForHeader(*table, 0), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(dataSource->heightForHeader(*table, 1), 0);

    binding.header = &ListScreen::band;
    dataSource = binding.bind(*screen, table);
    dataSource->setSections({first, second, plain});
    EXPECT_NEAR(dataSource->heightForHeader(*table, 0), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(dataSource->heightForHeader(*table, 1), 13);
    EXPECT_DOUBLE_EQ(dataSource->heightForHeader(*table, 2), 13);
}

// Once the screen is destroyed, select and delete call nothing, and cellForRow returns no cell.
TEST_F(BindingTest, NothingReachesAScreenThatIsGone) {
    binding.remove = &ListScreen::rowDeleted;
    bindAndShow({"a"});
    std::weak_ptr<ListScreen> watch = screen;
    screen.reset();
    ASSERT_TRUE(watch.expired());
    dataSource->didSelectRow(*table, {0, 0});
    dataSource->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_FALSE(dataSource->cellForRow(*table, {0, 0}));  // no screen, no cell
}

// groupOf reads the text "2" as 2 and the number 1 as 1. A list section, a null dictionary and a
// JSON array all give 0.
TEST(SectionKeys, GroupReadsNumbersAndNumericTexts) {
    EXPECT_EQ(zx_section::groupOf(zx_section::groupSection("2", "CELL_AD")), 2);
    EXPECT_EQ(zx_section::groupOf(zx_section::listSection()), 0);
    EXPECT_EQ(zx_section::groupOf(nullptr), 0);
    EXPECT_EQ(zx_section::groupOf(
                  std::make_shared<nlohmann::json>(nlohmann::json{{zx_section::kGroup, 1}})),
              1);
    EXPECT_EQ(zx_section::groupOf(std::make_shared<nlohmann::json>(nlohmann::json::array())), 0);
}

// The fourth field is the section; rows of sections 0 and 1 count as 2 sections, and an empty span
// as 0. A row's place counts earlier rows of its own section. For example, "有效日期" follows two
// section-0 rows, so it is row 2 of section 0, while "备注" is row 0 of section 1.
TEST(FormRows, SectionsAndPlacesFollowTheTable) {
    const ZXFormRow rows[] = {
        {"药品名称", ZXFormRowKind::TextField, "drugName", 0},
        {"生产日期", ZXFormRowKind::DatePicker, "makeDate", 0},
        {"备注", ZXFormRowKind::TextView, "remark", 1},
        {"有效日期", ZXFormRowKind::DatePicker, "useDate", 0},
    };
    EXPECT_EQ(zx_form::sectionCount(rows), 2);
    EXPECT_EQ(zx_form::sectionCount(std::span<const ZXFormRow>{}), 0);
    EXPECT_EQ(zx_form::indexPathOf(rows, 0), IndexPath::forRow(0, 0));
    EXPECT_EQ(zx_form::indexPathOf(rows, 2), IndexPath::forRow(0, 1));
    EXPECT_EQ(zx_form::indexPathOf(rows, 3), IndexPath::forRow(2, 0));
}
