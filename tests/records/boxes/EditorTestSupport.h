/*
 * Two fixtures over RecordsTest, one for the medicine-box editor and one for the reminder editor,
 * reach screens by tapping visible text and read results back from the ALModuleDataHelper
 * singleton and the shared notification center. Rows are found by what they say, so the order of a
 * form's rows never enters a test. A date is picked by tapping its row, setting the picker
 * directly and tapping "确定". The reminder helpers depend on the navigation stack: save waits for
 * exactly one pop, and makeReminder needs the list or an open editor on top.
 */
#pragma once
// The medicine-box and reminder screens driven as a user would: open them from the service tab,
// fill the editors and save, and read what the store and the notification schedule hold.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/TextField.h"
#include "records/ALAddAlertViewController.h"
#include "records/ALAddDrugViewController.h"
#include "records/ALDrugAlertViewController.h"
#include "records/ALDrugBoxViewController.h"
#include "store/ALModuleDataHelper.h"
#include "tests/records/boxes/RecordsTestSupport.h"

namespace recordstest {

class BoxEditorTest : public RecordsTest {
  protected:
    // top() casts whatever was pushed, so this is null if another screen ends up on top.
    std::shared_ptr<ALDrugBoxViewController> openBox() {
        EXPECT_TRUE(tapText("我的药箱"));
        return top<ALDrugBoxViewController>();
    }
    static std::shared_ptr<ALDrugBoxModel> store(const std::string& name, plat::Date make,
                                                 std::optional<plat::Date> use) {
        auto m = ALDrugBoxModel::createEntity();
        m->setDrugName(name);
        m->setDrugFactory("厂家");
        m->setMakeDate(make);
        m->setUseDate(use);
        // runUntil spins the run loop until the helper's completion callback sets done, so the
        // helper has answered before this returns.
        bool done = false;
        ALModuleDataHelper::sharedALModuleDataHelper().addDrugBox(
            nullptr, [&](const std::string&, bool) { done = true; });
        EXPECT_TRUE(testing_support::runUntil([&] { return done; }));
        return m;
    }
    std::size_t stored() {
        return ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugBox().size();
    }
    // The field of the row that says the label (its placeholder: "药品名称", "生产厂家").
    std::shared_ptr<plat::TextField> field(ALAddDrugViewController& editor,
                                           const std::string& label) {
        // The cast gives null when the tagged view is not a TextField; type() asserts on that.
        return std::dynamic_pointer_cast<plat::TextField>(
            viewInRowLabelled(*editor.tableView, label, ALAddDrugViewController::kFieldTag));
    }
    void type(ALAddDrugViewController& editor, const std::string& label, const std::string& text) {
        auto field = this->field(editor, label);
        ASSERT_TRUE(field);
        EXPECT_TRUE(tapView(*field));
        window->sendText(text);
    }
    void chooseDate(ALAddDrugViewController& editor, const std::string& row, plat::Date date) {
        ASSERT_TRUE(tapText(row));
        // The picker's date is set directly rather than scrolled to; "确定" then commits it to the
        // form, and texts() lists the screen's words if that button is missing.
        editor.datePicker->setDate(date);
        ASSERT_TRUE(tapText("确定")) << texts();
    }
    void fill(ALAddDrugViewController& editor, const std::string& name) {
        type(editor, "药品名称", name);
        type(editor, "生产厂家", "厂家");
        chooseDate(editor, "生产日期", at(2026, 1, 1, 15));
        chooseDate(editor, "有效日期", at(2027, 1, 1, 9));
    }
};

class ReminderEditorTest : public RecordsTest {
  protected:
    std::shared_ptr<ALDrugAlertViewController> openList() {
        EXPECT_TRUE(tapText("服药提醒"));
        return top<ALDrugAlertViewController>();
    }
    std::shared_ptr<ALAddAlertViewController> openNew() {
        openList();
        EXPECT_TRUE(tapText("添加提醒"));
        return top<ALAddAlertViewController>();
    }
    void typeMessage(ALAddAlertViewController& editor, const std::string& text) {
        auto field = std::dynamic_pointer_cast<plat::TextField>(viewInRowLabelled(
            *editor.tableView, "自定义添加提醒内容", ALAddAlertViewController::kFieldTag));
        ASSERT_TRUE(field);
        // Cleared first so the typed text replaces a stored message instead of being appended to
        // it, as the edit tests need.
        field->setText("");
        EXPECT_TRUE(tapView(*field));
        window->sendText(text);
    }
    void chooseDate(ALAddAlertViewController& editor, const std::string& row, plat::Date date) {
        ASSERT_TRUE(tapText(row));
        editor.datePicker->setDate(date);
        ASSERT_TRUE(tapText("确定")) << texts();
    }
    void addTime(ALAddAlertViewController& editor, int hour, int minute) {
        ASSERT_TRUE(tapText("每日服药时间"));
        // The row index is the value: component 0 holds hours and component 1 minutes, so
        // addTime(8, 0) selects rows 8 and 0 and yields "08:00".
        editor.timePicker->selectRow(hour, 0, false);
        editor.timePicker->selectRow(minute, 1, false);
        ASSERT_TRUE(tapText("确定")) << texts();
    }
    void save() {
        // Success is the editor being popped, one level below the depth before the tap; a refused
        // save leaves the depth as it was and settleUntil's wait fails at its limit.
        std::size_t before = depth();
        ASSERT_TRUE(tapText("保存"));
        settleUntil([&] { return depth() == before - 1; });
    }
    std::vector<plat::LocalNotification> scheduled() {
        return plat::LocalNotificationCenter::shared().scheduledLocalNotifications();
    }
    std::vector<std::shared_ptr<ALDrugAlertModel>> stored() {
        return ALModuleDataHelper::sharedALModuleDataHelper().queryAllDrugAlert();
    }
    // A reminder made through the editor: today to the day after tomorrow.
    void makeReminder(const std::string& text, std::vector<std::pair<int, int>> times) {
        auto editor = top<ALAddAlertViewController>();
        // An editor already on top, as openNew leaves it, is reused; otherwise the list must be
        // showing so that "添加提醒" can be tapped.
        if (!editor) {
            ASSERT_TRUE(tapText("添加提醒"));
            editor = top<ALAddAlertViewController>();
        }
        ASSERT_TRUE(editor);
        typeMessage(*editor, text);
        // Start 10 March 09:00 and end 12 March 00:00: with the fixture clock at 12:00 on the 10th
        // the span covers three days.
        chooseDate(*editor, "开始时间", at(2026, 3, 10, 9));
        chooseDate(*editor, "结束时间", at(2026, 3, 12));
        for (auto [h, m] : times) addTime(*editor, h, m);
        save();
    }
};

}  // namespace recordstest
