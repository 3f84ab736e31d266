// The medicine box: adding, the duplicate refusal, editing, deleting, the expiry texts and the
// selection mode.
#include <algorithm>

#include "platform/foundation/DeviceSettings.h"
#include "platform/graphics/Image.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/TextView.h"
#include "records/ALAddDrugViewController.h"
#include "records/ALDrugBoxCell.h"
#include "records/ALDrugBoxViewController.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "tests/records/boxes/EditorTestSupport.h"

namespace recordstest {
namespace {

// Drives the medicine box list and its add/edit form mostly through taps on visible text, then
// checks both the screen and the stored drug entries. Each test seeds entries with store, opens
// the list with openBox and follows the navigation stack: a depth of 2 means the list is on top, 3
// means the editor is pushed over it. Saving pops the editor after a short wait, so tests call
// settleUntil before reading the store. The analytics reporter, keyboard manager, clock and device
// settings are shared singletons, so one test that changes the time zone resets the device
// settings at its end.
class DrugBoxTest : public BoxEditorTest {};

TEST_F(DrugBoxTest, OnlyTheAddRowSendsItsEvent) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    // Counts only this one event name in the reporter's whole list, so events already logged
    // during setup cancel out when comparing with before.
    auto events = [] {
        auto names = plat::AnalyticsReporter::shared().events();
        return std::count(names.begin(), names.end(), "um_event_wdyxzhtjyp");
    };
    const auto before = events();
    openBox();
    ASSERT_TRUE(tapText("甲"));
    EXPECT_EQ(events(), before);
    // Popping without animation and settling puts the list back on top, so the next tap reaches
    // the add row and not the editor.
    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(tapText("添加药品"));
    EXPECT_EQ(events(), before + 1);
}

TEST_F(DrugBoxTest, EmptyBoxShowsOnlyTheAddRowAndNoActionButton) {
    auto box = openBox();
    ASSERT_TRUE(box);
    // Section 0 holds the entries and section 1 the add row, so an empty box still has two
    // sections with no entry rows.
    EXPECT_EQ(box->tableView->numberOfSections(), 2);
    EXPECT_EQ(box->tableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(find("添加药品"));
    EXPECT_TRUE(box->isNavEventItemHidden());
}

TEST_F(DrugBoxTest, AddsAnEntryAndRefusesTheSameOneAgain) {
    auto box = openBox();
    ASSERT_TRUE(tapText("添加药品"));
    auto editor = top<ALAddDrugViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "新增药品");
    ASSERT_TRUE(tapText("保存"));
    // With every field empty, only the first missing value, the name, is reported; the maker
    // message must not show at the same time.
    EXPECT_TRUE(find("请填药品名称")) << texts();
    EXPECT_FALSE(find("请填生产厂家"));

    fill(*editor, "阿莫西林");
    // After fill, the form is expected to show the production date 2026-01-01.
    EXPECT_TRUE(find("2026-01-01")) << texts();
    // The remark is left empty; the maker was still being typed when saving.
    EXPECT_TRUE(tapText("保存"));
    // Waits until the editor has been popped and the list is on top again before reading the
    // store.
    settleUntil([&] { return depth() == 2; });
    ASSERT_EQ(stored(), 1u);
    auto entry = ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugBox()[0];
    EXPECT_EQ(entry->drugName(), "阿莫西林");
    EXPECT_EQ(entry->drugFactory(), "厂家");
    EXPECT_EQ(entry->makeDate(), at(2026, 1, 1));
    EXPECT_EQ(entry->useDate(), at(2027, 1, 1));
    // The remark that was never touched is expected to be absent, not stored as text.
    EXPECT_FALSE(entry->remark());
    EXPECT_TRUE(find("阿莫西林")) << texts();
    // Once an entry exists the navigation action button becomes visible.
    EXPECT_FALSE(box->isNavEventItemHidden());

    // Adding the same values a second time is refused: the message shows, the editor stays pushed
    // at depth 3 and the store still holds one entry.
    ASSERT_TRUE(tapText("添加药品"));
    editor = top<ALAddDrugViewController>();
    fill(*editor, "阿莫西林");
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find("药品已经存在，不用重复添加")) << texts();
    EXPECT_EQ(depth(), 3u);
    EXPECT_EQ(stored(), 1u);
}

