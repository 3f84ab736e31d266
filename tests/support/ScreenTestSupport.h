#pragma once
// Shared set-up of the screen tests on the sample server: the window-test base with the record
// store in the case's own folder, the data manager talking to the server, and a navigation stack
// that starts at a plain screen. Cases wait for the server's answers with runUntil(condition). A
// fixture registers the screens it opens by class name in registerScreens().
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/JK_BaseViewController.h"
#include "app/JK_NavigationController.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewTree.h"
#include "tests/support/AppServer.h"
#include "tests/support/NewProcess.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTest.h"

namespace testing_support {

class ScreenTest : public WindowTest {
  protected:
    // settleSeconds: how far settle() without an argument moves the clock.
    explicit ScreenTest(double settleSeconds)
        : WindowTest(Setup{.store = true, .settleSeconds = settleSeconds}) {}

    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        startAsANewProcess();
        ASSERT_TRUE(server.start()) << server.error();
        useServer(server);
        registerScreens();
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "JK_BaseViewController");
        root = std::make_shared<JK_BaseViewController>();
        nav = std::make_shared<JK_NavigationController>(root);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window.reset();
        nav.reset();
        root.reset();
        WindowTest::TearDown();
    }

    // Registers the screen classes the cases open by name (and any other per-case set-up).
    virtual void registerScreens() {}

    QueryServerFixture server;
    std::shared_ptr<JK_BaseViewController> root;
    std::shared_ptr<JK_NavigationController> nav;
};

}  // namespace testing_support
