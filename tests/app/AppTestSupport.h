#pragma once
// Shared set-up of the app frame tests: the window-test base (a manual clock, an empty run loop)
// with the app's classes registered, and a helper to launch the app (application + delegate).
// Each test case runs in its own process (CTest), so user defaults and the notification schedule
// start empty in each.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppRegistration.h"
#include "app/JK_AppDelegate.h"
#include "app/JK_BaseApplication.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

namespace apptest {

class AppTest : public testing_support::WindowTest {
  protected:
    // The window is the app's (launch()) or a plain one (makeWindow()).
    AppTest() : WindowTest(Setup{.window = false}) {}

    void SetUp() override {
        WindowTest::SetUp();
        registerAppClasses();
    }
    void TearDown() override {
        if (app) app->terminate();
        app.reset();
        delegate.reset();
        WindowTest::TearDown();
    }

    // The app as the entry point brings it up; `window` is the delegate's window.
    void launch() {
        app = std::make_shared<JK_BaseApplication>();
        delegate = std::make_shared<JK_AppDelegate>();
        app->setDelegate(delegate);
        app->launch();
        window = delegate->window();
        window->layoutIfNeeded();
    }

    // Where the clock stands at the start: 2026-03-01 12:00 in Asia/Shanghai.
    static constexpr double kStart = kDefaultStart;

    std::shared_ptr<JK_BaseApplication> app;
    std::shared_ptr<JK_AppDelegate> delegate;
};

}  // namespace apptest
