// The frame: navigation bar view, base screen and the tab frame as the app launches it.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/CNavigationView.h"
#include "app/JK_BaseViewController.h"
#include "app/JK_HomeTabBarController.h"
#include "app/JK_NavigationController.h"
#include "app/JK_TabBarItem.h"
#include "platform/core/Assert.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/StatusBar.h"
#include "style/Palette.h"

namespace {

// Buttons start at the origin, so every frame checked below is one the bar itself gave them.
std::shared_ptr<plat::Button> button(double w, double h) {
    return std::make_shared<plat::Button>(plat::Rect(0, 0, w, h));
}

class NavigationViewTest : public apptest::AppTest {};

// A 320 x 64 frame is a 20-point status strip over a 44-point bar; the action button sits 5 points
// from the right edge, 320 - 5 - 60 = 255, and the half-point rule at 64 - 0.5 = 63.5.
TEST_F(NavigationViewTest, BaseScreenBarLayout) {
    auto back = button(60, 44), action = button(60, 44);
    CNavigationView bar(plat::Rect(0, 0, 320, 64), " ", plat::Font::systemFont(18),
                        plat::Color::rgb(51, 51, 51), std::nullopt, back, {action},
                        palette::lightBackground, nullptr);
    EXPECT_EQ(bar.statusHeight, 20);
    EXPECT_EQ(bar.navHeight, 44);
    ASSERT_TRUE(bar.statusBarView);
    EXPECT_EQ(bar.statusBarView->frame(), plat::Rect(0, 0, 320, 20));
    EXPECT_EQ(bar.statusBarView->backgroundColor(), palette::lightBackground);
    EXPECT_EQ(back->frame(), plat::Rect(5, 20, 60, 44));
    EXPECT_EQ(action->frame(), plat::Rect(255, 20, 60, 44));
    ASSERT_TRUE(bar.bottomRule());
    EXPECT_EQ(bar.bottomRule()->frame(), plat::Rect(0, 63.5, 320, 0.5));
    EXPECT_EQ(bar.bottomRule()->backgroundColor(), plat::Color::black(0.5));
    EXPECT_EQ(plat::StatusBar::shared().style(), plat::StatusBarStyle::Default);
}

TEST_F(NavigationViewTest, WithoutStripTheBarTakesTheWholeHeight) {
    // The false before the last argument drops the status strip, so the whole 44 points are bar.
    CNavigationView bar(plat::Rect(0, 0, 320, 44), "标题", plat::Font::systemFont(18),
                        plat::Color::black(), std::nullopt, button(60, 30), {},
                        plat::Color::white(), false, nullptr);
    EXPECT_EQ(bar.statusHeight, 0);
    EXPECT_EQ(bar.navHeight, 44);
    EXPECT_FALSE(bar.statusBarView);
    // A 30-point button is centred in the 44-point bar: (44 - 30) / 2 = 7.
    EXPECT_EQ(bar.backBtn->frame(), plat::Rect(5, 7, 60, 30));
}

TEST_F(NavigationViewTest, ActionButtonsRightToLeftAndReplaced) {
    auto a = button(60, 44), b = button(40, 30);
    CNavigationView bar(plat::Rect(0, 0, 320, 64), " ", plat::Font::systemFont(18),
                        plat::Color::black(), std::nullopt, nullptr, {a, b}, plat::Color::white(),
                        nullptr);
    // The first action button takes the right edge at 255; the next goes left of it with a 5-point
    // gap, 255 - 5 - 40 = 210, and is centred below the strip at 20 + (44 - 30) / 2 = 27.
    EXPECT_EQ(a->x(), 255);
    EXPECT_EQ(b->x(), 210);
    EXPECT_EQ(b->y(), 20 + 7);
    auto c = button(50, 44);
    // setActionBtns takes the old buttons off the bar before laying out the new ones: 50 wide
    // gives 320 - 5 - 50 = 265.
    bar.setActionBtns({c});
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(c->superview(), &bar);
    EXPECT_EQ(c->x(), 265);
    // An empty list leaves no action button on the bar.
    bar.setActionBtns({});
    EXPECT_EQ(c->superview(), nullptr);
}

TEST_F(NavigationViewTest, SetTitleRecentresTheSameLabel) {
    CNavigationView bar(plat::Rect(0, 0, 320, 64), "药", plat::Font::systemFont(18),
                        plat::Color::black(), std::nullopt, nullptr, {}, plat::Color::white(),
                        nullptr);
    auto label = bar.titleLabel;
    ASSERT_TRUE(label);
    const double w1 = label->width();
    // Given at creation, the 5-point gap of the (absent) image shifts it 2.5 points right.
    EXPECT_DOUBLE_EQ(label->x(), (320 - w1) / 2 + 2.5);
    // setTitle reuses the label, resizes it to the new text and centres it on the bar: x 160, y 20
    // + 22, the middle of the 44 points under the strip, without the 2.5-point shift.
    bar.setTitle("药品信息查询结果");
    EXPECT_EQ(bar.titleLabel, label);
    EXPECT_GT(label->width(), w1);
    EXPECT_DOUBLE_EQ(label->center().x, 160);
    EXPECT_DOUBLE_EQ(label->center().y, 20 + 22);
    EXPECT_EQ(label->text(), "药品信息查询结果");

    // Without a title at creation there is no label, and setTitle does nothing.
    CNavigationView empty(plat::Rect(0, 0, 320, 64), "", plat::Font::systemFont(18),
                          plat::Color::black(), std::nullopt, nullptr, {}, plat::Color::white(),
                          nullptr);
    // With an empty title at creation no label exists, and setTitle creates none.
    empty.setTitle("x");
    EXPECT_FALSE(empty.titleLabel);
}

TEST_F(NavigationViewTest, TitleImageIsScaledToTheBar) {
    // Title images come from the bundle by name; icon_back is 12 x 20 points, so on a 44-point
    // bar it is drawn 24 x 40, 2 points below the strip.
    CNavigationView bar(plat::Rect(0, 0, 320, 64), "", plat::Font::systemFont(18),
                        plat::Color::black(), std::string("icon_back"), nullptr, {},
                        plat::Color::white(), nullptr);
    auto iv = bar.titleImageView();
    ASSERT_TRUE(iv);
    EXPECT_DOUBLE_EQ(iv->height(), 40);
    EXPECT_DOUBLE_EQ(iv->width(), 12.0 * 40 / 20);
    EXPECT_DOUBLE_EQ(iv->y(), 22);
    // 12 x 20 scaled to a height of 40 is 24 wide, centred at (320 - 24) / 2 = 148.
    EXPECT_DOUBLE_EQ(iv->x(), (320 - 24) / 2.0);
}

// ---- Base screen ---------------------------------------------------------------------------

class TestScreen : public JK_BaseViewController {
  public:
    // Counts calls made when the bar's action button is tapped.
    void navEventActionHandler() override { ++actions; }
    int actions = 0;
};

class BaseScreenTest : public apptest::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Registered under "TestScreen" so pushViewControllerWithName can create it by that name.
        plat::ScreenRegistry::shared().registerScreenClass<TestScreen>("TestScreen");
        root = std::make_shared<TestScreen>();
        nav = std::make_shared<JK_NavigationController>(root);
        makeWindow();
        window->setRootViewController(nav);
        // Lays out once so the bar and buttons have frames before each test reads them.
        window->layoutIfNeeded();
    }
    std::shared_ptr<TestScreen> root;
    std::shared_ptr<JK_NavigationController> nav;
};

