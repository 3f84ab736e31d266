#include "tests/support/WindowTest.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewTree.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TouchSupport.h"

namespace testing_support {

namespace {

// settle() moves the clock in this many steps, so work posted by one timer runs before the next.
constexpr int kSettleSteps = 5;

// A view is tapped when the touch lands on it, inside it, or on the ancestor that takes its
// touches (a button under its title, a cell under its label). An ancestor counts only when the
// views between it and the view are all there to be touched: a title in a button that takes no
// touches, or hidden, is not tapped by a touch that falls through to the screen behind.
bool landsOn(const plat::View* hit, const plat::View& view) {
    if (!hit) return false;
    if (hit->isDescendantOfView(&view)) return true;
    if (!view.isDescendantOfView(hit)) return false;
    for (const plat::View* v = view.superview(); v && v != hit; v = v->superview())
        if (!v->isUserInteractionEnabled() || v->isHidden()) return false;
    return true;
}

}  // namespace

void WindowTest::SetUp() {
    plat::RunLoop::main().reset();
    plat::RunLoop::main().bindToCurrentThread();
    plat::Clock::setManual(setup_.clockStart);
    plat::Screen::mainScreen().reload();
    plat::animation::clearRecords();
    // The screens by class name are the case's own to register.
    plat::ScreenRegistry::shared().reset();
    if (setup_.store) openStore();
    if (setup_.window) makeWindow();
}

void WindowTest::TearDown() {
    window.reset();
    if (storeOpen_) plat::RecordStore::cleanUp();
    storeOpen_ = false;
    plat::RunLoop::main().reset();
    plat::animation::clearRecords();
    plat::Screen::mainScreen().reload();
    plat::Clock::setReal();
}

void WindowTest::makeWindow() {
    window = std::make_shared<plat::Window>();
    window->makeKeyAndVisible();
}

void WindowTest::openStore() {
    plat::Settings::shared().setAppDataDir(makeTempDir("data"));
    std::string error;
    storeOpen_ = plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error);
    ASSERT_TRUE(storeOpen_) << error;
}

void WindowTest::settle() {
    settle(setup_.settleSeconds);
}

void WindowTest::settle(double seconds) {
    const double step = seconds / kSettleSteps;
    for (int i = 0; i < kSettleSteps; ++i) {
        plat::RunLoop::main().drain();
        plat::Clock::advance(step);
    }
    plat::RunLoop::main().drain();
    if (window) window->layoutIfNeeded();
}

void WindowTest::passTime(double seconds) {
    plat::RunLoop::main().drain();
    plat::Clock::advance(seconds);
    settle();
}

std::shared_ptr<plat::View> WindowTest::find(const std::string& text) {
    if (!window) return nullptr;
    window->layoutIfNeeded();
    return plat::findViewWithText(*window, text);
}

bool WindowTest::shows(const std::string& text) {
    auto v = find(text);
    return v && plat::isEffectivelyVisible(*v);
}

std::string WindowTest::texts() {
    std::string all;
    if (window)
        for (const auto& t : plat::visibleTexts(*window)) all += t + " | ";
    return all;
}

::testing::AssertionResult WindowTest::tapText(const std::string& text) {
    auto v = find(text);
    if (!v)
        return ::testing::AssertionFailure()
               << "no view shows \"" << text << "\"; the window shows: " << texts();
    auto touched = touch(*v, "\"" + text + "\"");
    settle();
    return touched;
}

::testing::AssertionResult WindowTest::tapView(const plat::View& view) {
    auto touched = touch(view, "the view");
    settle();
    return touched;
}

::testing::AssertionResult WindowTest::tapViewWithoutSettling(const plat::View& view) {
    return touch(view, "the view");
}

::testing::AssertionResult WindowTest::touch(const plat::View& view, const std::string& name) {
    if (!window) return ::testing::AssertionFailure() << "no window to tap " << name << " in";
    waitForTouches(*window);
    window->layoutIfNeeded();
    if (!plat::isEffectivelyVisible(view))
        return ::testing::AssertionFailure() << name << " is hidden; the window shows: " << texts();
    const plat::Point p = plat::visibleRectInWindow(view).center();
    const plat::View* hit = window->hitTest(p);
    if (!landsOn(hit, view))
        return ::testing::AssertionFailure()
               << "a touch at the centre of " << name << " (" << p.x << ", " << p.y << ") "
               << (hit ? "lands on another view" : "hits nothing")
               << "; the window shows: " << texts();
    if (!window->tap(p))
        return ::testing::AssertionFailure() << "the window did not take the tap on " << name;
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
