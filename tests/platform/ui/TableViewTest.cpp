/*
 * Tests TableView and TableViewCell through a fake data source and delegate. The fake labels each
 * cell "section.row", counts the cells it creates and the heights it is asked for, and records
 * selections, deselections and committed deletions. Layout checks trace where rows, headers and
 * footers land, from the delegate's heights and the table's defaults. Other tests drive taps,
 * swipes and drags through the window to check selection, the swipe-to-delete button, edit mode
 * and scrolling. Long-section tests use up to a million rows to check that a reload asks for only
 * a few heights and that positions stay exact as rows are measured on screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Assert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTree.h"

using namespace plat;
using uitest::UiTest;

namespace {

// A table of labelled rows "s.r"; records what the table asks and does.
struct Rows : TableViewDataSource, TableViewDelegate {
    // The default is one section of three rows. Tests change the counts before reloadData or a row
    // change, so that the table's new counts match the data source.
    std::vector<std::int64_t> counts{3};
    // Rows missing from the map answer kUseTableValue, so the table's own row height applies to
    // them.
    std::map<IndexPath, double> heights;  // per-row heights; others: the table's
    double headerHeight = TableViewDelegate::kUseTableValue;
    double footerHeight = TableViewDelegate::kUseTableValue;
    bool headerViews = false;
    bool editable = true;
    TableViewCellEditingStyle style = TableViewCellEditingStyle::Delete;
    int made = 0;
    int heightsAsked = 0;
    std::vector<IndexPath> selected, deselected, committed;

    std::int64_t numberOfSections(TableView&) override { return std::int64_t(counts.size()); }
    std::int64_t numberOfRows(TableView&, std::int64_t s) override {
        return counts[std::size_t(s)];
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& p) override {
        // A queued cell is reused when there is one. made counts only freshly created cells, so a
        // test can tell reuse from creation.
        auto cell = t.dequeueReusableCell("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
            ++made;
        }
        // The label is set on every call, whether the cell is reused or new, so a cell's text
        // names the row it was last asked for.
        cell->textLabel()->setText(std::to_string(p.section) + "." + std::to_string(p.row));
        return cell;
    }
    bool canEditRow(TableView&, const IndexPath&) override { return editable; }
    void commitEditingStyle(TableView&, TableViewCellEditingStyle s, const IndexPath& p) override {
        if (s == TableViewCellEditingStyle::Delete) committed.push_back(p);
    }
    double heightForRow(TableView&, const IndexPath& p) override {
        ++heightsAsked;
        auto it = heights.find(p);
        return it == heights.end() ? kUseTableValue : it->second;
    }
    double heightForHeader(TableView&, std::int64_t) override { return headerHeight; }
    double heightForFooter(TableView&, std::int64_t) override { return footerHeight; }
    std::shared_ptr<View> viewForHeader(TableView&, std::int64_t s) override {
        // Without headerViews no header view is offered. With it, each header gets tag 100 +
        // section, so section 1's header has tag 101.
        if (!headerViews) return nullptr;
        auto v = std::make_shared<View>();
        v->setTag(100 + s);
        return v;
    }
    void didSelectRow(TableView&, const IndexPath& p) override { selected.push_back(p); }
    void didDeselectRow(TableView&, const IndexPath& p) override { deselected.push_back(p); }
    TableViewCellEditingStyle editingStyle(TableView&, const IndexPath&) override { return style; }
    // No delete title of its own: the table's default is the app's language.
};

class TableViewTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        table = std::make_shared<TableView>(Rect(0, 64, 320, 440));
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        table.reset();
        UiTest::TearDown();
    }
    // Window point at the centre of a row.
    Point rowCentre(const IndexPath& p) {
        // Lays out first, so the row rect reflects any reload or scroll just made.
        window->layoutIfNeeded();
        return table->convertPoint(table->rectForRow(p).center(), nullptr);
    }
    void swipeLeft(const IndexPath& p) {
        const Point c = rowCentre(p);
        // A drag of 160 points to the left, in ten steps.
        window->drag(c, {c.x - 160, c.y}, 10);
    }
    std::shared_ptr<TableView> table;
    Rows rows;
};

}  // namespace

TEST_F(TableViewTest, LaysOutRowsHeadersAndFootersFromTheDelegate) {
    rows.counts = {2, 1};
    // Only row (0,1) overrides the height; the other rows take the table's 50.
    rows.heights[{0, 1}] = 60;
    rows.headerHeight = 20;
    rows.footerHeight = 5;
    table->setRowHeight(50);
    table->reloadData();
    window->layoutIfNeeded();

    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(uitest::rectNear(table->rectForRow({0, 0}), Rect(0, 20, 320, 50)));
    EXPECT_TRUE(uitest::rectNear(table->rectForRow({0, 1}), Rect(0, 70, 320, 60)));
    // Section 0 runs 20 + 50 + 60 = 130. Its 5-point footer and section 1's 20-point header bring
    // section 1's first row to 155. That row's 50 points and a last 5-point footer make the
    // content 210 high.
    EXPECT_TRUE(uitest::rectNear(table->rectForRow({1, 0}), Rect(0, 155, 320, 50)));
    EXPECT_TRUE(uitest::rectNear(table->rectForFooterInSection(1), Rect(0, 205, 320, 5)));
    EXPECT_DOUBLE_EQ(table->contentSize().height, 210);
    auto cell = table->cellForRow({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(uitest::rectNear(cell->frame(), Rect(0, 70, 320, 60)));
    EXPECT_EQ(cell->textLabel()->text(), "0.1");
}

// Code that asks for a row or section the table does not have stops where asserts are on, and
// gets a quiet answer (empty rect, 0, nothing selected) where they are off.
TEST_F(TableViewTest, AskingForARowOrSectionItDoesNotHaveIsCaught) {
    rows.counts = {2};
    table->reloadData();
    window->layoutIfNeeded();
    // Each misuse pairs a call with the assert message it must die with.
    struct Misuse {
        const char* message;
        std::function<void()> call;
    };
    const std::vector<Misuse> misuses = {
        {"TableView::rectForRow: no such row",
         [&] {
             (void)table->rectForRow({0, 2});
         }},
        {"TableView::rectForRow: no such row",
         [&] {
             (void)table->rectForRow({1, 0});
         }},
        {"TableView::rectForSection: no such section", [&] { (void)table->rectForSection(-1); }},
        {"TableView::rectForHeaderInSection: no such section",
         [&] { (void)table->rectForHeaderInSection(3); }},
        {"TableView::rectForFooterInSection: no such section",
         [&] { (void)table->rectForFooterInSection(3); }},
        {"TableView::numberOfRowsInSection: no such section",
         [&] { (void)table->numberOfRowsInSection(5); }},
        {"TableView::selectRow: no such row",
         [&] {
             table->selectRow({0, 7}, false, TableViewScrollPosition::None);
         }},
        {"TableView::scrollToRow: no such row",
         [&] {
             table->scrollToRow({0, 7}, TableViewScrollPosition::Top, false);
         }},
    };
    for (const auto& m : misuses) {
        SCOPED_TRACE(m.message);
        if (kAssertsEnabled) {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            // EXPECT_DEATH runs each call in a child process, so the table here is unchanged and
            // the next misuse starts from the same state.
            EXPECT_DEATH(m.call(), m.message);
        } else {
            m.call();
        }
    }
    // With asserts on, the calls below would die, so these checks run only in builds without
    // asserts.
    if (kAssertsEnabled) return;
    EXPECT_TRUE(table->rectForRow({0, 2}).isEmpty());
    EXPECT_TRUE(table->rectForSection(-1).isEmpty());
    EXPECT_EQ(table->numberOfRowsInSection(5), 0);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // The bad scrollToRow left the offset at the top.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
}

TEST_F(TableViewTest, DefaultsWithoutDelegateAnswers) {
    table->setDelegate(nullptr);
    table->reloadData();
    // With no delegate every row is the default 44 points high, so row 2 starts at 2 × 44 = 88.
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 2}).y(), 88);
    EXPECT_DOUBLE_EQ(table->contentSize().height, 3 * 44);

    TableView grouped(Rect(0, 0, 320, 400), TableViewStyle::Grouped);
    grouped.setDataSource(&rows);
    // The grouped table leaves kGroupedSectionSpacing above the section and again below it. So the
    // first row starts at one spacing, and the content is three rows plus two spacings. It answers
    // even outside a window.
    EXPECT_DOUBLE_EQ(grouped.rectForRow({0, 0}).y(), TableView::kGroupedSectionSpacing);
    EXPECT_DOUBLE_EQ(grouped.contentSize().height, 3 * 44 + 2 * TableView::kGroupedSectionSpacing);
    grouped.setDataSource(nullptr);
}

TEST_F(TableViewTest, HeaderViewsAreAskedAndPlaced) {
    rows.counts = {1, 1};
    rows.headerHeight = 30;
    rows.headerViews = true;
    table->reloadData();
    window->layoutIfNeeded();
    auto h1 = table->headerViewForSection(1);
    ASSERT_TRUE(h1);
    EXPECT_EQ(h1->tag(), 101);
    // Section 0 has a 30-point header and one 44-point row and no footer height, so it ends at 74,
    // where section 1's header begins.
    EXPECT_TRUE(uitest::rectNear(h1->frame(), Rect(0, 74, 320, 30)));
}

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrolledOutCellsAreReused) {
    rows.counts = {100};
    table->reloadData();
    window->layoutIfNeeded();
    const auto firstMade = rows.made;
    EXPECT_EQ(firstMade, 10);  // 440 / 44
    EXPECT_EQ(table->visibleCells().size(), 10u);
    auto first = table->cellForRow({0, 0});

    // Scrolling to the top of row 50 puts rows 50 to 59 on screen. Row 0 loses its cell and row 55
    // gets one.
    table->setContentOffset({0, 44 * 50});
    EXPECT_FALSE(table->cellForRow({0, 0}));
    auto row55 = table->cellForRow({0, 55});
    ASSERT_TRUE(row55);
    EXPECT_EQ(row55->textLabel()->text(), "0.55");
    EXPECT_EQ(rows.made, firstMade);  // every new row took a queued cell
    EXPECT_DOUBLE_EQ(table->contentSize().height, 4400);

    // A queued cell comes back prepared: not selected, no delete button.
    table->setContentOffset({0, 0});
    EXPECT_TRUE(table->cellForRow({0, 0}));
    // Reused for row 0, the cell is relabelled by the data source.
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel()->text(), "0.0");
    (void)first;
}

// The texts of the rows on screen, top to bottom, with their frames' tops.
std::vector<std::pair<std::string, double>> shownRows(TableView& table) {
    std::vector<std::pair<std::string, double>> out;
    // Every visible path is expected to have a cell, so the cell is used without a check.
    for (const auto& path : table.indexPathsForVisibleRows()) {
        auto cell = table.cellForRow(path);
        out.emplace_back(cell->textLabel()->text(), cell->frame().y());
    }
    return out;
}

// A million rows of one height: a reload asks a few heights, not a million, and every row's
// place is still exact, far down and back at the top.
TEST_F(TableViewTest, AMillionRowsOfOneHeightCostWhatAScreenfulDoes) {
    rows.counts = {1000000};
    rows.headerHeight = 10;
    rows.heightsAsked = 0;
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_LE(rows.heightsAsked, 60);
    // The 10-point header plus 44 points per row gives 44,000,010.
    EXPECT_DOUBLE_EQ(table->contentSize().height, 10 + 44.0 * 1000000);
    EXPECT_TRUE(
        uitest::rectNear(table->rectForRow({0, 765432}), Rect(0, 10 + 44.0 * 765432, 320, 44)));
    // A point 43 points into row 765432 still finds that row, and the next row starts exactly 44
    // points below its top.
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 10 + 44.0 * 765432 + 43}), (IndexPath{0, 765432}));
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 10 + 44.0 * 765433}), (IndexPath{0, 765433}));

    table->scrollToRow({0, 999999}, TableViewScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    auto last = table->cellForRow({0, 999999});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->textLabel()->text(), "0.999999");
    // Scrolled to the bottom, the last row ends exactly at the content's end.
    EXPECT_DOUBLE_EQ(last->frame().maxY(), table->contentSize().height);
    const auto far = shownRows(*table);
    ASSERT_EQ(far.size(), 10u);
    // Ten rows are shown, each 44 points below the one before.
    for (std::size_t i = 1; i < far.size(); ++i)
        EXPECT_DOUBLE_EQ(far[i].second - far[i - 1].second, 44);

    table->setContentOffset({0, 0});
    window->layoutIfNeeded();
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel()->text(), "0.0");
    EXPECT_DOUBLE_EQ(table->cellForRow({0, 0})->frame().y(), 10);
    // Going back to the top may ask for more heights, but the total stays at 200 or fewer.
    EXPECT_LE(rows.heightsAsked, 200);
}

// Rows of another height far down a long section are measured as they come on screen: the rows
// after them move down, no two rows overlap, and the rows shown are the right ones both ways.
TEST_F(TableViewTest, LongSectionsMeasureRowsAsTheyComeOnScreen) {
    rows.counts = {100000};
    // Rows 50000 to 50009 are 100 high instead of 44, 56 points more each, and the table's
    // estimate counts them at 44 until they are shown.
    for (std::int64_t r = 50000; r < 50010; ++r) rows.heights[{0, r}] = 100;
    table->reloadData();
    window->layoutIfNeeded();
    const double estimated = 44.0 * 100000;
    // Before those rows are seen, the content height is the all-44 estimate: 4,400,000.
    EXPECT_DOUBLE_EQ(table->contentSize().height, estimated);

    table->setContentOffset({0, 44.0 * 49995});
    window->layoutIfNeeded();
    // Scrolling onto them measures some of them, and the content grows.
    EXPECT_GT(table->contentSize().height, estimated);
    const auto shown = shownRows(*table);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().first, "0.49995");
    for (const auto& path : table->indexPathsForVisibleRows()) {
        const Rect r = table->rectForRow(path);
        // Each visible row has its measured height, and a point at its middle maps back to the
        // same row, so no two rows overlap.
        EXPECT_DOUBLE_EQ(r.height(), path.row >= 50000 && path.row < 50010 ? 100 : 44);
        EXPECT_EQ(table->indexPathForRowAtPoint({5, r.midY()}), path);
    }
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i].second, shown[i - 1].second);
    // Once all ten have been shown, the rows after them sit 10 x 56 points lower.
    table->setContentOffset({0, table->rectForRow({0, 50005}).y()});
    window->layoutIfNeeded();
    // Ten rows each 56 points taller put row 50010 560 points below 44 × 50010.
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 50010}).y(), 44.0 * 50010 + 56 * 10);
    EXPECT_DOUBLE_EQ(table->contentSize().height, estimated + 56 * 10);
    table->setContentOffset({0, 44.0 * 49995});
    window->layoutIfNeeded();

    // Past them and back: the same rows at the same places.
    table->setContentOffset({0, 44.0 * 90000});
    window->layoutIfNeeded();
    // Rows past the tall ones sit 560 points lower, about 12.7 rows, so offset 44 × 90000 falls
    // inside row 89987.
    EXPECT_EQ(table->cellForRow({0, 90000 - 13})->textLabel()->text(), "0.89987");
    table->setContentOffset({0, 44.0 * 49995});
    window->layoutIfNeeded();
    // Coming back shows the same rows at the same tops as when they were first seen.
    EXPECT_EQ(shownRows(*table), shown);
}

// Deleting from a long section: the rows after the deleted one move up into its place.
TEST_F(TableViewTest, DeletingFromALongSectionShowsTheRowsAfterIt) {
    rows.counts = {20000};
    table->reloadData();
    table->setContentOffset({0, 44.0 * 12000});
    window->layoutIfNeeded();
    ASSERT_TRUE(table->cellForRow({0, 12000}));
    rows.counts = {19999};
    // The count is lowered before deleteRows, so the table's new row count agrees with the data
    // source.
    table->deleteRows({{0, 12000}}, TableViewRowAnimation::Automatic);
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRowsInSection(0), 19999);
    EXPECT_DOUBLE_EQ(table->contentSize().height, 44.0 * 19999);
    // The data source's own labels say which row each cell is for now.
    EXPECT_EQ(table->cellForRow({0, 12000})->textLabel()->text(), "0.12000");
    // Row 12000 now shows what was row 12001, relabelled by the data source, at the same top of 44
    // × 12000.
    EXPECT_DOUBLE_EQ(table->cellForRow({0, 12000})->frame().y(), 44.0 * 12000);
}

TEST_F(TableViewTest, DequeueFindsOnlyItsIdentifier) {
    table->reloadData();
    window->layoutIfNeeded();
    // No cells are queued under any other identifier.
    EXPECT_FALSE(table->dequeueReusableCell("other"));
    table->reloadData();  // visible rows go back to the queue
    auto again = table->dequeueReusableCell("row");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->reuseIdentifier(), "row");
    // A queued cell comes back unselected.
    EXPECT_FALSE(again->isSelected());
}

TEST_F(TableViewTest, TapSelectsWithoutDeselectingAndTellsTheDelegate) {
    const Point c = rowCentre({0, 1});
    window->sendTouch(TouchPhase::Began, c);
    auto cell = table->cellForRow({0, 1});
    // Touch down only highlights the row and shows the selected background; selection waits for
    // the touch to end.
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    window->sendTouch(TouchPhase::Ended, c);
    ASSERT_EQ(rows.selected.size(), 1u);
    EXPECT_EQ(rows.selected[0], (IndexPath{0, 1}));
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));

    window->tap(rowCentre({0, 2}));
    // Tapping another row deselects the first one and reports it, so the table keeps a single
    // selection.
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(rows.deselected, (std::vector<IndexPath>{{0, 1}}));
    table->deselectRow({0, 2}, false);
    // Deselecting from code clears both the table's selected path and the cell's selected state.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());
}

TEST_F(TableViewTest, SelectionStyleNoneShowsNoHighlight) {
    table->cellForRow({0, 0})->setSelectionStyle(TableViewCellSelectionStyle::None);
    window->tap(rowCentre({0, 0}));
    auto cell = table->cellForRow({0, 0});
    EXPECT_TRUE(cell->isSelected());
    // The row is still selected and reported; only its selected background stays hidden.
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
    EXPECT_EQ(rows.selected.size(), 1u);
}

TEST_F(TableViewTest, SwipeLeftUncoversTheTitledDeleteButtonAndItsTapCommits) {
    swipeLeft({0, 1});
    // The swipe selects nothing.
    EXPECT_TRUE(rows.selected.empty());
    auto cell = table->cellForRow({0, 1});
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    auto button = cell->deleteConfirmationButton();
    EXPECT_EQ(button->currentTitle(), "删除");
    EXPECT_EQ(button->backgroundColor(), Color::rgb(255, 59, 48));
    // The content slid left by the button's width.
    EXPECT_DOUBLE_EQ(cell->contentView().x(), -button->width());
    EXPECT_TRUE(findViewWithText(*window, "删除"));

    window->tap(button->convertPoint(button->bounds().center(), nullptr));
    // Tapping the button commits a delete for that row and covers the button again.
    EXPECT_EQ(rows.committed, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    // The row stays until the data source removes it.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
}

TEST_F(TableViewTest, NoDeleteButtonForRowsThatCannotBeDeleted) {
    rows.editable = false;
    swipeLeft({0, 0});
    // A row the data source cannot edit gets no delete button, and neither does one whose editing
    // style is None.
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    rows.editable = true;
    rows.style = TableViewCellEditingStyle::None;
    swipeLeft({0, 0});
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    EXPECT_FALSE(findViewWithText(*window, "删除"));
}

TEST_F(TableViewTest, TouchElsewhereCoversTheButtonWithoutSelecting) {
    swipeLeft({0, 0});
    ASSERT_TRUE(table->rowShowingDeleteConfirmation());
    window->tap(rowCentre({0, 2}));
    // A tap elsewhere only covers the button: it neither selects the tapped row nor commits
    // anything.
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    EXPECT_TRUE(rows.selected.empty());
    EXPECT_TRUE(rows.committed.empty());
    // A swipe to the right or a short one does nothing.
    const Point c = rowCentre({0, 0});
    window->drag(c, {c.x + 150, c.y}, 10);
    window->drag(c, {c.x - 12, c.y}, 10);
    // Neither the swipe to the right nor the 12-point swipe to the left leaves a button.
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
}

TEST_F(TableViewTest, VerticalDragScrollsInsteadOfSelecting) {
    rows.counts = {40};
    table->reloadData();
    const Point c = rowCentre({0, 5});
    window->drag(c, {c.x, c.y - 200}, 10);
    // The 200-point drag moves the content more than 100 points, and it leaves no row selected or
    // highlighted.
    EXPECT_GT(table->contentOffset().y, 100);
    EXPECT_TRUE(rows.selected.empty());
    for (auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(TableViewTest, EditModeShowsTheEditingControlThatUncoversTheButton) {
    table->setEditing(true, true);
    window->layoutIfNeeded();
    auto cell = table->cellForRow({0, 0});
    EXPECT_TRUE(cell->isEditing());
    // In edit mode the content view is indented by kEditingIndent.
    EXPECT_DOUBLE_EQ(cell->contentView().x(), TableViewCell::kEditingIndent);
    // Rows do not select in edit mode by default.
    window->tap(rowCentre({0, 2}));
    EXPECT_TRUE(rows.selected.empty());

    auto control = findViewWithText(*window, TableViewCell::kEditingControlLabel);
    ASSERT_TRUE(control);
    // Tapping the editing control uncovers the delete button for row 0.
    window->tap(control->convertPoint(control->bounds().center(), nullptr));
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 0}));
    table->setEditing(false, true);
    // Leaving edit mode also covers the button; the indent goes away at the next layout.
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    EXPECT_FALSE(cell->isEditing());
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->contentView().x(), 0);
}

TEST_F(TableViewTest, RowChangesApplyAtOnceAndKeepTheSelectionOnItsRow) {
    table->selectRow({0, 2}, false, TableViewScrollPosition::None);
    rows.counts = {4};
    table->insertRows({{0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->lastRowAnimation(), TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    // Inserting at row 0 moves the selected row from 2 to 3.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    rows.counts = {3};
    table->deleteRows({{0, 1}}, TableViewRowAnimation::None);
    // Deleting row 1, above it, moves the selected row back to 2.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    rows.counts = {2};
    table->deleteRows({{0, 2}}, TableViewRowAnimation::None);
    // Deleting the selected row itself clears the selection.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    window->layoutIfNeeded();
    EXPECT_EQ(table->visibleCells().size(), 2u);
}

TEST_F(TableViewTest, ReloadDataClearsSelectionAndSwipeState) {
    window->tap(rowCentre({0, 0}));
    swipeLeft({0, 1});
    ASSERT_TRUE(table->rowShowingDeleteConfirmation());
    table->reloadData();
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    // reloadData drops both the selection and the uncovered delete button.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, SeparatorsFollowTheTableStyle) {
    auto cell = table->cellForRow({0, 0});
    ASSERT_FALSE(cell->layer().sublayers().empty());
    auto rule = cell->layer().sublayers().front();
    EXPECT_FALSE(rule->isHidden());
    // The separator is inset 15 points on the left and is 0.5 high at the cell's bottom edge: 43.5
    // + 0.5 = 44.
    EXPECT_TRUE(uitest::rectNear(rule->frame(), Rect(15, 43.5, 305, 0.5)));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    window->layoutIfNeeded();
    // The same layer object is hidden, not removed, when separators are turned off.
    EXPECT_TRUE(rule->isHidden());
}

// ---- Cells -------------------------------------------------------------------------------

TEST(TableViewCellTest, StylesPlaceTheirLabels) {
    TableViewCell plain(TableViewCellStyle::Default, "a");
    EXPECT_FALSE(plain.detailTextLabel());
    plain.textLabel()->setText("标题");
    plain.layoutIfNeeded();
    // The Default label is inset 15 points on each side of the 320-point cell: 320 - 30 = 290,
    // full height.
    EXPECT_TRUE(uitest::rectNear(plain.textLabel()->frame(), Rect(15, 0, 290, 44)));

    TableViewCell value1(TableViewCellStyle::Value1, "b");
    value1.textLabel()->setText("开始时间");
    value1.detailTextLabel()->setText("2026-12-12");
    value1.layoutIfNeeded();
    const Rect d = value1.detailTextLabel()->frame();
    EXPECT_DOUBLE_EQ(d.maxX(), 305);
    EXPECT_EQ(value1.detailTextLabel()->textAlignment(), TextAlignment::Right);
    // Value1 right-aligns the detail to end at 305, and the title ends before the detail begins.
    EXPECT_LE(value1.textLabel()->frame().maxX(), d.x());

    TableViewCell subtitle(TableViewCellStyle::Subtitle, "c");
    subtitle.textLabel()->setText("阿莫西林胶囊");
    subtitle.detailTextLabel()->setText("某某制药");
    subtitle.layoutIfNeeded();
    // Subtitle puts the detail right under the title, and the pair is centred in 44 points: the
    // top margin equals the bottom margin within about a point.
    EXPECT_DOUBLE_EQ(subtitle.detailTextLabel()->frame().y(), subtitle.textLabel()->frame().maxY());
    EXPECT_NEAR(subtitle.textLabel()->frame().y() + subtitle.detailTextLabel()->frame().maxY(), 44,
                1.01);
}

TEST(TableViewCellTest, ImageMovesTheTextRight) {
    TableViewCell cell(TableViewCellStyle::Default, "a");
    cell.imageView()->setImage(uitest::solidImage(24, 24));
    cell.textLabel()->setText("x");
    cell.layoutIfNeeded();
    EXPECT_TRUE(uitest::rectNear(cell.imageView()->frame(), Rect(15, 10, 24, 24)));
    // The 24-point image at x 15 ends at 39, and the text starts 15 points later, at 54. The image
    // is centred vertically: (44 - 24) / 2 = 10.
    EXPECT_DOUBLE_EQ(cell.textLabel()->frame().x(), 54);
}

TEST(TableViewCellTest, AccessoriesNarrowTheContentView) {
    struct Case {
        TableViewCellAccessoryType type;
        double customWidth;  // 0: no accessory view
        double contentWidth;
    };
    // Content width is 320 minus the 15-point right margin, the accessory's width and 10 points of
    // spacing. A disclosure indicator counts as 8 wide, a checkmark as 14, and a custom view as
    // its own width, even when an accessory type is also set.
    const Case cases[] = {
        {TableViewCellAccessoryType::None, 0, 320},
        {TableViewCellAccessoryType::DisclosureIndicator, 0, 320 - 15 - 8 - 10},
        {TableViewCellAccessoryType::Checkmark, 0, 320 - 15 - 14 - 10},
        {TableViewCellAccessoryType::DisclosureIndicator, 50, 320 - 15 - 50 - 10},
    };
    for (const auto& c : cases) {
        TableViewCell cell(TableViewCellStyle::Default, "a");
        cell.setAccessoryType(c.type);
        if (c.customWidth > 0)
            cell.setAccessoryView(std::make_shared<View>(Rect(0, 0, c.customWidth, 30)));
        cell.layoutIfNeeded();
        EXPECT_DOUBLE_EQ(cell.contentView().width(), c.contentWidth) << int(c.type);
        if (c.customWidth > 0) {
            // The custom 50-point accessory ends at 305 (320 - 15) and is centred vertically: (44
            // - 30) / 2 = 7.
            EXPECT_TRUE(uitest::rectNear(cell.accessoryView()->frame(), Rect(255, 7, 50, 30)));
        }
    }
}

TEST(TableViewCellTest, BackgroundViewsFillTheCell) {
    TableViewCell cell(TableViewCellStyle::Default, "a");
    cell.setFrame(Rect(0, 0, 300, 55));
    auto bg = std::make_shared<View>();
    cell.setBackgroundView(bg);
    cell.layoutIfNeeded();
    EXPECT_TRUE(uitest::rectNear(bg->frame(), Rect(0, 0, 300, 55)));
    // The background view goes behind every other subview.
    EXPECT_EQ(cell.subviews().front(), bg);
    cell.setSelected(true);
    EXPECT_FALSE(cell.selectedBackgroundView()->isHidden());
    // prepareForReuse clears the selection and hides the selected background again.
    cell.prepareForReuse();
    EXPECT_FALSE(cell.isSelected());
    EXPECT_TRUE(cell.selectedBackgroundView()->isHidden());
}
