#pragma once
// Shared set-up of the drug query tests: the sample server, the record store in the case's own
// folder, a window whose navigation stack starts at a plain screen, and helpers to open the
// detail screen, find views by text and touch them.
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
#include "query/ALDrugDetailViewController.h"
#include "query/QueryScreens.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

namespace querytest {

class QueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::RunLoop::main().bindToCurrentThread();
        plat::Screen::mainScreen().reload();
        plat::Settings::shared().setAppDataDir(testing_support::makeTempDir("data"));
        std::string error;
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error)) << error;
        ASSERT_TRUE(server.start()) << server.error();
        useServerAt(server.baseURL());
        registerQueryScreens();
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

    static void useServerAt(const std::string& base) {
        DataManager::sharedManager().setHttpClient(std::make_shared<NetHttpClient>(base));
    }

    // Opens the detail screen by class name, as the home tab and the history do, and waits
    // for the answer and the end of the push.
    std::shared_ptr<ALDrugDetailViewController> openDetail(const std::string& code,
                                                           const std::string& operType = "1") {
        std::shared_ptr<ALDrugDetailViewController> detail;
        root->pushViewControllerWithName(
            "ALDrugDetailViewController", [&](plat::ViewController& screen) {
                auto& d = dynamic_cast<ALDrugDetailViewController&>(screen);
                d.barCode = code;
                d.operType = operType;
            });
        detail =
            std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        EXPECT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
        settle();
        return detail;
    }

    // Lets animations and posted work finish (wall time; the clock is real here).
    void settle(double seconds = 0.5) {
        plat::RunLoop::main().runFor(seconds);
        window->layoutIfNeeded();
    }

    std::shared_ptr<plat::View> find(const std::string& text) {
        window->layoutIfNeeded();
        return plat::findViewWithText(*window, text);
    }
    bool tapText(const std::string& text) {
        auto v = find(text);
        if (!v) return false;
        window->tap(plat::visibleRectInWindow(*v).center());
        return true;
    }
    bool tapView(const plat::View& v) {
        window->layoutIfNeeded();
        return window->tap(plat::visibleRectInWindow(v).center());
    }

    testing_support::QueryServerFixture server;
    std::shared_ptr<JK_BaseViewController> root;
    std::shared_ptr<JK_NavigationController> nav;
    std::shared_ptr<plat::Window> window;
};

}  // namespace querytest
