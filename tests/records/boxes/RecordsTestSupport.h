#pragma once
// The window-test base with the record store in the case's own folder, the manual clock standing
// at 2026-03-10 12:00 in Shanghai and a navigation stack that starts at the service tab, and
// helpers to read the screens on the stack.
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
#include "tests/support/WindowTest.h"

namespace recordstest {

inline plat::Date at(int y, int m, int d, int hh = 0, int mm = 0) {
    return *plat::Calendar().dateFromComponents(y, m, d, hh, mm);
}

class RecordsTest : public testing_support::WindowTest {
  protected:
    RecordsTest()
        : WindowTest(
              Setup{.clockStart = at(2026, 3, 10, 12, 0).timeIntervalSince1970(), .store = true}) {}

    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        plat::LocalNotificationCenter::shared().cancelAllLocalNotifications();
        registerRecordScreens();
        // The favourites and the history are other screens; a plain screen stands in for them.
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "ALCollectionViewController");
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "ALSearchHistoryViewController");
        root = std::make_shared<ALAdminServiceViewController>();
        nav = std::make_shared<JK_NavigationController>(root);
        window->setRootViewController(nav);
        settle();
    }
    void TearDown() override {
        ZXHUDAlertUtils::shareInstance().hideAlert();
        window.reset();
        nav.reset();
        root.reset();
        WindowTest::TearDown();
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

    template <typename T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->viewControllers().back());
    }
    std::size_t depth() { return nav->viewControllers().size(); }

    std::shared_ptr<ALAdminServiceViewController> root;
    std::shared_ptr<JK_NavigationController> nav;
};

}  // namespace recordstest