TEST_F(DrugBoxTest, ProductionAfterExpiryIsRefusedEqualDaysPass) {
    openBox();
    ASSERT_TRUE(tapText("添加药品"));
    auto editor = top<ALAddDrugViewController>();
    // Name and maker are typed so that the only thing wrong at the first save is the date order.
    type(*editor, "药品名称", "药");
    type(*editor, "生产厂家", "厂");
    chooseDate(*editor, "生产日期", at(2026, 5, 2));
    chooseDate(*editor, "有效日期", at(2026, 5, 1));
    ASSERT_TRUE(tapText("保存"));
    // Production 2026-05-02 with expiry 2026-05-01 is refused.
    EXPECT_TRUE(find("生产日期不能大于有效日期"));
    // Moving the expiry to 18:00 on 2026-05-02, the production day, must then be accepted and
    // store one entry.
    chooseDate(*editor, "有效日期", at(2026, 5, 2, 18));
    EXPECT_TRUE(tapText("保存"));
    settleUntil([&] { return depth() == 2; });
    EXPECT_EQ(stored(), 1u);
}

TEST_F(DrugBoxTest, EditingKeepsItselfButRefusesAnotherEntrysValues) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    store("乙", at(2026, 1, 1), at(2027, 1, 1));
    auto box = openBox();
    ASSERT_TRUE(tapText("甲"));
    auto editor = top<ALAddDrugViewController>();
    ASSERT_TRUE(editor);
    // An existing entry opens under the "药品信息" title and, unlike a new one, has a delete button.
    EXPECT_EQ(editor->title(), "药品信息");
    EXPECT_TRUE(editor->delButton);
    // Unchanged: accepted.
    EXPECT_TRUE(tapText("保存"));
    settleUntil([&] { return depth() == 2; });

    ASSERT_TRUE(tapText("甲"));
    editor = top<ALAddDrugViewController>();
    auto name = field(*editor, "药品名称");
    ASSERT_TRUE(name);
    // Clearing first makes the typed "乙" replace "甲" instead of being appended; with equal dates
    // this matches the other entry and is refused.
    name->setText("");
    type(*editor, "药品名称", "乙");
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find("药品已经存在，不用重复添加")) << texts();
}

TEST_F(DrugBoxTest, ARemarkStillBeingTypedIsSaved) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    openBox();
    ASSERT_TRUE(tapText("甲"));
    auto editor = top<ALAddDrugViewController>();
    // Opening an entry fills both date rows from the stored dates.
    EXPECT_TRUE(find("2026-01-01"));
    EXPECT_TRUE(find("2027-01-01"));
    // The remark view is located by its tag inside the row labelled "备注".
    auto remark =
        viewInRowLabelled(*editor->tableView, "备注", ALAddDrugViewController::kRemarkTag);
    ASSERT_TRUE(remark);
    // The bar's frame is taken before the keyboard shows, so it can be compared after.
    const plat::Rect bar = editor->navView->frameInWindow();
    EXPECT_TRUE(tapView(*remark));
    window->sendText("饭后服用");
    // The keyboard moved only the form: the remark shows above it, the bar stays in place and
    // its "保存" takes the tap.
    auto& keyboard = plat::KeyboardManager::shared();
    ASSERT_TRUE(keyboard.isKeyboardVisible());
    // The remark's bottom must lie at least 10 points above the keyboard top, with 0.5 allowed for
    // rounding; a keyboard top at 400 allows a bottom of at most 390.5.
    EXPECT_LE(remark->frameInWindow().maxY(), keyboard.keyboardFrame().y() - 10 + 0.5);
    EXPECT_GE(remark->frameInWindow().y(), bar.maxY() - 0.5);
    EXPECT_EQ(editor->navView->frameInWindow(), bar);
    // The root view is not shifted, so only the form moved to show the remark.
    EXPECT_EQ(editor->view()->frameInWindow().y(), 0);
    ASSERT_TRUE(tapText("保存"));
    settleUntil([&] { return depth() == 2; });
    auto all = ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugBox();
    ASSERT_EQ(all.size(), 1u);
    // The text typed while the remark still had focus is what gets stored.
    EXPECT_EQ(all[0]->remark(), "饭后服用");
}

