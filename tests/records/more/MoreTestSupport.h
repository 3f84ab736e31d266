#pragma once
// Shared set-up of the history, favourites, tip page and more-tab tests: the screen-test set-up
// on the sample server with the query and records screens registered, helpers that fill the
// store, open screens by class name and work the tables.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ALDrugInfoDTO.h"
#include "net/ALLittleDataDTO.h"
#include "platform/data/RecordStore.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/TableView.h"
#include "query/QueryScreens.h"
#include "records/RecordScreens.h"
#include "store/ALModuleDataHelper.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/StoreWrites.h"

namespace moretest {

class MoreTest : public testing_support::ScreenTest {
  protected:
    MoreTest() : ScreenTest(0.3) {}

    void registerScreens() override {
        registerQueryScreens();
        registerRecordScreens();
        plat::URLOpener::shared().clearOpenedURLs();
        plat::URLOpener::shared().setDesktopOpenEnabled(false);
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

    // Runs check once for each way the record file cannot be opened at all, with the store
    // closed and the file spoilt that way: filled with random bytes (check is given
    // `unreadable`, the text a list shows then), and held by another program (`unopened`).
    static void forEachUnopenableStore(const std::string& unreadable, const std::string& unopened,
                                       const std::function<void(const std::string&)>& check) {
        const std::string path = plat::RecordStore::defaultStore()->path();
        plat::RecordStore::cleanUp();
        for (const bool held : {false, true}) {
            SCOPED_TRACE(held ? "held by another program" : "random bytes");
            std::unique_ptr<testing_support::StoreWriteLock> lock;
            if (!held) {
                std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(4096, 'q');
            } else {
                for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
                ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));
                plat::RecordStore::cleanUp();
                lock = std::make_unique<testing_support::StoreWriteLock>(path);
                ASSERT_TRUE(lock->held());
            }
            EXPECT_FALSE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));
            check(held ? unopened : unreadable);
            lock.reset();
            plat::RecordStore::cleanUp();
        }
    }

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
};

}  // namespace moretest
