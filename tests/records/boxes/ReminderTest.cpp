// The reminders: the editor's checks and times, one daily notification per time still ahead,
// identifiers and times joined by ",", and the list's deletion cancelling the notifications.
#include <algorithm>

#include "app/ZXColorAlert.h"
#include "platform/services/AnalyticsReporter.h"
#include "records/ALAddAlertViewController.h"
#include "records/ALDrugAlertViewController.h"
#include "records/ReminderNotifications.h"
#include "store/ALModuleDataHelper.h"
#include "tests/records/boxes/EditorTestSupport.h"

namespace recordstest {
namespace {

using reminder_notifications::split;

// The fixture clock stands at 12:00 on 10 March 2026 in Shanghai until a test advances it;
// closeAlert dismisses the alert a refused save shows.
class ReminderTest : public ReminderEditorTest {
  protected:
    // Presses the open alert's "确定" and lets it fade.
    void closeAlert() {
        ASSERT_TRUE(tapText("确定"));
        // The clock is manual, so the alert's fade only ends once the clock is moved past
        // kFadeSeconds; the extra 0.01 makes sure it is over before the check below.
        plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
        settle();
        EXPECT_FALSE(find(ALAddAlertViewController::kWillNotRemindTitle));
    }
};

TEST_F(ReminderTest, ChecksComeInOrder) {
    auto editor = openNew();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "新增提醒");
    // Each save shows only the first failing check, in the order message, start, end, start after
    // end, times; fixing one reveals the next.
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find("请填写提醒信息"));
    EXPECT_FALSE(find("请选择开始时间"));
    typeMessage(*editor, "  ");  // blanks pass
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find("请选择开始时间")) << texts();
    chooseDate(*editor, "开始时间", at(2026, 3, 12));
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find("请选择结束时间"));
    chooseDate(*editor, "结束时间", at(2026, 3, 11));
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find("开始时间不能大于结束时间"));
    chooseDate(*editor, "结束时间", at(2026, 3, 12));
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find("请添加提醒时间"));
    // Three screens are the service tab, the list and the editor: no check let the editor pop.
    EXPECT_EQ(depth(), 3u);
    EXPECT_TRUE(stored().empty());
}

TEST_F(ReminderTest, TimesAreListedNewestFirstAndDuplicatesRefused) {
    auto editor = openNew();
    addTime(*editor, 8, 0);
    addTime(*editor, 20, 30);
    // A new time goes to the front, so 08:00 then 20:30 lists as 20:30, 08:00.
    EXPECT_EQ(editor->timeArray, (std::vector<std::string>{"20:30", "08:00"}));
    addTime(*editor, 8, 0);
    EXPECT_TRUE(find("时间已存在"));
    EXPECT_EQ(editor->timeArray.size(), 2u);
    // Editing 08:00 to itself is accepted; to 20:30 it is refused.
    const auto eight = rowLabelled(*editor->tableView, "08:00");
    ASSERT_TRUE(eight);
    editor->selectedAlertTime("08:00", eight);
    EXPECT_EQ(editor->timeArray, (std::vector<std::string>{"20:30", "08:00"}));
    editor->selectedAlertTime("20:30", eight);
    EXPECT_EQ(editor->timeArray, (std::vector<std::string>{"20:30", "08:00"}));
    // A replacement keeps its row's place, second here, instead of going to the front as a new
    // time does.
    editor->selectedAlertTime("09:15", eight);
    EXPECT_EQ(editor->timeArray, (std::vector<std::string>{"20:30", "09:15"}));
    EXPECT_TRUE(find("09:15"));
}

