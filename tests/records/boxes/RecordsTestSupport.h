#pragma once
// A window whose navigation stack starts at the service tab, the record store in the case's own
// folder, a manual clock standing at 2026-03-10 12:00 in Shanghai, and helpers to find views by
// text, touch them and read the screens on the stack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/JK_BaseViewController.h"
#include "app/JK_NavigationController.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Settings.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "records/ALAdminServiceViewController.h"
#include "records/RecordScreens.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TouchSupport.h"

namespace recordstest {

inline plat::Date at(int y, int m, int d, int hh = 0, int mm = 0) {
    return *plat::Calendar().dateFromComponents(y, m, d, hh, mm);
}

class RecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::RunLoop::main().bindToCurrentThread();
        plat::Screen::mainScreen().reload();
        plat::Settings::shared().setAppDataDir(testing_support::makeTempDir("data"));
        plat::Clock::setManual(at(2026, 3, 10, 12, 0).timeIntervalSince1970());
        std::string error;
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error)) << error;
        plat::LocalNotificationCenter::shared().cancelAllLocalNotifications();
        registerRecordScreens();
        // The favourites and the history are other screens; a plain screen stands in for them.
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "ALCollectionViewController");
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "ALSearchHistoryViewController");
        root = std::make_shared<ALAdminServiceViewController>();
        nav = std::make_shared<JK_NavigationController>(root);
        window = std::make_shared<plat::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        settle();
    }
    void TearDown() override {
        ZXHUDAlertUtils::shareInstance().hideAlert();
        window.reset();
        nav.reset();
        root.reset();
        plat::RecordStore::cleanUp();
        plat::RunLoop::main().reset();
        plat::Clock::setReal();
    }

    // Lets pushes, pops and posted work finish.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            plat::RunLoop::main().drain();
            plat::Clock::advance(0.1);
        }
        plat::RunLoop::main().drain();
        window->layoutIfNeeded();
    }
    // Waits for the store's answer to a save, then for the pop.
    void settleUntil(const std::function<bool()>& done) {
        EXPECT_TRUE(testing_support::runUntil(
            [&] {
                plat::Clock::advance(0.1);
                return done();
            },
            10));
        settle();
    }

    std::shared_ptr<plat::View> find(const std::string& text) {
        window->layoutIfNeeded();
        return plat::findViewWithText(*window, text);
    }
    bool tapText(const std::string& text) {
        auto v = find(text);
        if (!v) return false;
        testing_support::waitForTouches(*window);
        window->tap(plat::visibleRectInWindow(*v).center());
        settle();
        return true;
    }
    bool tapView(const plat::View& v) {
        testing_support::waitForTouches(*window);
        bool hit = window->tap(plat::visibleRectInWindow(v).center());
        settle();
        return hit;
    }
    std::string texts() {
        std::string all;
        for (const auto& t : plat::visibleTexts(*window)) all += t + " | ";
        return all;
    }
    template <typename T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->viewControllers().back());
    }
    std::size_t depth() { return nav->viewControllers().size(); }

    std::shared_ptr<ALAdminServiceViewController> root;
    std::shared_ptr<JK_NavigationController> nav;
    std::shared_ptr<plat::Window> window;
};

}  // namespace recordstest
