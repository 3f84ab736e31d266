// The medicine box and the reminders on a store that cannot be written: "保存失败" on the screen,
// nothing of the attempt left in memory (the lists match the file), no notification for a
// reminder that is not stored, and a retry that works once the store takes writes again. Saves
// take one press at a time.
#include <algorithm>
#include <set>

#include "platform/data/RecordStore.h"
#include "records/ReminderNotifications.h"
#include "tests/records/boxes/EditorTestSupport.h"
#include "tests/support/StoreWrites.h"
#include "tests/support/TouchSupport.h"

namespace recordstest {
namespace {

using reminder_notifications::split;

// Path of the default record store, the same file the app writes; the locked-file test puts its
// lock on it.
std::string storePath() {
    return plat::RecordStore::defaultStore()->path();
}

// Turns the test support's refusal of app store writes on or off. Tests that retry turn it off
// again themselves before the retry.
void refuseWrites(bool refused) {
    testing_support::refuseAppStoreWrites(refused);
}

// Row count of a table as read from the store file, checked beside stored() so that both the
// in-memory list and the file are seen to hold the same rows.
int fileRows(const std::string& table) {
    return testing_support::appStoreRows(table);
}

class BoxSaveFailureTest : public BoxEditorTest {
  protected:
    // Presses "保存" twice in quick succession and waits for the answer.
    void saveTwiceQuickly(ALAddDrugViewController& editor) {
        // The tap is not settled, so the check below runs while the write is still pending; the
        // direct handler call then plays a second press that goes past the disabled button.
        auto button = editor.eventButton();
        ASSERT_TRUE(tapViewWithoutSettling(*button));  // the store has not answered yet
        EXPECT_FALSE(button->isEnabled());  // no second press while the write is in flight
        editor.navEventActionHandler();     // nor a second call
        // Waits on isSaving rather than a fixed time, so the helper ends the same way whether the
        // save failed or went through.
        settleUntil([&] { return !editor.isSaving(); });
    }
};

TEST_F(BoxSaveFailureTest, NewEntryFailsThenARetrySaves) {
    openBox();
    ASSERT_TRUE(tapText("添加药品"));
    auto editor = top<ALAddDrugViewController>();
    fill(*editor, "阿莫西林胶囊");
    // Refusal starts only after the form is filled, so the save is the first write it meets.
    refuseWrites(true);
    saveTwiceQuickly(*editor);
    EXPECT_TRUE(find("保存失败")) << texts();
    EXPECT_EQ(depth(), 3u);  // the form stays, with what was typed
    EXPECT_EQ(stored(), 0u);
    EXPECT_EQ(fileRows("ALDrugBoxModel"), 0);
    // The button comes back after the failure, so the retry below can be a plain tap.
    EXPECT_TRUE(editor->eventButton()->isEnabled());

    refuseWrites(false);
    ASSERT_TRUE(tapText("保存"));
    settleUntil([&] { return depth() == 2; });
    // The retry must not be taken for a duplicate, because the failed attempt left no entry for it
    // to collide with.
    EXPECT_FALSE(find("药品已经存在，不用重复添加"));
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(fileRows("ALDrugBoxModel"), 1);
    EXPECT_TRUE(find("阿莫西林胶囊")) << texts();
}

TEST_F(BoxSaveFailureTest, FailedEditKeepsTheStoredValuesListed) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    openBox();
    ASSERT_TRUE(tapText("甲"));
    auto editor = top<ALAddDrugViewController>();
    auto name = field(*editor, "药品名称");
    ASSERT_TRUE(name);
    name->setText("");
    type(*editor, "药品名称", "乙");
    refuseWrites(true);
    saveTwiceQuickly(*editor);
    EXPECT_TRUE(find("保存失败"));
    // Read back through the data helper, the name is still the stored one; the edited value was
    // not kept in memory.
    auto entries = ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugBox();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->drugName(), "甲");
    // Back on the list: what the file holds.
    ASSERT_TRUE(tapView(*editor->backButton()));
    EXPECT_TRUE(find("甲"));
    EXPECT_FALSE(find("乙"));
}

TEST_F(BoxSaveFailureTest, ADeleteThatIsNotWrittenKeepsTheEntryAndSaysSo) {
    store("甲", at(2026, 1, 1), at(2027, 1, 1));
    auto box = openBox();
    refuseWrites(true);
    // Row 0 of section 0 is the one stored entry, and the refusal is on before its delete is
    // confirmed.
    ASSERT_TRUE(box->tableView->showDeleteConfirmation(plat::IndexPath::forRow(0, 0)));
    auto cell = box->tableView->cellForRow(plat::IndexPath::forRow(0, 0));
    EXPECT_TRUE(tapView(*cell->deleteConfirmationButton()));
    settleUntil([&] { return find("删除失败") != nullptr; });
    EXPECT_TRUE(find("甲"));
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(fileRows("ALDrugBoxModel"), 1);
}

// Another program holding the file: the write waits the store's busy time, then fails.
TEST_F(BoxSaveFailureTest, AFileLockedByAnotherProgramFailsTheSaveUntilItLetsGo) {
    openBox();
    ASSERT_TRUE(tapText("添加药品"));
    auto editor = top<ALAddDrugViewController>();
    fill(*editor, "布洛芬");
    // Pending store writes finish before the lock is taken, so the save is the write that meets
    // the lock.
    plat::RecordStore::defaultStore()->waitIdle();
    testing_support::StoreWriteLock lock(storePath());
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(tapText("保存"));
    // The save ends once the store gives up on the locked file after its busy wait; isSaving going
    // false marks that.
    settleUntil([&] { return !editor->isSaving(); });
    EXPECT_TRUE(find("保存失败"));
    EXPECT_EQ(stored(), 0u);
    lock.release();
    EXPECT_EQ(fileRows("ALDrugBoxModel"), 0);
    ASSERT_TRUE(tapText("保存"));
    settleUntil([&] { return depth() == 2; });
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(fileRows("ALDrugBoxModel"), 1);
}