TEST_F(ReminderTest, DeletingATimeAsksFirst) {
    auto editor = openNew();
    addTime(*editor, 8, 0);
    auto button =
        viewInRowLabelled(*editor->tableView, "08:00", ALAddAlertViewController::kDeleteButtonTag);
    ASSERT_TRUE(button);
    EXPECT_TRUE(tapView(*button));
    ASSERT_TRUE(find("确定删除？"));
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(editor->timeArray.size(), 1u);
    EXPECT_TRUE(tapView(*button));
    ASSERT_TRUE(tapText("确定"));
    EXPECT_TRUE(editor->timeArray.empty());
    EXPECT_EQ(editor->tableView->numberOfRowsInSection(1), 1);
}

TEST_F(ReminderTest, ATimeRowSwipedAsideSaysDeleteAndGoesAtOnce) {
    auto editor = openNew();
    addTime(*editor, 8, 0);
    const auto found = rowLabelled(*editor->tableView, "08:00");
    ASSERT_TRUE(found);
    const auto row = *found;
    ASSERT_TRUE(editor->tableView->showDeleteConfirmation(row));
    auto cell = editor->tableView->cellForRow(row);
    ASSERT_TRUE(cell && cell->deleteConfirmationButton());
    EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");
    EXPECT_TRUE(find("删除"));
    // Unlike the row's own delete button, tapping "删除" removes the time without a "确定删除？" prompt.
    EXPECT_TRUE(tapView(*cell->deleteConfirmationButton()));
    EXPECT_TRUE(editor->timeArray.empty());
}

TEST_F(ReminderTest, EachTimeIsScheduledFromItsNextOccurrenceAndEveryTimeIsStored) {
    // It is 12:00 on the start day: 23:00 comes today, 06:00 first tomorrow.
    auto editor = openNew();
    // makeReminder finds the editor openNew left on top, fills it and adds 06:00 then 23:00.
    makeReminder("吃药", {{6, 0}, {23, 0}});
    auto alerts = stored();
    ASSERT_EQ(alerts.size(), 1u);
    auto alert = alerts[0];
    EXPECT_EQ(alert->message(), "吃药");
    // Times are stored newest first, joined by ","; alertId joins one identifier per time in the
    // same order, so ids[0] belongs to 23:00.
    EXPECT_EQ(alert->alertTimesStr(), "23:00,06:00");
    // The start picked at 09:00 is stored as the start of its day.
    EXPECT_EQ(alert->startDate(), at(2026, 3, 10));
    EXPECT_EQ(alert->endDate(), at(2026, 3, 12));
    auto ids = split(alert->alertId().value_or(""));
    ASSERT_EQ(ids.size(), 2u);
    for (const auto& id : ids) {
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
        // Each id is a decimal number no larger than the largest unsigned 32-bit value.
        EXPECT_LE(std::stoull(id), 4294967295ull);
    }
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 2u);
    const auto& n = notes[0];
    // Each time fires from its first occurrence at or after now and repeats daily in Shanghai
    // time, carrying its own id and the end date.
    EXPECT_EQ(n.fireDate, at(2026, 3, 10, 23, 0));
    EXPECT_EQ(n.repeatInterval, plat::LocalNotification::RepeatInterval::Day);
    EXPECT_EQ(n.timeZone, "Asia/Shanghai");
    EXPECT_EQ(n.alertBody, "吃药");
    EXPECT_EQ(n.soundName, plat::LocalNotification::kDefaultSoundName);
    EXPECT_EQ(n.userInfoText("drugAlertId"), ids[0]);
    EXPECT_EQ(n.userInfoDate("drugAlertEndDate"), at(2026, 3, 12));
    EXPECT_EQ(notes[1].fireDate, at(2026, 3, 11, 6, 0));
    EXPECT_EQ(notes[1].userInfoText("drugAlertId"), ids[1]);
    // Back on the list, which reads the store again.
    EXPECT_TRUE(find("吃药")) << texts();
}

