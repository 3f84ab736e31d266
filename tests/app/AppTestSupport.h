#pragma once
// Shared set-up of the app frame tests: a manual clock, an empty run loop, the app's classes
// registered, and helpers to launch the app (application + delegate) and to find and touch views.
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
#include "tests/support/TouchSupport.h"

namespace apptest {

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::Clock::setManual(kStart);
        plat::Screen::mainScreen().reload();
        plat::animation::clearRecords();
        registerAppClasses();
    }
    void TearDown() override {
        if (app) app->terminate();
        app.reset();
        delegate.reset();
        window.reset();
        plat::RunLoop::main().reset();
        plat::animation::clearRecords();
        plat::Clock::setReal();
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

    // A plain key window for tests that need no app.
    void makeWindow() {
        window = std::make_shared<plat::Window>();
        window->makeKeyAndVisible();
    }

    std::shared_ptr<plat::View> find(const std::string& text) {
        window->layoutIfNeeded();
        return plat::findViewWithText(*window, text);
    }
    // Touch down and up at the centre of a view.
    void tap(const plat::View& v) {
        testing_support::waitForTouches(*window);
        window->tap(v.convertPoint(v.bounds().center(), nullptr));
    }

    // 2026-03-01 12:00 in Asia/Shanghai.
    static constexpr double kStart = 1772337600.0;

    std::shared_ptr<JK_BaseApplication> app;
    std::shared_ptr<JK_AppDelegate> delegate;
    std::shared_ptr<plat::Window> window;
};

}  // namespace apptest