TEST_F(BaseScreenTest, BackButtonHiddenOnTheFirstScreenShownWhenPushed) {
    // On the first screen the platform bar is hidden and so is this screen's own back button.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(root->backButton()->isHidden());
    EXPECT_TRUE(root->isNavBackItemHidden());
    EXPECT_FALSE(find(" 返回"));

    std::shared_ptr<plat::ViewController> pushed;
    // The callback runs before the new screen loads or is pushed, which is why the stack still
    // holds only the root inside it.
    root->pushViewControllerWithName("TestScreen", [&](plat::ViewController& s) {
        EXPECT_FALSE(s.isViewLoaded());  // configured before it loads and is pushed
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        s.setTitle("被推入");
        pushed = s.shared_from_this();
    });
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto* screen = dynamic_cast<TestScreen*>(nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->backButton()->isHidden());
    ASSERT_TRUE(find(" 返回"));
    // A title set before the view loaded reaches only the platform title.
    EXPECT_EQ(screen->title(), "被推入");
    // The bar's label keeps the " " it was created with.
    EXPECT_EQ(screen->navView->titleLabel->text(), " ");

    ASSERT_TRUE(tapText(" 返回"));
    // Drains the run loop so the pop has completed before the stack is counted.
    plat::RunLoop::main().drain();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(root->backButton()->isHidden());

    // An unknown class name is a typo in the code: it stops where asserts check, naming the call
    // and the name; elsewhere it pushes nothing.
    if (plat::kAssertsEnabled) {
        // The threadsafe style reruns the test from the start in the child process, rather than
        // forking the current one.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(root->pushViewControllerWithName("NoSuchScreen", {}),
                     "JK_BaseViewController::pushViewControllerWithName: no screen "
                     "\"NoSuchScreen\" is registered");
    } else {
        root->pushViewControllerWithName("NoSuchScreen", {});
    }
    // Either way the bad name leaves the stack as it was.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A screen class the opener knows opens through the registry under its class name and is
