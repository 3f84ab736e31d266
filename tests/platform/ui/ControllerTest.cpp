/*
 * Tests view controllers: lazy view loading, the order of appearance callbacks as navigation and
 * tab controllers change the visible screen, touch blocking during transitions, and looking up
 * screens by name in the screen registry. Screen1 appends a "name.event" entry to the global
 * g_calls on every load and appearance callback. Each test clears that list before the step under
 * test, so the expected vectors hold exactly the calls that step made. Registry tests add names to
 * the shared registry and remove them again before they end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarController.h"

using namespace plat;
using uitest::UiTest;

namespace {
// Shared by every Screen1, so the order across several screens shows in one list; SetUp clears it
// for each test.
std::vector<std::string> g_calls;

class Screen1 : public ViewController {
  public:
    explicit Screen1(std::string n) : name(std::move(n)) {}
    std::string name;
    int loads = 0;
    bool sawNavigation = false;
    // Size of the navigation stack at willAppear; it shows whether a screen was already on the
    // stack when it was told it would appear.
    std::size_t stackSizeAtWillAppear = 0;
    void viewDidLoad() override {
        ++loads;
        g_calls.push_back(name + ".load");
    }
    void viewWillAppear(bool) override {
        g_calls.push_back(name + ".willAppear");
        // Checked at willAppear, because a pushed screen must already know its navigation
        // controller at that point.
        sawNavigation = navigationController() != nullptr;
        if (auto* nav = navigationController())
            stackSizeAtWillAppear = nav->viewControllers().size();
    }
    void viewDidAppear(bool) override { g_calls.push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { g_calls.push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { g_calls.push_back(name + ".didDisappear"); }
};

std::shared_ptr<Screen1> screen(const std::string& n) {
    return std::make_shared<Screen1>(n);
}
}  // namespace

class ControllerTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(ControllerTest, ViewLoadsLazilyOnce) {
    auto a = screen("a");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_EQ(a->loads, 0);
    // The first view() call loads the view and runs viewDidLoad; the second must return the same
    // pointer without loading again.
    auto v = a->view();
    EXPECT_EQ(a->view(), v);
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(v->viewController(), a.get());
    // A freshly loaded view starts at the main screen's full bounds.
    EXPECT_EQ(v->frame(), Screen::mainScreen().bounds());
}

TEST_F(ControllerTest, PushAndPopMakeAppearanceCallsOnEveryAppearance) {
    auto root = screen("root");
    auto nav = std::make_shared<NavigationController>(root);
    // Setting the root loads and shows the stack's only screen at once, and that screen already
    // sees the navigation controller with a stack of one.
    window->setRootViewController(nav);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"root.load", "root.willAppear", "root.didAppear"}));
    EXPECT_TRUE(root->sawNavigation);
    EXPECT_EQ(root->stackSizeAtWillAppear, 1u);

    g_calls.clear();
    auto detail = screen("detail");
    nav->pushViewController(detail, true);
    // The old top hears willDisappear before the new screen even loads, and both did callbacks
    // come after both will callbacks, even for an animated push.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"root.willDisappear", "detail.load", "detail.willAppear",
                                        "root.didDisappear", "detail.didAppear"}));
    // Two: the detail is on the stack before it is told it will appear.
    EXPECT_EQ(detail->stackSizeAtWillAppear, 2u);
    EXPECT_EQ(nav->topViewController(), detail.get());
    EXPECT_EQ(detail->navigationController(), nav.get());
    EXPECT_EQ(detail->view()->window(), window.get());
    // Only the top screen's view is attached to the window; the covered root's view is detached
    // but stays loaded.
    EXPECT_EQ(root->view()->superview(), nullptr);  // only the top screen is in the tree

    nav->pushViewController(detail, true);  // already in the stack: nothing
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    g_calls.clear();
    auto popped = nav->popViewControllerAnimated(true);
    EXPECT_EQ(popped, detail);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"detail.willDisappear", "root.willAppear",
                                                 "detail.didDisappear", "root.didAppear"}));
    // The root reappears without viewDidLoad running again.
    EXPECT_EQ(root->loads, 1);
    // A popped screen loses its parent link.
    EXPECT_EQ(detail->parentViewController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);  // the root stays

    // Pop to root over several screens: only the old top and the root hear about it.
    nav->pushViewController(screen("b"), false);
    nav->pushViewController(screen("c"), false);
    g_calls.clear();
    // The stack is root, b, c: popToRoot returns b and c, and b was covered the whole time, so it
    // gets no callbacks.
    auto gone = nav->popToRootViewControllerAnimated(true);
    EXPECT_EQ(gone.size(), 2u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.willDisappear", "root.willAppear",
                                                 "c.didDisappear", "root.didAppear"}));
}

TEST_F(ControllerTest, ScreenPoppingItselfFromItsOwnButtonSurvivesTheCall) {
    auto nav = std::make_shared<NavigationController>(screen("root"));
    window->setRootViewController(nav);
    auto detail = screen("detail");
    auto button = std::make_shared<View>(Rect(0, 0, 50, 50));
    nav->pushViewController(detail, true);
    // With the test's own pointer gone, the navigation stack is the only owner of the detail
    // screen.
    std::weak_ptr<ViewController> weak = detail;
    detail.reset();
    // Only the stack holds it now; popping keeps it alive until the loop pass ends.
    nav->popViewControllerAnimated(true);
    // It is still alive right after the pop, because its release waits for the main run loop.
    EXPECT_FALSE(weak.expired());
    // Draining runs the pending work, which drops the last reference.
    RunLoop::main().drain();
    EXPECT_TRUE(weak.expired());
}

TEST_F(ControllerTest, TouchesAreIgnoredWhileAPushOrPopIsUnderWay) {
    auto nav = std::make_shared<NavigationController>(screen("root"));
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    const Point p(160, 300);
    struct Case {
        const char* name;
        std::function<void()> move;
        bool ignores;
    };
    // The cases run in order on one stack, and each pop undoes the push before it, so the stack
    // goes from one screen to two and back, twice.
    const std::vector<Case> cases = {
        {"animated push", [&] { nav->pushViewController(screen("a"), true); }, true},
        {"animated pop", [&] { nav->popViewControllerAnimated(true); }, true},
        {"push without animation", [&] { nav->pushViewController(screen("b"), false); }, false},
        {"pop without animation", [&] { nav->popViewControllerAnimated(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.move();
        window->layoutIfNeeded();
        // 0.03 seconds in, an animated transition is still under way and the tap must be refused;
        // an unanimated move has no transition, so the tap goes through.
        Clock::advance(0.03);
        EXPECT_EQ(window->tap(p), !c.ignores);
        // An ignored touch leaves no sequence half under way.
        EXPECT_FALSE(window->isTracking());
        // Once the full transition time has passed, touches are taken again, so every case ends
        // with a working tap.
        Clock::advance(NavigationController::kTransitionSeconds);
        EXPECT_TRUE(window->tap(p));
    }
}

TEST_F(ControllerTest, NavigationBarAndToolbarFlags) {
    auto nav = std::make_shared<NavigationController>(screen("root"));
    // Loading the view creates the bars, so their flags and frames can be read.
    nav->view();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->isToolbarHidden());
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(nav->navigationBar().isHidden());
    // The hidden bar keeps its frame: the full 320 width, just under the 20-point status bar, 44
    // high.
    EXPECT_EQ(nav->navigationBar().frame(), Rect(0, 20, 320, 44));
    nav->setToolbarHidden(false);
    EXPECT_FALSE(nav->toolbar().isHidden());
}

namespace {
// A tab controller that builds its three tabs in viewDidLoad through the overridden
// setViewControllers, so setCalls counts how often the list was set.
class Tabs : public TabBarController {
  public:
    int setCalls = 0;
    void viewDidLoad() override {
        tabBar().setHidden(true);
        setViewControllers({screen("t0"), screen("t1"), screen("t2")});
    }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> list,
                            bool animated = false) override {
        ++setCalls;
        TabBarController::setViewControllers(std::move(list), animated);
    }
};
}  // namespace

TEST_F(ControllerTest, TabsSwitchKeepScreensAliveAndForwardAppearanceToTheSelectedOne) {
    auto tabs = std::make_shared<Tabs>();
    auto nav = std::make_shared<NavigationController>(tabs);
    window->setRootViewController(nav);
    // One call: viewDidLoad ran once, when the window took the navigation controller.
    EXPECT_EQ(tabs->setCalls, 1);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Only the selected tab, t0, loads and appears; t1 and t2 stay unloaded.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t0.load", "t0.willAppear", "t0.didAppear"}));
    // The hidden platform bar still has its frame: full width along the bottom, 49 high.
    EXPECT_TRUE(tabs->tabBar().isHidden());
    EXPECT_EQ(tabs->tabBar().frame(), Rect(0, 568 - 49, 320, 49));

    auto* t0 = static_cast<Screen1*>(tabs->viewControllers()[0].get());
    auto* t1 = static_cast<Screen1*>(tabs->viewControllers()[1].get());
    // t1 is still unloaded here, yet it already reports both of its containers.
    EXPECT_EQ(t1->navigationController(), nav.get());
    EXPECT_EQ(t1->tabBarController(), tabs.get());
    // One: the stack holds only the tabs controller, and the tab inside it does not add an entry.
    EXPECT_EQ(t0->stackSizeAtWillAppear, 1u);

    g_calls.clear();
    tabs->setSelectedIndex(1);
    // A tab switch gives the same interleaved order as a push, and t1 loads on its first
    // selection.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t0.willDisappear", "t1.load", "t1.willAppear",
                                                 "t0.didDisappear", "t1.didAppear"}));
    // The deselected tab's view leaves the tree.
    EXPECT_EQ(t0->view()->superview(), nullptr);
    g_calls.clear();
    tabs->setSelectedIndex(1);  // the selected tab again: nothing
    // Out of range: a programmer error, which stops where asserts are on and is ignored elsewhere.
    if (kAssertsEnabled) {
        // In the threadsafe death-test style, the check runs in a freshly started child process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The death message must match the assertion's text.
        EXPECT_DEATH(tabs->setSelectedIndex(7), "TabBarController::setSelectedIndex: no such tab");
    } else {
        tabs->setSelectedIndex(7);
    }
    // Neither the repeated selection nor the bad index made a call.
    EXPECT_TRUE(g_calls.empty());
    tabs->setSelectedIndex(0);
    EXPECT_EQ(t0->loads, 1);  // kept alive, not loaded again
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t1.willDisappear", "t0.willAppear",
                                                 "t1.didDisappear", "t0.didAppear"}));

    // A pushed screen covers the tabs; the selected tab hears it leave and come back.
    g_calls.clear();
    // The pushed screen covers the tabs controller, so only the selected tab, t0, hears
    // willDisappear and didDisappear.
    nav->pushViewController(screen("pushed"), true);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"t0.willDisappear", "pushed.load", "pushed.willAppear",
                                        "t0.didDisappear", "pushed.didAppear"}));
    g_calls.clear();
    // Without animation, the pop still sends the full four-call sequence.
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pushed.willDisappear", "t0.willAppear",
                                                 "pushed.didDisappear", "t0.didAppear"}));
    // Tab switches while covered make no appearance calls.
    nav->pushViewController(screen("p2"), false);
    g_calls.clear();
    tabs->setSelectedIndex(2);
    // t2 still loads on its first selection, even while covered.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t2.load"}));
}

// A screen class outside any namespace, as the app's are.
class RegisteredByType : public ViewController {};

// A screen registered by its type goes by its class name, the one its objects give.
TEST_F(ControllerTest, RegistryNamesAScreenRegisteredByTypeAfterItsClass) {
    auto& reg = ScreenRegistry::shared();
    // registerScreenClass takes the name from the type; outside any namespace, that is the bare
    // class name.
    reg.registerScreenClass<RegisteredByType>();
    ASSERT_TRUE(reg.isRegistered("RegisteredByType"));
    auto made = reg.create("RegisteredByType");
    ASSERT_NE(dynamic_cast<RegisteredByType*>(made.get()), nullptr);
    EXPECT_EQ(made->className(), "RegisteredByType");
    // classNameOf gives the same name from the type info alone, without an object.
    EXPECT_EQ(ViewController::classNameOf(typeid(RegisteredByType)), "RegisteredByType");
    // The registry is shared by all tests, so the name is removed before this test ends.
    reg.unregisterScreen("RegisteredByType");
}

TEST_F(ControllerTest, RegistryCreatesByNameAndLogsUnknownNames) {
    auto& reg = ScreenRegistry::shared();
    // The factory makes a Screen1 named "made", so the created object can be told apart from other
    // screens.
    reg.registerScreen("Screen1", [] { return screen("made"); });
    auto made = reg.create("Screen1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Screen1*>(made.get())->name, "made");

    std::vector<std::string> lines;
    // Collects log lines while the unknown name is looked up; the sink holds a reference to lines.
    log::setSink([&](log::Level, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(reg.create("NoSuchViewController"), nullptr);
    // The sink is replaced straight away, before lines goes out of scope, so no later output is
    // collected into it.
    log::setSink({});
    // Exactly one line is logged, and it names the missing screen.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchViewController"), std::string::npos);

    // A placeholder stands in for a screen with no real class: create returns a
    // PlaceholderViewController carrying the name.
    reg.registerPlaceholder("ALDrugStoreViewController");
    auto ph = reg.create("ALDrugStoreViewController");
    auto* placeholder = dynamic_cast<PlaceholderViewController*>(ph.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->screenName(), "ALDrugStoreViewController");
    // The placeholder's view shows the screen name as the accessible text of its first subview.
    EXPECT_EQ(ph->view()->subviews().front()->accessibleText(), "ALDrugStoreViewController");
    // A real registration wins over a placeholder, whichever comes first.
    reg.registerScreen("ALDrugStoreViewController", [] { return screen("real"); });
    reg.registerPlaceholder("ALDrugStoreViewController");
    EXPECT_FALSE(reg.isPlaceholder("ALDrugStoreViewController"));
    EXPECT_EQ(dynamic_cast<Screen1*>(reg.create("ALDrugStoreViewController").get())->name, "real");
    // Both names are removed from the shared registry before the next test.
    reg.unregisterScreen("ALDrugStoreViewController");
    reg.unregisterScreen("Screen1");
}

TEST_F(ControllerTest, ClassNamesComeFromTheType) {
    // A navigation controller built with no root still reports its class name.
    auto nav = std::make_shared<NavigationController>();
    EXPECT_EQ(nav->className(), "NavigationController");
    // Screen1 lives in an anonymous namespace, and the class name keeps that qualifier in full.
    EXPECT_EQ(screen("x")->className(), "(anonymous namespace)::Screen1");
    EXPECT_EQ(View().className(), "View");
}
