#pragma once
// Shared set-up of the screen tests on the sample server: the record store in the case's own
// folder, the data manager talking to the server, a window whose navigation stack starts at a
// plain screen, and helpers to let work finish, find views by text and touch them. A fixture
// registers the screens it opens by class name in registerScreens().
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/JK_BaseViewController.h"
#include "app/JK_NavigationController.h"
#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TouchSupport.h"

namespace testing_support {

class ScreenTest : public ::testing::Test {
  protected:
    // settleSeconds: how long settle() without an argument lets work run.
    explicit ScreenTest(double settleSeconds) : settleSeconds_(settleSeconds) {}

    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::RunLoop::main().bindToCurrentThread();
        plat::Screen::mainScreen().reload();
        plat::Settings::shared().setAppDataDir(makeTempDir("data"));
        std::string error;
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error)) << error;
        ASSERT_TRUE(server.start()) << server.error();
        useServerAt(server.baseURL());
        registerScreens();
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "JK_BaseViewController");
        root = std::make_shared<JK_BaseViewController>();
        nav = std::make_shared<JK_NavigationController>(root);
        window = std::make_shared<plat::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window.reset();
        nav.reset();
        root.reset();
        plat::RecordStore::cleanUp();
        plat::RunLoop::main().reset();
    }

    // Registers the screen classes the cases open by name (and any other per-case set-up).
    virtual void registerScreens() {}

    static void useServerAt(const std::string& base) {
        DataManager::sharedManager().setHttpClient(std::make_shared<NetHttpClient>(base));
    }

    // Lets animations and posted work finish (wall time; the clock is real here).
    void settle() { settle(settleSeconds_); }
    void settle(double seconds) {
        plat::RunLoop::main().runFor(seconds);
        window->layoutIfNeeded();
    }

    std::shared_ptr<plat::View> find(const std::string& text) {
        window->layoutIfNeeded();
        return plat::findViewWithText(*window, text);
    }
    bool shows(const std::string& text) {
        auto v = find(text);
        return v && plat::isEffectivelyVisible(*v);
    }
    // False when no view shows the text or the touch hit nothing.
    bool tapText(const std::string& text) {
        auto v = find(text);
        if (!v) return false;
        waitForTouches(*window);
        return window->tap(plat::visibleRectInWindow(*v).center());
    }
    bool tapView(const plat::View& v) {
        waitForTouches(*window);
        return window->tap(plat::visibleRectInWindow(v).center());
    }

    QueryServerFixture server;
    std::shared_ptr<JK_BaseViewController> root;
    std::shared_ptr<JK_NavigationController> nav;
    std::shared_ptr<plat::Window> window;

  private:
    double settleSeconds_;
};

}  // namespace testing_support