// configured as itself; a stand-in of another class registered under that name opens
// unconfigured.
class TypedScreen : public JK_BaseViewController {
  public:
    bool configured = false;
};

TEST_F(BaseScreenTest, PushScreenOpensTheRegisteredScreenConfiguredAsItsClass) {
    auto& screens = plat::ScreenRegistry::shared();
    // Without a name the class registers under its own class name, the one pushScreen<TypedScreen>
    // looks up.
    screens.registerScreenClass<TypedScreen>();
    root->pushScreen<TypedScreen>([](TypedScreen& s) {
        EXPECT_FALSE(s.isViewLoaded());
        s.configured = true;
    });
    auto* typed = dynamic_cast<TypedScreen*>(nav->topViewController());
    ASSERT_TRUE(typed);
    EXPECT_TRUE(typed->configured);

    // Registers TestScreen under TypedScreen's class name; the created screen does not cast to
    // TypedScreen, so the callback is skipped, but the screen is still pushed, making three: root,
    // typed, test.
    screens.registerScreenClass<TestScreen>(plat::ViewController::classNameOf(typeid(TypedScreen)));
    bool called = false;
    root->pushScreen<TypedScreen>([&](TypedScreen&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_TRUE(dynamic_cast<TestScreen*>(nav->topViewController()));
}

TEST_F(BaseScreenTest, BarLooksAndBackButtonContent) {
    auto& back = *root->backButton();
    EXPECT_EQ(back.frame(), plat::Rect(5, 20, 60, 44));
    EXPECT_EQ(back.titleForState(plat::ControlState::Normal), " 返回");
    EXPECT_TRUE(back.imageForState(plat::ControlState::Normal));
    EXPECT_EQ(back.titleColorForState(plat::ControlState::Normal), palette::accent);
    EXPECT_EQ(back.titleColorForState(plat::ControlState::Highlighted), palette::accent);
    EXPECT_EQ(back.titleLabel().font(), plat::Font::boldSystemFont(14));
    EXPECT_EQ(root->view()->backgroundColor(), palette::lightBackground);
    EXPECT_EQ(root->navView->frame(), plat::Rect(0, 0, 320, 64));
    EXPECT_EQ(root->navView->titleLabel->font(), plat::Font::systemFont(18));
    EXPECT_EQ(root->navView->titleLabel->textColor(), plat::Color::rgb(51, 51, 51));
    // 20 points of strip plus a 44-point bar.
    EXPECT_EQ(root->navHeight(), 64);
    root->setTitle("药品信息");
    EXPECT_TRUE(find("药品信息"));
    // After setTitle the label is recentred on the 320-point width.
    EXPECT_DOUBLE_EQ(root->navView->titleLabel->center().x, 160);
}

TEST_F(BaseScreenTest, ActionButtonByTitle) {
    // The action button exists from the start, hidden, in the same place as in the bar test: 320 -
    // 5 - 60 = 255.
    auto& btn = *root->eventButton();
    EXPECT_TRUE(btn.isHidden());
    EXPECT_EQ(btn.frame(), plat::Rect(255, 20, 60, 44));
    root->setNavEventBtnTitle(std::string("保存"));
    EXPECT_FALSE(btn.isHidden());
    ASSERT_TRUE(find("保存"));
    ASSERT_TRUE(tapText("保存"));
    EXPECT_EQ(root->actions, 1);
    // An empty title hides the button but keeps the old title on it; nullopt hides it too, so the
    // title can no longer be found.
    root->setNavEventBtnTitle(std::string());
    EXPECT_TRUE(btn.isHidden());
    EXPECT_EQ(btn.titleForState(plat::ControlState::Normal), "保存");  // kept while hidden
    root->setNavEventBtnTitle(std::string("编辑"));
    EXPECT_TRUE(find("编辑"));
    root->setNavEventBtnTitle(std::nullopt);
    EXPECT_FALSE(find("编辑"));
    // Hides the screen's own bar view.
    root->setIsNavHidden(true);
    EXPECT_TRUE(root->navView->isHidden());
}

TEST_F(BaseScreenTest, ContentViewFillsTheScreenBelowTheBar) {
    ASSERT_TRUE(root->contentView);
    // On a 568-point screen the content view starts below the 64-point bar and is 568 - 64 = 504
    // tall, so it reaches the window's bottom.
    EXPECT_EQ(root->contentView->frame(), plat::Rect(0, 64, 320, 504));
    EXPECT_EQ(root->contentView->superview(), root->view().get());
    EXPECT_TRUE(root->contentView->backgroundColor().isClear());
    EXPECT_EQ(root->contentView->frameInWindow().maxY(), window->height());
}

TEST_F(BaseScreenTest, HostingASecondPageViewRemovesTheFirst) {
    auto first = std::make_shared<plat::WebPageViewController>();
    auto second = std::make_shared<plat::WebPageViewController>();
    // The hosted page's view is added to the content view and fills its bounds.
    root->setWebCtro(first);
    EXPECT_EQ(first->view()->superview(), root->contentView.get());
    EXPECT_EQ(first->view()->frame(), root->contentView->bounds());
    // Setting a second page takes the first one's view out of the content view.
    root->setWebCtro(second);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->superview(), root->contentView.get());
    EXPECT_EQ(root->webCtro(), second);
    // Its web view fills the content view and loads the address it is given.
    EXPECT_EQ(second->webView().frameInWindow(), root->contentView->frameInWindow());
    second->setURL("about:blank");
    EXPECT_EQ(second->url(), "about:blank");
}

// ---- Tab frame -----------------------------------------------------------------------------

class TabFrameTest : public apptest::AppTest {
  protected:
    // The window's root is a navigation controller whose first screen is the tab controller; the
    // reference dynamic_cast throws std::bad_cast if it is not.
    JK_HomeTabBarController& tabs() {
        auto nav = std::dynamic_pointer_cast<JK_NavigationController>(window->rootViewController());
        return dynamic_cast<JK_HomeTabBarController&>(*nav->viewControllers().front());
    }
};

TEST_F(TabFrameTest, TabZeroSelectedAtLaunchInTheSelectedLook) {
    launch();
    auto nav = std::dynamic_pointer_cast<JK_NavigationController>(window->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    auto& t = tabs();
    // The platform tab bar stays hidden; the tabs are the app's own buttons in myView.
    EXPECT_TRUE(t.tabBar().isHidden());
    EXPECT_EQ(t.selectedIndex(), 0);
    ASSERT_EQ(t.items.size(), 4u);
    EXPECT_EQ(t.viewControllers()[0]->className(), "PlaceholderViewController");
    EXPECT_TRUE(find("TLHomeViewController"));

    const char* titles[] = {"主页", "管家服务", "附近药店", "更多"};
    const char* normal[] = {"icon_home", "icon_service", "icon_weizhi", "icon_more_tab"};
    // Selected names do not all follow the normal name: tab 2 pairs icon_weizhi with
    // icon_weizi_active.
    const char* selected[] = {"icon_home_active", "icon_service_active", "icon_weizi_active",
                              "icon_more_active_tab"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto& item = dynamic_cast<JK_TabBarItem&>(*t.items[i]);
        EXPECT_EQ(item.tag(), std::int64_t(i));
        EXPECT_EQ(item.titleForState(plat::ControlState::Normal), titles[i]);
        EXPECT_EQ(item.isSelected(), i == 0);
        auto n = plat::Image::named(normal[i]), s = plat::Image::named(selected[i]);
        ASSERT_TRUE(n && s) << normal[i] << " / " << selected[i];
        EXPECT_EQ(item.imageForState(plat::ControlState::Normal), n);
        EXPECT_EQ(item.imageForState(plat::ControlState::Selected), s);
        // Only tab 0 shows the selected image and the accent title colour at launch.
        EXPECT_EQ(item.currentImage(), i == 0 ? s : n);
        EXPECT_EQ(item.currentTitleColor(), i == 0 ? palette::accent : palette::bodyText);
        EXPECT_EQ(item.titleLabel().font(), plat::Font::systemFont(9));
        EXPECT_EQ(item.backgroundColor(), plat::Color::white());
    }
}

TEST_F(TabFrameTest, EightyPointButtonsOnA320PointBar) {
    launch();
    auto& t = tabs();
    ASSERT_TRUE(t.myView);
    // 49 points at the bottom of a 568-point screen: y = 519; four tabs share 320 points, 80 each.
    EXPECT_EQ(t.myView->frame(), plat::Rect(0, 568 - 49, 320, 49));
    EXPECT_EQ(t.myView->backgroundColor(), plat::Color::white(0.8));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(t.items[i]->frame(), plat::Rect(80.0 * double(i), 0, 80, 49));
    ASSERT_TRUE(t.myView->topRule());
    EXPECT_EQ(t.myView->topRule()->frame(), plat::Rect(0, 0, 320, 0.5));
    // Image in the 30-point box, title under it.
    auto& item = dynamic_cast<JK_TabBarItem&>(*t.items[1]);
    window->layoutIfNeeded();
    // The insets leave the image a box 80 - 25 - 25 = 30 wide and 49 - 5 - 16 = 28 tall; the title
    // starts 35 points down.
    EXPECT_EQ(item.imageEdgeInsets(), (plat::EdgeInsets{5, 25, 16, 25}));
    EXPECT_EQ(item.titleEdgeInsets(), (plat::EdgeInsets{35, -30, 2, 0}));
    const plat::Rect img = item.imageView().frame();
    EXPECT_GE(img.x(), 25);
    EXPECT_LE(img.maxX(), 55);
    EXPECT_GE(img.y(), 5);
    EXPECT_LE(img.maxY(), 49 - 16);
    EXPECT_GE(item.titleLabel().frame().y(), 35);
    // Image and title sit on the button's centre line, whatever their widths.
    for (const auto& button : t.items) {
        auto& tab = dynamic_cast<JK_TabBarItem&>(*button);
        SCOPED_TRACE(tab.currentTitle());
        // 40 is the middle of an 80-point button, for every tab whatever its text.
        EXPECT_NEAR(tab.imageView().frame().center().x, 40, 0.01);
        EXPECT_NEAR(tab.titleLabel().frame().center().x, 40, 0.01);
        EXPECT_GT(tab.titleLabel().frame().width(), 0);
    }
}

TEST_F(TabFrameTest, TouchDownSwitchesEvenWhenTheFingerSlidesOff) {
    launch();
    auto& t = tabs();
    // Touch down on "更多" only: the tab changes before the finger lifts.
    const plat::Point more = t.items[3]->convertPoint(t.items[3]->bounds().center(), nullptr);
    window->sendTouch(plat::TouchPhase::Began, more);
    EXPECT_EQ(t.selectedIndex(), 3);
    // Sliding far off and lifting there leaves it switched.
    window->sendTouch(plat::TouchPhase::Moved, {160, 200});
    window->sendTouch(plat::TouchPhase::Ended, {160, 200});
    EXPECT_EQ(t.selectedIndex(), 3);
    EXPECT_TRUE(t.items[3]->isSelected());
    EXPECT_FALSE(t.items[0]->isSelected());
    EXPECT_FALSE(t.items[3]->isHighlighted());  // tab buttons never look pressed
    EXPECT_TRUE(find("ADPersonalInfoViewController"));
    EXPECT_FALSE(find("TLHomeViewController"));

    // The current tab again changes nothing; another tab switches.
    ASSERT_TRUE(tapView(*t.items[3]));
    EXPECT_EQ(t.selectedIndex(), 3);
    ASSERT_TRUE(tapText("附近药店"));
    EXPECT_EQ(t.selectedIndex(), 2);
    EXPECT_EQ(t.items[2]->currentImage(), plat::Image::named("icon_weizi_active"));
    EXPECT_TRUE(find("ALDrugStoreViewController"));
}

TEST_F(TabFrameTest, PushedScreensCoverTheTabBar) {
    launch();
    auto nav = std::dynamic_pointer_cast<JK_NavigationController>(window->rootViewController());
    // A screen pushed on the navigation controller above the tab controller hides the tab buttons
    // and shows a back button.
    nav->pushViewController(std::make_shared<JK_BaseViewController>(), true);
    EXPECT_FALSE(find("主页"));
    EXPECT_TRUE(find(" 返回"));
}

}  // namespace
