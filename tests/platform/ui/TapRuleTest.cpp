// The window fixtures' one tap rule: a tap counts only when the text is found and the touch lands
// on its view (or the ancestor that takes its touches); a covered, hidden or missing view fails
// with a message naming the text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace plat;

namespace {

class TapRuleTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        button = std::make_shared<Button>(Rect(20, 100, 120, 44));
        button->setTitle("确定", ControlState::Normal);
        button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++presses; });
        window->addSubview(button);
    }
    std::shared_ptr<Button> button;
    int presses = 0;
};

TEST_F(TapRuleTest, TheTitleOfAButtonThatTakesTheTouchIsTapped) {
    EXPECT_TRUE(tapText("确定"));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(tapView(*button));
    EXPECT_EQ(presses, 2);
}

struct Blocked {
    const char* name;
    void (*arrange)(Window& window, Button& button);
    const char* says;  // part of the failure message
};

TEST_F(TapRuleTest, ACoveredHiddenOrMissingTextFailsNamingIt) {
    const Blocked cases[] = {
        {"covered by a view in front",
         [](Window& w, Button&) { w.addSubview(std::make_shared<View>(Rect(0, 80, 320, 100))); },
         "lands on another view"},
        {"hidden", [](Window&, Button& b) { b.setHidden(true); }, "no view shows"},
        {"taking no touches", [](Window&, Button& b) { b.setUserInteractionEnabled(false); },
         "lands on another view"},
        {"gone", [](Window&, Button& b) { b.removeFromSuperview(); }, "no view shows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeWindow();
        window->addSubview(button);
        button->setHidden(false);
        button->setUserInteractionEnabled(true);
        c.arrange(*window, *button);
        const auto result = tapText("确定");
        EXPECT_FALSE(result);
        EXPECT_NE(std::string(result.message()).find("确定"), std::string::npos)
            << result.message();
        EXPECT_NE(std::string(result.message()).find(c.says), std::string::npos)
            << result.message();
        EXPECT_EQ(presses, 0);
    }
}

}  // namespace
