/*
 * Checks the table data source that serves a grid of row lists, one per section dictionary, to a
 * table view, and calls back for cells, selection, deletion, row heights and headers. The fixture
 * builds it as the screens do: an empty grid first, then sections and grid set, and a reload and
 * layout so cells get made. The tests pin how it handles indexes beyond the grid or a shrunken
 * list, and its defaults of 88-high rows, 0.01-high footers and plain reusable cells. They also
 * check that swipe delete only calls back, and that row providers make rows only when shown. Row
 * items are read back through zxRowItemAs; its behaviour with a wrong type is checked last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTree.h"
#include "widgets/ZXTableViewDataSource.h"

using namespace plat;
using widgettest::WidgetTest;

namespace {

// A row record as the lists keep them.
struct Row {
    // The text that each cell shows and each callback records.
    std::string name;
};

// Each call makes a new dictionary object. Tests compare these shared pointers to tell which
// section a callback received. GROUP is added only when a value is given.
ZXSectionDictionary section(const char* group = nullptr) {
    auto d = std::make_shared<nlohmann::json>(
        nlohmann::json{{"SECTION_TYPE", "1"}, {"CELL_TYPE", "LITTLE"}, {"TITLE", "LITTLE"}});
    if (group) (*d)["GROUP"] = group;
    return d;
}

// Wraps the names in shared Rows, in order, as one section's row list.
ZXRowList rowsNamed(std::vector<std::string> names) {
    std::vector<std::shared_ptr<Row>> rows;
    for (auto& n : names) rows.push_back(std::make_shared<Row>(Row{n}));
    return zxRowList(rows);
}

class DataSourceTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        table = std::make_shared<TableView>(Rect(0, 64, 320, 504));
        window->addSubview(table);
    }
    void TearDown() override {
        dataSource.reset();
        table.reset();
        WidgetTest::TearDown();
    }
    // The screens' way: an empty grid first, then sections, rows and a reload.
    void makeWithCells() {
        // One empty row list and no sections; the next test shows this start displays no sections.
        dataSource = std::make_shared<ZXTableViewDataSource>(
            table, ZXTableItemData{std::vector<ZXRowList>{rowsNamed({})},
                                   std::vector<ZXSectionDictionary>{}});
        // Records every section dictionary it is handed, reuses a queued "CONTACT_CELL" when there
        // is one, and shows the row's name.
        dataSource->setCellBlock([this](const ZXRowItem& item, const ZXSectionDictionary& s,
                                        TableView& t) {
            cellSections.push_back(s);
            auto cell = t.dequeueReusableCell("CONTACT_CELL");
            if (!cell)
                cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "CONTACT_CELL");
            cell->textLabel()->setText(zxRowItemAs<Row>(item)->name);
            return cell;
        });
        dataSource->setItemSelectedBlock(
            [this](const ZXRowItem& item) { selected.push_back(zxRowItemAs<Row>(item)->name); });
        dataSource->setItemDeleteBlock(
            [this](const ZXRowItem& item) { deleted.push_back(zxRowItemAs<Row>(item)->name); });
    }
    // Sets sections before the grid, then reloads and lays out so the visible cells are built.
    void show(std::vector<ZXSectionDictionary> sections, std::vector<ZXRowList> grid) {
        dataSource->setSections(std::move(sections));
        dataSource->setGridData(std::move(grid));
        table->reloadData();
        window->layoutIfNeeded();
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<ZXTableViewDataSource> dataSource;
    std::vector<ZXSectionDictionary> cellSections;
    std::vector<std::string> selected, deleted;
};

}  // namespace

// Building with a table makes the object the table's data source and delegate, with rows editable
// by default. The grid holds the very row list passed in. A default-built object has no table, no
// grid and no editing.
TEST_F(DataSourceTest, CreationWiresTheTableAndTakesTheDictionary) {
    auto rows = rowsNamed({"a", "b"});
    auto sec = section();
    ZXTableViewDataSource ds(table, ZXTableItemData{std::vector<ZXRowList>{rows},
                                                    std::vector<ZXSectionDictionary>{sec}});
    EXPECT_EQ(table->dataSource(), &ds);
    EXPECT_EQ(table->delegate(), &ds);
    EXPECT_TRUE(ds.canEditRow());
    EXPECT_EQ(ds.tableView(), table);
    ASSERT_EQ(ds.gridData().size(), 1u);
    EXPECT_EQ(ds.gridData()[0], rows);  // the row list itself is shared
    EXPECT_EQ(ds.sections()[0], sec);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);

    ZXTableViewDataSource plain;
    EXPECT_FALSE(plain.canEditRow());
    EXPECT_FALSE(plain.tableView());
    EXPECT_TRUE(plain.gridData().empty());
}

// An empty item-data gives no sections. Destroying the data source clears the table's data source.
// The screens' empty start shows no sections and no cells either.
TEST_F(DataSourceTest, MissingKeysAndTheScreensEmptyStartShowNoSections) {
    {
        ZXTableViewDataSource ds(table, ZXTableItemData{});
        EXPECT_TRUE(ds.gridData().empty());
        table->reloadData();
        EXPECT_EQ(table->numberOfSections(), 0);
    }
    EXPECT_EQ(table->dataSource(), nullptr);  // a data source that goes lets go of the table
    makeWithCells();
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
}

// With two sections and one row list, section 1 counts 0 rows. The list then shrinks to 1 while
// the table still expects 3. Row lookups at rows 1 and 2, and sections 7, -1 and 3, then yield 0
// rows, no callback, or an empty cell.
TEST_F(DataSourceTest, NeverReadsPastTheEndOfTheGrid) {
    makeWithCells();
    // Two sections but one row list; then a row list that shrinks behind the table's back.
    auto rows = rowsNamed({"a", "b", "c"});
    show({section(), section()}, {rows});
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    // The list is shared with the grid, so this shrinks what the data source reads without telling
    // the table.
    rows->resize(1);
    table->setContentOffset({0, 1});  // lays out again with the stale row count
    table->setContentOffset({0, 0});
    EXPECT_EQ(dataSource->numberOfRows(*table, 7), 0);
    EXPECT_EQ(dataSource->numberOfRows(*table, -1), 0);
    dataSource->didSelectRow(*table, {0, 2});
    dataSource->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, {0, 2});
    dataSource->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, {3, 0});
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(dataSource->cellForRow(*table, {0, 2}));  // an empty cell, never a crash
}

// The cell callback receives the same dictionary pointer that setSections stored, for every cell
// made.
TEST_F(DataSourceTest, CellsComeFromTheCallbackWithTheSectionDictionaryItself) {
    makeWithCells();
    auto sec = section();
    show({sec}, {rowsNamed({"阿莫西林胶囊", "布洛芬缓释胶囊"})});
    ASSERT_TRUE(findViewWithText(*window, "布洛芬缓释胶囊"));
    ASSERT_FALSE(cellSections.empty());
    for (const auto& s : cellSections) EXPECT_EQ(s, sec);
}

// Rows default to 88 high. The height callback takes no arguments and is asked once per row on
// reload: rows of 2 plus 1 give 3 calls, each answered 55.
TEST_F(DataSourceTest, RowsAre88HighUnlessTheHeightCallbackSaysOtherwise) {
    makeWithCells();
    show({section(), section()}, {rowsNamed({"a", "b"}), rowsNamed({"c"})});
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 1}).height(), 88);
    int asked = 0;
    dataSource->setCellHeightBlock([&] {
        ++asked;
        return 55.0;
    });
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).height(), 55);
    EXPECT_DOUBLE_EQ(table->rectForRow({1, 0}).height(), 55);
    EXPECT_EQ(asked, 3);
}

// A header's height is the height of the view the callback returns: 0.01 for group "1" and 13 for
// the plain section. Footers are full-width hairlines, 320 by 0.01.
TEST_F(DataSourceTest, HeaderCallbackGivesHeightAndViewFootersAreHairlines) {
    makeWithCells();
    auto grouped = section("1");
    auto plain = section();
    std::vector<ZXSectionDictionary> asked;
    dataSource->setHeaderBlock([&](const ZXSectionDictionary& s, TableView& t) {
        asked.push_back(s);
        if ((*s).value("GROUP", "") == "1")
            return std::make_shared<View>(Rect(0, 0, t.width(), 0.01));
        return std::make_shared<View>(Rect(0, 0, t.width(), 13));
    });
    show({grouped, plain}, {rowsNamed({"a"}), rowsNamed({"b"})});
    EXPECT_NEAR(table->rectForHeaderInSection(0).height(), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 13);
    EXPECT_NEAR(table->rectForFooterInSection(0).height(), 0.01, 1e-9);
    // Asked once for the height and once for the view shown.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), plain), 2);
    auto header = table->headerViewForSection(1);
    ASSERT_TRUE(header);
    EXPECT_DOUBLE_EQ(header->height(), 13);
    auto footer = dataSource->viewForFooter(*table, 0);
    EXPECT_TRUE(widgettest::rectNear(footer->frame(), Rect(0, 0, 320, 0.01), 1e-9));

    // No header callback, or one that answers no view: no header at all.
    dataSource->setHeaderBlock(
        [](const ZXSectionDictionary&, TableView&) { return std::shared_ptr<View>(); });
    // A callback that returns no view leaves the section with header height 0.
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 0);
    // With no callback at all, the header height is 0 and there is no header view.
    dataSource->setHeaderBlock(nullptr);
    EXPECT_DOUBLE_EQ(dataSource->heightForHeader(*table, 1), 0);
    EXPECT_FALSE(dataSource->viewForHeader(*table, 1));
}

// A tap calls the selection callback once with "b", and the table still reports row 1 of section 0
// as selected afterwards.
TEST_F(DataSourceTest, ATapRunsTheSelectionCallbackAndLeavesTheRowSelected) {
    makeWithCells();
    show({section()}, {rowsNamed({"a", "b"})});
    EXPECT_TRUE(tapView(*findViewWithText(*window, "b")));
    EXPECT_EQ(selected, (std::vector<std::string>{"b"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
}

// No cell callback is set here, so the cells are defaults: reuse identifier "Default_cell_id", no
// selection style, and a hidden selected background.
TEST_F(DataSourceTest, DefaultCellsAreEmptyUnhighlightedAndReused) {
    dataSource = std::make_shared<ZXTableViewDataSource>(
        table, ZXTableItemData{std::vector<ZXRowList>{rowsNamed({"a", "b"})},
                               std::vector<ZXSectionDictionary>{section()}});
    std::vector<std::string> got;
    dataSource->setItemSelectedBlock(
        [&](const ZXRowItem& item) { got.push_back(zxRowItemAs<Row>(item)->name); });
    table->reloadData();
    window->layoutIfNeeded();
    auto cell = table->cellForRow({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "Default_cell_id");
    EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
    // Taps the first row's centre, converted to window coordinates, and the selection callback
    // gets "a".
    window->tap(table->convertPoint(table->rectForRow({0, 0}).center(), nullptr));
    EXPECT_EQ(got, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
    const auto before = table->visibleCells();
    table->reloadData();
    window->layoutIfNeeded();
    // Taken back from the reuse queue, not made anew.
    for (const auto& c : table->visibleCells())
        EXPECT_NE(std::find(before.begin(), before.end(), c), before.end());
}

// Dragging the label 160 points left in 10 steps reveals the "删除" button. Tapping it runs only the
// delete callback; the grid list and the table both keep 2 rows.
TEST_F(DataSourceTest, SwipeDeleteThroughTouchesRunsTheDeleteCallbackOnly) {
    makeWithCells();
    show({section()}, {rowsNamed({"阿莫西林胶囊", "布洛芬缓释胶囊"})});
    const auto label = findViewWithText(*window, "布洛芬缓释胶囊");
    const Point c = label->convertPoint(label->bounds().center(), nullptr);
    window->drag(c, {c.x - 160, c.y}, 10);
    auto button = findViewWithText(*window, "删除");
    ASSERT_TRUE(button);
    EXPECT_TRUE(tapView(*button));
    EXPECT_EQ(deleted, (std::vector<std::string>{"布洛芬缓释胶囊"}));
    EXPECT_TRUE(selected.empty());
    // The object neither removes the item nor the row: the screen reloads.
    EXPECT_EQ(dataSource->gridData()[0]->size(), 2u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
}

// Here the delete callback reloads with one row, as the screens do. After the script's swipe and
// tap, neither the deleted row nor the button remains.
TEST_F(DataSourceTest, TheDriversSwipeAndTapStepsDeleteARow) {
    makeWithCells();
    show({section()}, {rowsNamed({"阿莫西林胶囊", "布洛芬缓释胶囊"})});
    dataSource->setItemDeleteBlock([this](const ZXRowItem& item) {
        deleted.push_back(zxRowItemAs<Row>(item)->name);
        show({section()}, {rowsNamed({"阿莫西林胶囊"})});  // as the screens reload
    });
    ScriptDriver driver(*window);
    driver.registerStandardSteps();
    ASSERT_EQ(driver.runScript("swipe \"布洛芬缓释胶囊\" left\ntap \"删除\"\n"), 0)
        << driver.lastError();
    EXPECT_EQ(deleted, (std::vector<std::string>{"布洛芬缓释胶囊"}));
    EXPECT_FALSE(findViewWithText(*window, "布洛芬缓释胶囊"));
    EXPECT_FALSE(findViewWithText(*window, "删除"));
}

// With editing switched off, no delete confirmation shows. With editing on but no delete callback,
// the "删除" button still shows, and tapping it leaves the row.
TEST_F(DataSourceTest, NoSwipeDeleteWhenRowsAreNotEditableOrNoDeleteCallback) {
    makeWithCells();
    dataSource->setCanEditRow(false);
    show({section()}, {rowsNamed({"a"})});
    EXPECT_FALSE(table->showDeleteConfirmation({0, 0}));

    dataSource->setCanEditRow(true);
    dataSource->setItemDeleteBlock(nullptr);
    table->reloadData();
    window->layoutIfNeeded();
    ASSERT_TRUE(table->showDeleteConfirmation({0, 0}));
    EXPECT_EQ(table->cellForRow({0, 0})->deleteConfirmationButton()->currentTitle(), "删除");
    EXPECT_TRUE(tapView(*table->cellForRow({0, 0})->deleteConfirmationButton()));
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);  // nothing happened; the row stays
    EXPECT_EQ(dataSource->editingStyle(*table, {0, 0}), TableViewCellEditingStyle::Delete);
}

// Rows from a provider: counted at once, made only for the rows on screen, tapped and deleted
// like rows of the grid; a section without a provider still reads the grid.
TEST_F(DataSourceTest, ProvidedRowsAreMadeOnlyWhenShown) {
    // Provider that reports 100000 rows and records each row index it is asked to make.
    struct Counting : ZXRowProvider {
        std::size_t rowCount() const override { return 100000; }
        ZXRowItem rowItem(std::size_t row) const override {
            made.push_back(row);
            return ZXRowItem(std::make_shared<Row>(Row{"行" + std::to_string(row)}));
        }
        mutable std::vector<std::size_t> made;
    };
    makeWithCells();
    auto provider = std::make_shared<Counting>();
    // The provider list gives section 0 its rows in place of its empty grid list. Section 1 has no
    // provider and reads "grid" from the grid.
    dataSource->setSections({section(), section()});
    dataSource->setGridData({rowsNamed({}), rowsNamed({"grid"})});
    dataSource->setRowProviders({provider});
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRowsInSection(0), 100000);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    ASSERT_FALSE(provider->made.empty());
    EXPECT_LT(provider->made.size(), 20u);  // a screenful
    EXPECT_TRUE(findViewWithText(*window, "行0"));

    // Jumping to the last row keeps the rows made under 40, so the rows in between are never made.
    table->scrollToRow({0, 99999}, TableViewScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    EXPECT_LT(provider->made.size(), 40u);
    ASSERT_TRUE(findViewWithText(*window, "行99999"));
    EXPECT_TRUE(tapView(*findViewWithText(*window, "行99999")));
    EXPECT_EQ(selected, (std::vector<std::string>{"行99999"}));
    // Deletes at 99998 and at section 1 row 0 reach the callback. Row 100000 is past the
    // provider's count, so it calls nothing.
    dataSource->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, {0, 99998});
    dataSource->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, {0, 100000});
    dataSource->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, {1, 0});
    EXPECT_EQ(deleted, (std::vector<std::string>{"行99998", "grid"}));

    // Back to a grid of its own: the provider is dropped.
    dataSource->setRowProviders({});
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

// A row read as the wrong record type is a list bound to the wrong type: loud where asserts
// check, null elsewhere. An empty row is null, and zxRowItemIf asks a mixed table quietly.
TEST(ZXRowItemTest, AWrongRecordTypeStopsWhereAssertsCheck) {
    // A record type unrelated to Row, used to read the row as the wrong type.
    struct Other {};
    const ZXRowItem row = std::make_shared<Row>(Row{"行"});
    EXPECT_EQ(zxRowItemAs<Row>(row)->name, "行");
    // An empty row item reads as null.
    EXPECT_EQ(zxRowItemAs<Row>(ZXRowItem{}), nullptr);
    // zxRowItemIf returns null for the wrong type and never stops the program.
    EXPECT_EQ(zxRowItemIf<Other>(row), nullptr);
    EXPECT_EQ(zxRowItemIf<Row>(row)->name, "行");
    // Where asserts are on, zxRowItemAs with the wrong type ends the process; the message names
    // the requested type and the type held. The death test runs in threadsafe style.
    if (kAssertsEnabled) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Both types by the names the source gives them.
        EXPECT_DEATH(zxRowItemAs<Other>(row),
                     "zxRowItemAs<[^>]*::Other>: the row holds a std::shared_ptr<[^>]*Row>");
    } else {
        // Where asserts are off, the same wrong-type read returns null.
        EXPECT_EQ(zxRowItemAs<Other>(row), nullptr);
    }
}