TEST_F(ReminderTest, EditingCancelsTheOldNotificationsAndSchedulesAfresh) {
    openList();
    makeReminder("吃药", {{13, 0}, {18, 0}});
    auto oldIds = split(stored()[0]->alertId().value_or(""));
    ASSERT_EQ(scheduled().size(), 2u);

    plat::Clock::advance(3 * 3600);  // 15:00: 13:00 has passed today
    ASSERT_TRUE(tapText("吃药"));
    auto editor = top<ALAddAlertViewController>();
    ASSERT_TRUE(editor);
    // An existing reminder opens under its own title, with its stored times loaded newest first.
    EXPECT_EQ(editor->title(), "提醒信息");
    EXPECT_EQ(editor->timeArray, (std::vector<std::string>{"18:00", "13:00"}));
    typeMessage(*editor, "饭后吃药");
    save();
    auto alerts = stored();
    ASSERT_EQ(alerts.size(), 1u);
    auto newIds = split(alerts[0]->alertId().value_or(""));
    ASSERT_EQ(newIds.size(), 2u);
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].userInfoText("drugAlertId"), newIds[0]);
    EXPECT_EQ(notes[0].fireDate, at(2026, 3, 10, 18, 0));
    EXPECT_EQ(notes[1].userInfoText("drugAlertId"), newIds[1]);
    // The new ids replace the old ones, and 13:00, already passed at 15:00, now starts tomorrow.
    EXPECT_EQ(notes[1].fireDate, at(2026, 3, 11, 13, 0));
    for (const auto& n : notes) {
        EXPECT_EQ(n.alertBody, "饭后吃药");
        for (const auto& old : oldIds) EXPECT_NE(n.userInfoText("drugAlertId"), old);
    }
}

// A reminder that would never remind again is not saved without a word: the reason is said,
// the form stays with what was typed, and nothing is stored or scheduled until the dates or
// times are changed.
TEST_F(ReminderTest, AnEditAfterTheEndDayIsSaidAndTheFormKept) {
    openList();
    makeReminder("吃药", {{18, 0}});
    const auto before = stored()[0]->alertId();
    const auto notesBefore = scheduled();
    plat::Clock::advance(3 * 86400);  // 13 March: it ended on the 12th
    ASSERT_TRUE(tapText("吃药"));
    auto editor = top<ALAddAlertViewController>();
    ASSERT_TRUE(editor);
    // The depth is kept to show that the refused save pops nothing.
    const std::size_t open = depth();
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find(ALAddAlertViewController::kWillNotRemindTitle)) << texts();
    EXPECT_TRUE(find(ALAddAlertViewController::kEndDayOverText)) << texts();
    EXPECT_EQ(depth(), open);
    EXPECT_EQ(top<ALAddAlertViewController>(), editor);
    // isSaving is back to false, so the same editor can be saved again below.
    EXPECT_FALSE(editor->isSaving());
    // The stored ids are untouched and the schedule's count is unchanged.
    EXPECT_EQ(stored()[0]->alertId(), before);
    EXPECT_EQ(scheduled().size(), notesBefore.size());
    closeAlert();

    // A later end day: saved, and reminding from today on.
    chooseDate(*editor, "结束时间", at(2026, 3, 20));
    save();
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 1u);
    // The stored start is still 10 March, yet the first fire is today, the 13th, at 18:00, and a
    // single notification is left.
    EXPECT_EQ(notes[0].fireDate, at(2026, 3, 13, 18, 0));
    EXPECT_EQ(stored()[0]->endDate(), at(2026, 3, 20));
}

TEST_F(ReminderTest, ANewReminderEndingTodayAfterItsTimesIsSaidAndTheFormKept) {
    // It is 12:00 on 10 March.
    auto editor = openNew();
    ASSERT_TRUE(editor);
    typeMessage(*editor, "吃药");
    chooseDate(*editor, "开始时间", at(2026, 3, 10, 9));
    // Start and end both fall on 10 March and both times lie before the clock's 12:00, so no
    // moment is left: this gives kTimesPassedText, where an end day already gone gave
    // kEndDayOverText.
    chooseDate(*editor, "结束时间", at(2026, 3, 10, 9));
    addTime(*editor, 8, 0);
    addTime(*editor, 11, 30);
    const std::size_t open = depth();
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(find(ALAddAlertViewController::kWillNotRemindTitle)) << texts();
    EXPECT_TRUE(find(ALAddAlertViewController::kTimesPassedText)) << texts();
    EXPECT_EQ(depth(), open);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(scheduled().empty());
    closeAlert();

    // One time still ahead today is enough.
    addTime(*editor, 20, 0);
    save();
    ASSERT_EQ(stored().size(), 1u);
    // Every time is stored, the passed ones included, but only 20:00 gets a notification.
    EXPECT_EQ(stored()[0]->alertTimesStr(), "20:00,11:30,08:00");
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].fireDate, at(2026, 3, 10, 20, 0));
}

