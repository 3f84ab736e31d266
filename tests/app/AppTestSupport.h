#pragma once
// Shared set-up of the app frame tests: the window-test base (a manual clock, an empty run loop)
// with the app's classes registered, and a helper to launch the app (application + delegate).
// Each case starts as a new process of the app would (startAsANewProcess), so the cases pass
// one per process (CTest) and all in one run, in any order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppRegistration.h"
#include "app/JK_AppDelegate.h"
#include "app/JK_BaseApplication.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "tests/support/AppServer.h"
#include "tests/support/NewProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTest.h"

namespace apptest {

class AppTest : public testing_support::WindowTest {
  protected:
    // The window is the app's (launch()) or a plain one (makeWindow()).
    AppTest() : WindowTest(Setup{.window = false}) {}

    void SetUp() override {
        WindowTest::SetUp();
        startAsANewProcess();
        registerAppClasses();
    }
    void TearDown() override {
        if (app) app->terminate();
        app.reset();
        delegate.reset();
        WindowTest::TearDown();
    }

    // As a new process of this installation: besides testing_support::startAsANewProcess, a
    // new data folder (where the launch opens its record store), the bundle's own Info values
    // and no settings set by a case.
    static void startAsANewProcess() {
        testing_support::startAsANewProcess();
        plat::Settings::shared().setAppDataDir(testing_support::makeTempDir("home"));
        plat::Settings::shared().clearOverrides();
        plat::Bundle::main().setRoot(plat::Bundle::main().bundlePath());
    }

    // The app as the entry point brings it up; `window` is the delegate's window. The request
    // manager asks the server the settings name now, as a new process would.
    void launch() {
        testing_support::useServerAt(plat::Settings::shared().value(plat::setting::kServerBaseURL));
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
