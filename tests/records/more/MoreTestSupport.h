#pragma once
// Shared set-up of the history, favourites, tip page and more-tab tests: the sample server, the
// record store in the case's own folder, a window whose navigation stack starts at a plain
// screen, helpers that fill the store, open screens by class name, find views and touch them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "app/JK_NavigationController.h"
#include "net/ALDrugInfoDTO.h"
#include "net/ALLittleDataDTO.h"
#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "query/QueryScreens.h"
#include "records/RecordScreens.h"
#include "store/ALModuleDataHelper.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

namespace moretest {

class MoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::RunLoop::main().bindToCurrentThread();
        plat::Screen::mainScreen().reload();
        plat::Settings::shared().setAppDataDir(testing_support::makeTempDir("data"));
        std::string error;
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error)) << error;
        ASSERT_TRUE(server.start()) << server.error();
        DataManager::sharedManager().setHttpClient(
            std::make_shared<NetHttpClient>(server.baseURL()));
        registerQueryScreens();
        registerRecordScreens();
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "JK_BaseViewController");
        plat::URLOpener::shared().clearOpenedURLs();
        plat::URLOpener::shared().setDesktopOpenEnabled(false);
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

    // Opens a screen by class name from the root screen, as the app's screens do, and lets the
    // push finish.
    template <class T>
    std::shared_ptr<T> open(const std::string& name,
                            const JK_BaseViewController::ConfigureBlock& block = nullptr) {
        root->pushViewControllerWithName(
            name, block ? block : [](plat::ViewController&) {});
        settle(0.4);
        auto screen = std::dynamic_pointer_cast<T>(nav->viewControllers().back());
        EXPECT_TRUE(screen) << name;
        return screen;
    }

    std::shared_ptr<plat::ViewController> top() const { return nav->viewControllers().back(); }

    void back() {
        nav->popViewControllerAnimated(true);
        settle(0.4);
    }

    // A history row as a finished query leaves it; queryDate is seconds since 2001.
    static void saveHistory(const std::string& code, const std::string& name, double since2001) {
        auto info = std::make_shared<ALDrugInfoDTO>();
        info->code = code;
        info->prodName = name;
        info->produceEntName = "厂家";
        char date[64];
        std::snprintf(date, sizeof date, "%f", since2001);
        info->queryDate = std::string(date);
        bool done = false;
        ALModuleDataHelper::sharedALModuleDataHelper().saveDrugHistoryData(
            info, [&](const std::string&, bool) { done = true; });
        ASSERT_TRUE(testing_support::runUntil([&] { return done; }, 5));
    }
    static std::vector<std::string> storedHistoryCodes() {
        std::vector<std::string> codes;
        ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryList(
            [&](std::vector<std::shared_ptr<ALDrugInfoDTO>> list, bool) {
                for (const auto& r : list) codes.push_back(r->code.value_or(""));
            });
        return codes;
    }

    static void saveFavourite(const std::string& title, const std::string& url) {
        bool done = false;
        ALModuleDataHelper::sharedALModuleDataHelper().saveCollectionDataByTitle(
            title, url, std::string("1"), [&](const std::string&, bool) { done = true; });
        ASSERT_TRUE(testing_support::runUntil([&] { return done; }, 5));
    }
    static std::vector<std::string> storedFavouriteTitles() {
        std::vector<std::string> titles;
        ALModuleDataHelper::sharedALModuleDataHelper().getCollectionData(
            nullptr, [&](std::vector<std::shared_ptr<ALLittleDataDTO>> list, bool) {
                for (const auto& r : list) titles.push_back(r->title.value_or(""));
            });
        return titles;
    }

    // Lets animations and posted work finish (wall time; the clock is real here).
    void settle(double seconds = 0.3) {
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
    bool tapText(const std::string& text) {
        auto v = find(text);
        if (!v) return false;
        return window->tap(plat::visibleRectInWindow(*v).center());
    }
    bool tapView(const plat::View& v) {
        window->layoutIfNeeded();
        return window->tap(plat::visibleRectInWindow(v).center());
    }
    // A swipe to the left across the row showing the text, then a tap on its delete button.
    bool swipeDelete(plat::TableView& table, const std::string& text) {
        window->layoutIfNeeded();
        auto v = plat::findViewWithText(table, text);
        if (!v) return false;
        auto r = plat::visibleRectInWindow(*v);
        window->drag(r.center(), plat::Point(5, r.center().y));
        window->layoutIfNeeded();
        if (!table.rowShowingDeleteConfirmation()) return false;
        auto button = plat::findViewWithText(table, "删除");
        if (!button) return false;
        return tapView(*button);
    }
    // The texts of the table's visible rows' first label, top to bottom.
    static std::vector<std::string> rowTexts(plat::TableView& table,
                                             const std::function<std::string(plat::View&)>& f) {
        std::vector<std::string> out;
        auto cells = table.visibleCells();
        std::sort(cells.begin(), cells.end(),
                  [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        for (const auto& c : cells) out.push_back(f(*c));
        return out;
    }

    testing_support::QueryServerFixture server;
    std::shared_ptr<JK_BaseViewController> root;
    std::shared_ptr<JK_NavigationController> nav;
    std::shared_ptr<plat::Window> window;
};

}  // namespace moretest