TEST_F(ReminderTest, StoredStartDayInThePastOpensThePickerAtNow) {
    openList();
    makeReminder("吃药", {{18, 0}});
    plat::Clock::advance(3 * 86400);
    ASSERT_TRUE(tapText("吃药"));
    auto editor = top<ALAddAlertViewController>();
    ASSERT_TRUE(tapText("开始时间"));
    // The start picker opens at today, the 13th, not at the stored start three days back;
    // cancelling leaves startDate as it was.
    EXPECT_EQ(plat::Calendar().startOfDay(editor->datePicker->date()), at(2026, 3, 13));
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(editor->startDate, at(2026, 3, 10));
    // Set as a chosen end date would be, so the end picker then opens at that date instead of at
    // now.
    editor->selectedEndDate(at(2026, 4, 1));
    ASSERT_TRUE(tapText("结束时间"));
    EXPECT_EQ(plat::Calendar().startOfDay(editor->datePicker->date()), at(2026, 4, 1));
}

TEST_F(ReminderTest, SelectionDeleteCancelsEveryNotificationOfEachReminder) {
    auto list = openList();
    // Hidden with no reminders, as it is again after the last delete below.
    EXPECT_TRUE(list->isNavEventItemHidden());
    makeReminder("一", {{13, 0}, {14, 0}});
    makeReminder("二", {{15, 0}});
    makeReminder("三", {{16, 0}, {6, 0}});
    makeReminder("四", {{17, 0}});
    // Six notifications: two, one, two and one for the four reminders.
    ASSERT_EQ(scheduled().size(), 6u);

    ASSERT_TRUE(tapText("编辑"));
    EXPECT_FALSE(find("添加提醒"));
    // In edit mode the add row is gone and the table takes the whole content view's height.
    EXPECT_DOUBLE_EQ(list->tableView->height(), list->contentView->height());
    ASSERT_TRUE(tapText("一"));
    ASSERT_TRUE(tapText("二"));
    ASSERT_TRUE(tapText("三"));
    // Tapping rows in edit mode selects them rather than opening them, which is what enables the
    // delete button.
    EXPECT_TRUE(list->delButton->isEnabled());
    ASSERT_TRUE(tapView(*list->delButton));
    ASSERT_TRUE(find("确定删除？"));
    ASSERT_TRUE(tapText("确定"));
    // The notifications go once the deletes are written.
    settleUntil([&] { return scheduled().size() == 1; });
    auto left = stored();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->message(), "四");
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].alertBody, "四");
    // A finished delete leaves edit mode and brings the add row back.
    EXPECT_FALSE(list->isEditing);
    EXPECT_TRUE(find("添加提醒"));

    // A swipe deletes the last one at once and hides the action button.
    ASSERT_TRUE(list->tableView->showDeleteConfirmation(plat::IndexPath::forRow(0, 0)));
    auto cell = list->tableView->cellForRow(plat::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell && cell->deleteConfirmationButton());
    EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");
    EXPECT_TRUE(tapView(*cell->deleteConfirmationButton()));
    settleUntil([&] { return scheduled().empty(); });
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(scheduled().empty());
    EXPECT_TRUE(list->isNavEventItemHidden());
}

