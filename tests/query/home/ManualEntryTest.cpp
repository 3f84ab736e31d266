// Manual code entry: the length rule, the field's limit and opening the detail screen.
#include <gtest/gtest.h>

#include <string>

#include "app/DrugCodeEntry.h"
#include "query/ALHandleSearchViewController.h"
#include "tests/query/home/HomeTestSupport.h"

using querytest::QueryTest;

namespace {

// The fixture pushes the manual-entry screen by name above the root and keeps it as manual. If the
// top screen is of another type, the cast fails and setup stops.
class ManualEntryTest : public QueryTest {
  protected:
    void SetUp() override {
        QueryTest::SetUp();
        if (HasFatalFailure()) return;
        root->pushViewControllerWithName("ALHandleSearchViewController", {});
        manual =
            std::dynamic_pointer_cast<ALHandleSearchViewController>(nav->viewControllers().back());
        ASSERT_TRUE(manual);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        manual.reset();
        QueryTest::TearDown();
    }
    // The field is emptied before each tap-and-type, so typed text never adds to what an earlier
    // case left.
    void type(const std::string& text) {
        manual->inputField->setText("");
        ASSERT_TRUE(tapView(*manual->inputField));
        ASSERT_TRUE(window->sendText(text));
    }
    std::shared_ptr<ALHandleSearchViewController> manual;
};

}  // namespace

TEST_F(ManualEntryTest, LayoutTitleAndButton) {
    EXPECT_EQ(manual->title(), "手动输入");
    EXPECT_FALSE(manual->backButton()->isHidden());
    EXPECT_EQ(manual->eventButton()->currentTitle(), "查询");
    EXPECT_EQ(manual->inputField->frame(), plat::Rect(12, 0, 320 - 24, 45));
    EXPECT_EQ(manual->inputField->placeholder(), "请输入条形码数字");
    EXPECT_FALSE(manual->inputField->isEditing());
}

TEST_F(ManualEntryTest, OnlyThirteenOrTwentyCharactersOpenTheDetail) {
    // Lengths 12, 14, 19 and 0 each miss the 13-or-20 rule. For each, the toast shows, manual
    // stays on top and the keyboard closes.
    for (const std::string text : {"123456789012", "12345678901234", "1234567890123456789", ""}) {
        SCOPED_TRACE("length " + std::to_string(text.size()));
        // The empty case is not tapped, so the field is not editing when 查询 is tapped.
        if (text.empty())
            manual->inputField->setText("");
        else
            type(text);
        ASSERT_TRUE(tapText("查询"));
        EXPECT_TRUE(find(drug_code_entry::kWrongLengthMessage));
        EXPECT_EQ(nav->viewControllers().back(), manual);
        EXPECT_FALSE(manual->inputField->isEditing());
        // Letting 1.7 seconds pass removes this case's toast before the next case looks for it.
        passTime(1.7);
    }
    // A 21st character is refused by the field.
    type("12345678901234567890");
    // This holds if sending fails or if the text stays at 20 or fewer characters.
    EXPECT_FALSE(window->sendText("1") && manual->inputField->text().size() > 20);
    EXPECT_EQ(manual->inputField->text(), "12345678901234567890");
    // A single character over the limit is dropped without the too-long message, unlike the paste
    // in the next test.
    EXPECT_FALSE(find("内容过长，最多可输入20个字符"));
    ASSERT_TRUE(tapText("查询"));
    auto detail =
        std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "12345678901234567890");
    EXPECT_EQ(detail->operType, "1");
    ASSERT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));

    // Back on the entry screen the text is still there and can be queried again.
    nav->popViewControllerAnimated(false);
    settle(0.1);
    EXPECT_EQ(manual->inputField->text(), "12345678901234567890");
    type("ABCDEFGHIJKLM");
    ASSERT_TRUE(tapText("查询"));
    detail = std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "ABCDEFGHIJKLM");
    ASSERT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
}

TEST_F(ManualEntryTest, APasteTooLongForTheFieldIsRefusedAndSaysWhy) {
    type("123456789012345");
    // 15 typed plus 6 pasted makes 21, which is over 20, so the whole paste is refused and the
    // field keeps its 15 characters.
    ASSERT_TRUE(window->sendText("123456"));  // a paste: 21 in all
    EXPECT_EQ(manual->inputField->text(), "123456789012345");
    EXPECT_TRUE(shows("内容过长，最多可输入20个字符"));
    EXPECT_FALSE(manual->inputField->isEditing());  // the field's rule closes the keyboard
    // A paste that fits is taken.
    ASSERT_TRUE(tapView(*manual->inputField));
    // 15 plus 5 makes exactly 20, which the field takes. The tap above is needed because the
    // refusal ended editing.
    ASSERT_TRUE(window->sendText("12345"));
    EXPECT_EQ(manual->inputField->text(), "12345678901234512345");
}