// A remark of many lines: the field keeps within its row, and the caret's line stays in sight
// (within the row and above the keyboard) however many lines are typed.
TEST_F(DrugBoxTest, ALongRemarkKeepsTheCaretLineInSight) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    openBox();
    ASSERT_TRUE(tapText("甲"));
    auto editor = top<ALAddDrugViewController>();
    // The remark sits in row 0 of section 1 of the form.
    auto cell = editor->tableView->cellForRow(plat::IndexPath::forRow(0, 1));
    ASSERT_TRUE(cell);
    auto remark = std::dynamic_pointer_cast<plat::TextView>(
        cell->contentView().viewWithTag(ALAddDrugViewController::kRemarkTag));
    ASSERT_TRUE(remark);
    EXPECT_TRUE(tapView(*remark));
    auto& keyboard = plat::KeyboardManager::shared();
    // Types twelve lines with a Return between each, and after every line checks the field's
    // height and the caret's position again.
    for (int line = 1; line <= 12; ++line) {
        SCOPED_TRACE(line);
        if (line > 1) {
            ASSERT_TRUE(window->sendKey(plat::Key::Return));
        }
        ASSERT_TRUE(window->sendText("第" + std::to_string(line) + "行"));
        settle();
        EXPECT_LE(remark->frame().maxY(), cell->contentView().bounds().height() + 0.5);
        // Converting to a null view gives the caret rect in window coordinates, comparable with
        // the row and keyboard frames.
        const plat::Rect caret = remark->convertRect(remark->caretRect(), nullptr);
        const plat::Rect row = cell->frameInWindow();
        EXPECT_GE(caret.y(), row.y() - 0.5);
        EXPECT_LE(caret.maxY(), row.maxY() + 0.5);
        EXPECT_LE(caret.maxY(), keyboard.keyboardFrame().y() + 0.5);
    }
}

// The name and maker fields are as tall as their rows: none reaches into the row below, where a
// tap would land in the field instead of the row under the finger.
TEST_F(DrugBoxTest, TheTextFieldsFitTheirRows) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    openBox();
    // Both a new form and an existing entry's form are checked.
    for (const char* opened : {"添加药品", "甲"}) {
        SCOPED_TRACE(opened);
        ASSERT_TRUE(tapText(opened));
        auto editor = top<ALAddDrugViewController>();
        ASSERT_TRUE(editor);
        for (const char* label : {"药品名称", "生产厂家"}) {
            SCOPED_TRACE(label);
            const auto path = rowLabelled(*editor->tableView, label);
            ASSERT_TRUE(path);
            auto cell = editor->tableView->cellForRow(*path);
            ASSERT_TRUE(cell);
            auto field = cell->contentView().viewWithTag(ALAddDrugViewController::kFieldTag);
            ASSERT_TRUE(field);
            // Cell and field must both be exactly kFieldRowHeight tall.
            EXPECT_DOUBLE_EQ(cell->frame().height(), ALAddDrugViewController::kFieldRowHeight);
            EXPECT_DOUBLE_EQ(field->frame().height(), ALAddDrugViewController::kFieldRowHeight);
            EXPECT_LE(field->frameInWindow().maxY(), cell->frameInWindow().maxY() + 0.01);
        }
        // Returns to the list so the next loop pass can tap its row.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(DrugBoxTest, DeletingFromTheEditorAsksFirst) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    openBox();
    ASSERT_TRUE(tapText("甲"));
    auto editor = top<ALAddDrugViewController>();
    ASSERT_TRUE(tapView(*editor->delButton));
    ASSERT_TRUE(find("确定删除？"));
    // Cancelling leaves the entry in the store and the editor open.
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(stored(), 1u);
    ASSERT_TRUE(tapView(*editor->delButton));
    ASSERT_TRUE(tapText("确定"));
    // Confirming deletes, pops back to the list, and the name disappears from the screen.
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(stored(), 0u);
    EXPECT_FALSE(find("甲"));
}