class ReminderSaveFailureTest : public ReminderEditorTest {
  protected:
    // Fills a reminder from 9:00 on 10 March 2026 to 12 March 2026 with the times 13:00 and 6:00,
    // added in that order. After a successful save, the tests expect two scheduled notifications
    // from it.
    void fillNew(ALAddAlertViewController& editor, const std::string& text) {
        typeMessage(editor, text);
        chooseDate(editor, "开始时间", at(2026, 3, 10, 9));
        chooseDate(editor, "结束时间", at(2026, 3, 12));
        addTime(editor, 13, 0);
        addTime(editor, 6, 0);
    }
    // Same double-press check as the medicine box: a pending tap, a disabled button, a direct
    // handler call, then a wait on isSaving.
    void saveTwiceQuickly(ALAddAlertViewController& editor) {
        auto button = editor.eventButton();
        ASSERT_TRUE(tapViewWithoutSettling(*button));  // the store has not answered yet
        EXPECT_FALSE(button->isEnabled());
        editor.navEventActionHandler();
        settleUntil([&] { return !editor.isSaving(); });
    }
    // Every scheduled reminder notification belongs to a stored reminder.
    void expectNotificationsMatchTheStore() {
        // Collects every id the stored reminders hold. One alertId can carry several, which split
        // separates, and an absent alertId is split as the empty text.
        std::set<std::string> ids;
        for (const auto& alert : stored())
            for (const auto& id : split(alert->alertId().value_or(""))) ids.insert(id);
        // A notification with no drugAlertId is looked up as the empty text, and its body is
        // printed when the check fails.
        for (const auto& n : scheduled())
            EXPECT_TRUE(ids.count(n.userInfoText("drugAlertId").value_or(""))) << n.alertBody;
    }
};

TEST_F(ReminderSaveFailureTest, NewReminderFailsLeavesNoNotificationThenARetrySaves) {
    auto editor = openNew();
    fillNew(*editor, "吃药");
    refuseWrites(true);
    saveTwiceQuickly(*editor);
    EXPECT_TRUE(find("保存失败")) << texts();
    EXPECT_EQ(depth(), 3u);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(fileRows("ALDrugAlertModel"), 0);
    // No notification may be scheduled for a reminder that was never stored.
    EXPECT_TRUE(scheduled().empty());

    refuseWrites(false);
    save();
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(fileRows("ALDrugAlertModel"), 1);
    EXPECT_EQ(scheduled().size(), 2u);
    expectNotificationsMatchTheStore();
    EXPECT_TRUE(find("吃药"));
}

TEST_F(ReminderSaveFailureTest, FailedEditKeepsTheStoredReminderAndItsNotifications) {
    openList();
    makeReminder("吃药", {{13, 0}});
    const auto before = scheduled();
    ASSERT_EQ(before.size(), 1u);
    // The id is kept to show that the failed edit neither replaced the reminder nor gave it new
    // ids.
    const auto oldId = stored()[0]->alertId();

    ASSERT_TRUE(tapText("吃药"));
    auto editor = top<ALAddAlertViewController>();
    typeMessage(*editor, "饭后吃药");
    refuseWrites(true);
    saveTwiceQuickly(*editor);
    EXPECT_TRUE(find("保存失败"));
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0]->message(), "吃药");
    EXPECT_EQ(stored()[0]->alertId(), oldId);
    auto after = scheduled();
    ASSERT_EQ(after.size(), 1u);
    // The same schedule id and the old text show that the scheduled notification was left as it
    // was, not rescheduled.
    EXPECT_EQ(after[0].scheduleId(), before[0].scheduleId());
    EXPECT_EQ(after[0].alertBody, "吃药");
    expectNotificationsMatchTheStore();

    ASSERT_TRUE(tapView(*editor->backButton()));
    EXPECT_TRUE(find("吃药"));
    EXPECT_FALSE(find("饭后吃药"));
}

TEST_F(ReminderSaveFailureTest, ADeleteThatIsNotWrittenKeepsTheReminderReminding) {
    auto list = openList();
    makeReminder("吃药", {{13, 0}});
    refuseWrites(true);
    ASSERT_TRUE(list->tableView->showDeleteConfirmation(plat::IndexPath::forRow(0, 0)));
    auto cell = list->tableView->cellForRow(plat::IndexPath::forRow(0, 0));
    EXPECT_TRUE(tapView(*cell->deleteConfirmationButton()));
    settleUntil([&] { return find("删除失败") != nullptr; });
    EXPECT_TRUE(find("吃药"));
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(scheduled().size(), 1u);
    expectNotificationsMatchTheStore();
}

TEST_F(ReminderSaveFailureTest, TwoQuickPressesStoreOneReminder) {
    auto editor = openNew();
    fillNew(*editor, "吃药");
    // Layout comes first, so the button's visible rect is final before its centre is taken as the
    // tap point.
    window->layoutIfNeeded();
    const plat::Point save = plat::visibleRectInWindow(*editor->eventButton()).center();
    testing_support::waitForTouches(*window);
    window->tap(save);
    // The two real taps are 0.03 seconds of clock apart; only one reminder and its two
    // notifications may come of them.
    plat::Clock::advance(0.03);
    window->tap(save);
    settleUntil([&] { return depth() == 2; });
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(fileRows("ALDrugAlertModel"), 1);
    EXPECT_EQ(scheduled().size(), 2u);
    expectNotificationsMatchTheStore();
}

}  // namespace
}  // namespace recordstest
