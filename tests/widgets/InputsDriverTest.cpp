// The driver reaches the text inputs as a person would: tap the field (by its placeholder), type,
// paste over the limit, press Return, tap the keyboard's bar.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/ui/KeyboardManager.h"
#include "widgets/ZXTextField.h"
#include "widgets/ZXTextView.h"

using namespace plat;

namespace {
// Fixture with a 20-character barcode field near the top and a 200-character feedback view at
// y=420. The driver's standard steps find the field by its placeholder and the view by its
// accessibility label.
class InputsDriverTest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        widgettest::WidgetTest::SetUp();
        field = std::make_shared<ZXTextField>(Rect(12, 80, 296, 45));
        field->setPlaceholder("请输入条形码数字");
        field->setLargeTextLength(20);
        window->addSubview(field);
        feedback = std::make_shared<ZXTextView>(Rect(12, 420, 296, 120));
        feedback->setAccessibilityLabel("意见");
        feedback->setLargeTextLength(200);
        window->addSubview(feedback);
        driver = std::make_unique<ScriptDriver>(*window);
        driver->registerStandardSteps();
    }
    void TearDown() override {
        // The driver was built on *window, so it is dropped before the base tear-down.
        driver.reset();
        widgettest::WidgetTest::TearDown();
    }
    // Returns the script's status: the tests expect 0 when every step passes and 1 when a step
    // fails.
    int run(const std::string& script) { return driver->runScript(script, "inputs"); }

    std::shared_ptr<ZXTextField> field;
    std::shared_ptr<ZXTextView> feedback;
    std::unique_ptr<ScriptDriver> driver;
};
}  // namespace

TEST_F(InputsDriverTest, TypeKeyAndPasteGoThroughTheField) {
    // 12 plus 8 digits fill the limit of 20. Backspace takes it to 19, and the last "1" brings it
    // back to 20. A wait with 0 checks that the text is shown straight away.
    ASSERT_EQ(run("tap \"请输入条形码数字\"\n"
                  "type \"810001012503\"\n"
                  "type \"12000011\"\n"
                  "key backspace\n"
                  "type \"1\"\n"
                  "wait \"81000101250312000011\" 0\n"),
              0)
        << driver->lastError();
    EXPECT_TRUE(field->isFirstResponder());
    // A 2-character paste over the limit: refused whole, the keyboard goes.
    ASSERT_EQ(run("type \"22\"\n"), 0) << driver->lastError();
    EXPECT_EQ(field->text(), "81000101250312000011");
    EXPECT_FALSE(KeyboardManager::shared().isKeyboardVisible());
    // With nothing editing, typing fails as the driver documents.
    EXPECT_EQ(run("type \"3\"\n"), 1);
}

TEST_F(InputsDriverTest, ReturnAndTheKeyboardBar) {
    // Return in the single-line field ends editing.
    ASSERT_EQ(run("tap \"请输入条形码数字\"\n"
                  "type \"6901234000016\"\n"
                  "key return\n"),
              0)
        << driver->lastError();
    EXPECT_FALSE(field->isFirstResponder());
    // With text in the field its placeholder is hidden, so the tap finds it by its text. The
    // keyboard bar's next-item button moves editing to the feedback view, where Return inserts a
    // newline instead of ending editing.
    ASSERT_EQ(run("tap \"6901234000016\"\n"
                  "tap \"下一项\"\n"
                  "type \"很好用\"\n"
                  "key return\n"
                  "type \"谢谢\"\n"),
              0)
        << driver->lastError();
    EXPECT_EQ(feedback->text(), "很好用\n谢谢");
    // The window's first subview has been shifted, so the feedback view's top in window
    // coordinates stays above 568 while the keyboard is up.
    EXPECT_LT(window->subviews().front()->y() + feedback->y(), 568);
    // The bar's done button ends all editing: nothing is first responder and the keyboard is
    // hidden.
    ASSERT_EQ(run("tap \"完成\"\n"), 0) << driver->lastError();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(KeyboardManager::shared().isKeyboardVisible());
}