TEST_F(DrugBoxTest, ExpiryTextsAndColours) {
    // Now is 2026-03-10 12:00.
    struct Case {
        const char* name;
        std::optional<plat::Date> use;
        const char* text;
        plat::Color colour;
    };
    const plat::Color grey = palette::secondaryText;
    const plat::Color orange = palette::expirySoon;
    // Counts include the expiry day: expiry today reads "1天", tomorrow "2天", yesterday "已过1天". Up
    // to 2026-04-08 ("30天") the colour is orange, from 2026-04-09 ("31天") grey; expired entries
    // are orange too, and no date reads "暂无" in grey.
    std::vector<Case> cases = {
        {"今天", at(2026, 3, 10), "1天", orange},       {"明天", at(2026, 3, 11), "2天", orange},
        {"后天", at(2026, 3, 12), "3天", orange},       {"昨天", at(2026, 3, 9), "已过1天", orange},
        {"二十九天后", at(2026, 4, 8), "30天", orange}, {"三十天后", at(2026, 4, 9), "31天", grey},
        {"一百天后", at(2026, 6, 18), "101天", grey},   {"无日期", std::nullopt, "暂无", grey},
    };
    // Every entry shares one production date, so only the expiry date differs.
    for (const auto& c : cases) store(c.name, at(2026, 1, 1), c.use);
    auto box = openBox();
    auto& table = *box->tableView;
    for (std::int64_t row = 0; row < table.numberOfRowsInSection(0); ++row) {
        // Each row is scrolled into view first, since cellForRow returns only visible cells.
        table.scrollToRow(plat::IndexPath::forRow(row, 0), plat::TableViewScrollPosition::None,
                          false);
        window->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<ALDrugBoxCell>(
            table.cellForRow(plat::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        std::string name = cell->textLabel()->text();
        // Rows are matched by name rather than position, so the list's sort order does not matter.
        auto it =
            std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return name == c.name; });
        ASSERT_NE(it, cases.end()) << name;
        SCOPED_TRACE(name);
        EXPECT_EQ(cell->useDate->text(), it->text);
        EXPECT_EQ(cell->useDate->textColor(), it->colour);
        EXPECT_EQ(cell->useName->text(), "有效期");
    }
}

TEST_F(DrugBoxTest, ExpiryDaysAreCalendarDaysAtAnyHour) {
    // Expiry dates are days (their first moment); the count does not depend on the hour.
    struct Case {
        plat::Date use;
        const char* text;
    };
    const std::vector<Case> days = {
        {at(2026, 3, 10), "1天"}, {at(2026, 3, 11), "2天"}, {at(2026, 3, 9), "已过1天"}};
    const plat::Date midnight = at(2026, 3, 10);
    // Offsets of 0 s, 1 s and 23:59 cover the start, just after and the end of 2026-03-10; each
    // time must give the same three texts.
    for (double offset : {0.0, 1.0, 23 * 3600.0 + 59 * 60.0}) {
        plat::Clock::setManual(midnight.addingTimeInterval(offset).timeIntervalSince1970());
        for (const auto& c : days) {
            SCOPED_TRACE(std::string(c.text) + " at +" + std::to_string(offset) + " s");
            // A cell built on its own, outside any table, shows the text for the date given.
            ALDrugBoxCell cell(plat::TableViewCellStyle::Subtitle, "");
            cell.showUseDate(c.use);
            EXPECT_EQ(cell.useDate->text(), c.text);
            EXPECT_EQ(cell.useDate->textColor(), palette::expirySoon);
        }
    }
    // Across the night the clocks go forward (a 23-hour day) the count stays on the calendar.
    ASSERT_TRUE(plat::DeviceSettings::shared().setTimeZone("Europe/Berlin"));
    const plat::Calendar berlin;
    const plat::Date before = *berlin.dateFromComponents(2026, 3, 28, 23, 30);
    // From 23:30 on the 28th, midnight of the 29th is 0.5 hours away and of the 30th only 23.5
    // hours, so dividing elapsed time by 24 hours would give neither 1 nor 2.
    EXPECT_EQ(ALDrugBoxCell::daysFromNow(before, *berlin.dateFromComponents(2026, 3, 29)), 1);
    EXPECT_EQ(ALDrugBoxCell::daysFromNow(before, *berlin.dateFromComponents(2026, 3, 30)), 2);
    // Resets the time zone so later tests do not inherit Berlin.
    plat::DeviceSettings::shared().reset();
}

