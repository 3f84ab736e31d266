/*
 * Tests the ViewTree helpers that find views by their text, dump a tree as JSON and list visible
 * texts, and a tap that pushes a screen on a NavigationController. A view counts as found only
 * when it shows in the window. Being hidden, having zero alpha, lying off screen or being clipped
 * by a scroll view each hide a match. When several views show the same text, the front-most one is
 * returned.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTree.h"
#include "tests/platform/TestColors.h"

using namespace plat;
using uitest::UiTest;

TEST_F(UiTest, FindsOnlyVisibleViewsShowingTheText) {
    auto page = std::make_shared<View>(Rect(0, 0, 320, 568));
    window->addSubview(page);
    auto label = std::make_shared<Label>(Rect(10, 100, 100, 20));
    label->setText("主页");
    page->addSubview(label);
    auto button = std::make_shared<Button>(Rect(10, 200, 100, 40));
    button->setTitle("主页", ControlState::Normal);
    page->addSubview(button);

    // The label and the button's title label both show 主页; the title label is drawn later, so it
    // wins.
    auto found = findViewWithText(*window, "主页");
    ASSERT_NE(found, nullptr);
    // Front-most: the button's title label, drawn after the plain label.
    EXPECT_TRUE(found->isDescendantOfView(button.get()));
    // The button itself matches too, through its title, so there are three matches.
    EXPECT_EQ(findViewsWithText(*window, "主页").size(), 3u);  // label, button, title label

    button->setHidden(true);
    EXPECT_EQ(findViewWithText(*window, "主页"), label);
    // Zero alpha on page hides every descendant, including the label.
    page->setAlpha(0);
    EXPECT_EQ(findViewWithText(*window, "主页"), nullptr);
    page->setAlpha(1);
    // x 400 is past the 320-point-wide window.
    label->setFrame(Rect(400, 100, 100, 20));  // off screen
    EXPECT_EQ(findViewWithText(*window, "主页"), nullptr);

    // Clipped away by a scroll view.
    auto scroller = std::make_shared<ScrollView>(Rect(0, 300, 320, 100));
    auto far = std::make_shared<Label>(Rect(0, 150, 100, 20));
    far->setText("更多");
    scroller->addSubview(far);
    page->addSubview(scroller);
    // far is at y 150 inside a 100-point-tall scroller, so it is clipped. After an offset of 100
    // its window y is 300 + 150 − 100 = 350.
    EXPECT_EQ(findViewWithText(*window, "更多"), nullptr);
    scroller->setContentSize({320, 300});
    scroller->setContentOffset({0, 100});
    EXPECT_EQ(findViewWithText(*window, "更多"), far);
    EXPECT_EQ(far->frameInWindow(), Rect(0, 350, 100, 20));
}

TEST_F(UiTest, DumpShowsClassFrameTextStateAndChildren) {
    auto button = std::make_shared<Button>(Rect(10, 20, 60, 44));
    button->setTitle("返回", ControlState::Normal);
    button->setSelected(true);
    button->setTag(5);
    window->addSubview(button);
    const auto j = dumpViewTree(*window);
    EXPECT_EQ(j["class"], "Window");
    const auto& kids = j["children"];
    // The button comes first and the overlay last, as the overlay is kept on top.
    ASSERT_EQ(kids.size(), 2u);  // the button, then the overlay on top
    const auto& b = kids[0];
    EXPECT_EQ(b["class"], "Button");
    EXPECT_EQ(b["frame"], nlohmann::json({10, 20, 60, 44}));
    EXPECT_EQ(b["text"], "返回");
    EXPECT_EQ(b["selected"], true);
    EXPECT_EQ(b["hidden"], false);
    EXPECT_EQ(b["tag"], 5);
    // The button holds a hidden ImageView and then the Label that carries its title.
    ASSERT_EQ(b["children"].size(), 2u);
    EXPECT_EQ(b["children"][0]["class"], "ImageView");
    EXPECT_EQ(b["children"][0]["hidden"], true);
    EXPECT_EQ(b["children"][1]["class"], "Label");
    EXPECT_EQ(b["children"][1]["text"], "返回");
    // The button's text and its title label's text are both listed.
    EXPECT_EQ(visibleTexts(*window), (std::vector<std::string>{"返回", "返回"}));
}

namespace {
// A screen with a button that opens another screen, as the app's screens do.
class ListScreen : public ViewController {
  public:
    std::function<void()> onOpen;
    // The action calls onOpen only when it has been set, so a screen whose onOpen is unset ignores
    // the tap.
    void viewDidLoad() override {
        auto open = std::make_shared<Button>(Rect(20, 100, 120, 44));
        open->setTitle("查询历史", ControlState::Normal);
        open->setTitleColor(test_colors::teal, ControlState::Normal);
        open->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
            if (onOpen) onOpen();
        });
        view()->addSubview(open);
    }
};
}  // namespace

TEST_F(UiTest, TappingAVisibleTextOpensAScreenAndTheOldOneStopsBeingFound) {
    auto list = std::make_shared<ListScreen>();
    auto nav = std::make_shared<NavigationController>(list);
    list->onOpen = [&] {
        auto detail = std::make_shared<ViewController>();
        detail->setTitle("详情");
        nav->pushViewController(detail, true);
    };
    window->setRootViewController(nav);
    auto target = findViewWithText(*window, "查询历史");
    ASSERT_NE(target, nullptr);
    // The tap lands at the centre of the found view's window frame and must succeed for the push
    // to follow.
    ASSERT_TRUE(window->tap(target->frameInWindow().center()));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // After the push the list's button is no longer found, and the new screen's title shows in the
    // navigation bar.
    EXPECT_EQ(findViewWithText(*window, "查询历史"), nullptr);
    EXPECT_NE(findViewWithText(*window, "详情"), nullptr);  // the platform bar's title
    nav->topViewController()->setTitle("药品详情");
    EXPECT_NE(findViewWithText(*window, "药品详情"), nullptr);
    nav->topViewController()->setTitle("详情");
    nav->setNavigationBarHidden(true);
    // With the bar hidden, the title is no longer found.
    EXPECT_EQ(findViewWithText(*window, "详情"), nullptr);
    // Popping brings the list screen and its button back.
    nav->popViewControllerAnimated(true);
    EXPECT_NE(findViewWithText(*window, "查询历史"), nullptr);
}