TEST_F(ReminderTest, AddRowSendsItsEventAndAReminderRowNone) {
    openList();
    makeReminder("吃药", {{18, 0}});
    // Counts only this event's name; events sent before the taps cancel out through before.
    auto events = [] {
        auto names = plat::AnalyticsReporter::shared().events();
        return std::count(names.begin(), names.end(), "um_event_fytxzhtjtx");
    };
    const auto before = events();
    ASSERT_TRUE(tapText("添加提醒"));
    EXPECT_EQ(events(), before + 1);
    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(tapText("吃药"));
    // Opening an existing reminder sends no such event.
    EXPECT_EQ(events(), before + 1);
}
// The form is its table of rows: each entry shows as a row saying its label where the table puts
// it, and the times follow the time list's own row, newest first.
TEST_F(ReminderTest, TheFormShowsEachRowOfItsTableAndTheTimesBelowTheirList) {
    auto editor = openNew();
    addTime(*editor, 8, 0);
    addTime(*editor, 20, 30);
    EXPECT_EQ(editor->tableView->numberOfSections(), editor->form().sectionCount());
    std::optional<plat::IndexPath> list;
    for (const auto& field : ALAddAlertViewController::formRows()) {
        const auto path = rowLabelled(*editor->tableView, field.row.label);
        ASSERT_TRUE(path) << field.row.label;
        // Each form row is found where the form itself places it, so the table and the form agree
        // on index paths.
        EXPECT_EQ(path, editor->form().indexPathLabelled(field.row.label)) << field.row.label;
        if (field.row.kind == ZXFormRowKind::TimeList) list = path;
    }
    ASSERT_TRUE(list);
    // The times sit directly below the time list's row, 20:30 first since it was added last.
    EXPECT_EQ(rowLabelled(*editor->tableView, "20:30"),
              plat::IndexPath::forRow(list->row + 1, list->section));
    EXPECT_EQ(rowLabelled(*editor->tableView, "08:00"),
              plat::IndexPath::forRow(list->row + 2, list->section));
}

// On a screen wider than 320 points the rows fit it as on a narrow one: the text field ends 15
// points before its row's right edge, and a time's delete button lies over its mark at the
// row's right edge, not past it.
TEST_F(ReminderTest, TheRowsFitAWiderScreen) {
    struct WideScreen {
        // The constructor sets the size and reloads the screen; the destructor writes the setting
        // again and reloads on any exit from the test, a failed ASSERT's early return included.
        WideScreen() { setSize("414x736"); }
        ~WideScreen() { setSize(""); }
        static void setSize(const std::string& size) {
            plat::Settings::shared().set("ScreenSize", size);
            plat::Screen::mainScreen().reload();
        }
    } wide;
    // A new window takes the wider screen, and the fixture's navigation stack is attached to it
    // again.
    makeWindow();
    window->setRootViewController(nav);
    settle();
    auto editor = openNew();
    ASSERT_TRUE(editor);
    addTime(*editor, 8, 0);
    auto& table = *editor->tableView;
    // Confirms the size change took effect; otherwise the checks would only repeat the narrow
    // case.
    ASSERT_GT(table.width(), 320);
    const auto field =
        viewInRowLabelled(table, "自定义添加提醒内容", ALAddAlertViewController::kFieldTag);
    ASSERT_TRUE(field);
    const auto fieldCell = table.cellForRow(*rowLabelled(table, "自定义添加提醒内容"));
    EXPECT_NEAR(field->frame().maxX(), fieldCell->contentView().width() - 15, 0.01);
    const auto button =
        viewInRowLabelled(table, "08:00", ALAddAlertViewController::kDeleteButtonTag);
    ASSERT_TRUE(button);
    const auto timeCell = table.cellForRow(*rowLabelled(table, "08:00"));
    EXPECT_NEAR(button->frame().maxX(), timeCell->width(), 0.01);
    EXPECT_NEAR(timeCell->width(), table.width(), 0.01);
}

}  // namespace
}  // namespace recordstest