TEST_F(DrugBoxTest, SelectionModeDeletesTheChosenEntriesAfterConfirmation) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    store("乙", at(2026, 1, 1), at(2027, 1, 2));
    store("丙", at(2026, 1, 1), at(2027, 1, 3));
    store("丁", at(2026, 1, 1), at(2027, 1, 4));
    auto box = openBox();
    ASSERT_TRUE(tapText("编辑"));
    EXPECT_TRUE(box->isEditing);
    EXPECT_FALSE(find("添加药品"));
    EXPECT_TRUE(find("完成"));
    EXPECT_FALSE(box->deleteView->isHidden());
    EXPECT_FALSE(box->delButton->isEnabled());
    // The table shrinks by the 50 points the delete bar takes at the bottom.
    EXPECT_DOUBLE_EQ(box->tableView->height(), box->contentView->height() - 50);

    // Selecting then deselecting both shows the button follows the selection count; after that 甲,
    // 丙 and 丁 are chosen, leaving 乙 as the survivor.
    ASSERT_TRUE(tapText("甲"));
    ASSERT_TRUE(tapText("乙"));
    EXPECT_TRUE(box->delButton->isEnabled());
    ASSERT_TRUE(tapText("甲"));
    ASSERT_TRUE(tapText("乙"));
    EXPECT_FALSE(box->delButton->isEnabled());
    ASSERT_TRUE(tapText("甲"));
    ASSERT_TRUE(tapText("丙"));
    ASSERT_TRUE(tapText("丁"));

    ASSERT_TRUE(tapView(*box->delButton));
    ASSERT_TRUE(find("确定删除？"));
    // Cancelling keeps edit mode and all three selections, and deletes nothing.
    ASSERT_TRUE(tapText("取消"));
    EXPECT_TRUE(box->isEditing);
    EXPECT_EQ(box->selCellArray.size(), 3u);
    EXPECT_EQ(stored(), 4u);

    ASSERT_TRUE(tapView(*box->delButton));
    // Confirming deletes the three chosen entries and leaves edit mode, bringing back the add row,
    // the edit title and a hidden delete bar.
    ASSERT_TRUE(tapText("确定"));
    auto left = ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugBox();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->drugName(), "乙");
    EXPECT_FALSE(box->isEditing);
    EXPECT_TRUE(find("添加药品"));
    EXPECT_TRUE(find("编辑"));
    EXPECT_TRUE(box->deleteView->isHidden());
}

// The delete question can outlive the list (the user goes back while it shows): its answer then
// reaches nothing and deletes nothing.
TEST_F(DrugBoxTest, ConfirmingAfterTheListIsGoneDeletesNothing) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    // Watches the list without keeping it alive; the block ends this test's own reference, so only
    // the navigation stack holds it.
    std::weak_ptr<ALDrugBoxViewController> gone;
    {
        auto box = openBox();
        ASSERT_TRUE(tapText("编辑"));
        ASSERT_TRUE(tapText("甲"));
        ASSERT_TRUE(tapView(*box->delButton));
        gone = box;
    }
    ASSERT_TRUE(find("确定删除？"));
    nav->popViewControllerAnimated(false);
    settle();
    // After the pop the list must already be gone while its question still shows.
    ASSERT_TRUE(gone.expired());
    // Confirming then must close the question and leave the entry stored.
    ASSERT_TRUE(tapText("确定"));
    EXPECT_FALSE(find("确定删除？"));
    EXPECT_EQ(stored(), 1u);
}

TEST_F(DrugBoxTest, LongListKeepsItsSelectionAcrossScrollingAndEndsAboveTheBar) {
    for (int i = 0; i < 15; ++i)
        store("药" + std::to_string(i), at(2026, 1, 1), at(2027, 1, 1 + i));
    auto box = openBox();
    ASSERT_TRUE(tapText("编辑"));
    auto& table = *box->tableView;
    const auto first = plat::IndexPath::forRow(0, 0);
    const auto last = plat::IndexPath::forRow(14, 0);
    EXPECT_TRUE(tapView(*table.cellForRow(first)));
    // The selection is kept as row indices, not as cells.
    ASSERT_EQ(box->selCellArray, (std::vector<std::int64_t>{0}));

    table.scrollToRow(last, plat::TableViewScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    // The first row is scrolled off, so its cell no longer exists; its selection must survive in
    // selCellArray.
    EXPECT_FALSE(table.cellForRow(first));
    auto lastCell = table.cellForRow(last);
    ASSERT_TRUE(lastCell);
    // The whole last row lies above the delete bar.
    EXPECT_LE(table.rectForRow(last).maxY() - table.contentOffset().y, table.height() + 0.5);
    EXPECT_LE(plat::visibleRectInWindow(table).maxY(),
              plat::visibleRectInWindow(*box->deleteView).minY() + 0.5);

    table.scrollToRow(first, plat::TableViewScrollPosition::Top, false);
    window->layoutIfNeeded();
    auto cell = table.cellForRow(first);
    ASSERT_TRUE(cell);
    // Scrolled back, the reused cell must show the selected image again and its neighbour the
    // unselected one.
    EXPECT_EQ(cell->imageView()->image(), plat::Image::named("tl_contact_selected"));
    auto second = table.cellForRow(plat::IndexPath::forRow(1, 0));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->imageView()->image(), plat::Image::named("tl_contact_unselected"));
}

TEST_F(DrugBoxTest, SwipeDeleteRemovesAtOnceAndHidesTheButtonWhenEmpty) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    auto box = openBox();
    ASSERT_TRUE(box->tableView->showDeleteConfirmation(plat::IndexPath::forRow(0, 0)));
    // Only entry rows can be swiped; the add row in section 1 cannot.
    EXPECT_FALSE(box->tableView->showDeleteConfirmation(plat::IndexPath::forRow(0, 1)));
    auto cell = box->tableView->cellForRow(plat::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell && cell->deleteConfirmationButton());
    EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");
    // A swipe delete removes the entry at once without asking, and an empty box hides the action
    // button again.
    EXPECT_TRUE(tapView(*cell->deleteConfirmationButton()));
    EXPECT_EQ(stored(), 0u);
    EXPECT_TRUE(box->isNavEventItemHidden());
}

// The form is its table of rows: each entry shows as a row saying its label where the table puts
// it, and an entry opened from the box shows what it stores under each key.
TEST_F(DrugBoxTest, TheFormShowsEachRowOfItsTableWithTheStoredValue) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    openBox();
    ASSERT_TRUE(tapText("甲"));
    auto editor = top<ALAddDrugViewController>();
    // The table has as many sections as the form describes.
    EXPECT_EQ(editor->tableView->numberOfSections(), editor->form().sectionCount());
    for (const auto& field : ALAddDrugViewController::formRows()) {
        const auto path = rowLabelled(*editor->tableView, field.row.label);
        ASSERT_TRUE(path) << field.row.label;
        // Each row is where the form's own lookup by label places it.
        EXPECT_EQ(path, editor->form().indexPathLabelled(field.row.label)) << field.row.label;
    }
    // An entry opened from the box loads its stored name and both dates into the editor.
    EXPECT_EQ(editor->drugName, "甲");
    EXPECT_EQ(editor->makeDate, at(2026, 1, 1));
    EXPECT_EQ(editor->useDate, at(2027, 1, 1));
}

}  // namespace
}  // namespace recordstest
