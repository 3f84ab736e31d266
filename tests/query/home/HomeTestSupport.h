#pragma once
// The home tab at the root of the navigation stack, on the sample server, with helpers to type
// into its code field and read its history list.
#include <memory>
#include <string>
#include <vector>

#include "net/ALDrugInfoDTO.h"
#include "platform/data/RecordStore.h"
#include "platform/ui/TextField.h"
#include "query/ALHistoryCell.h"
#include "query/TLHomeViewController.h"
#include "store/ALModuleDataHelper.h"
#include "tests/query/QueryTestSupport.h"

namespace querytest {

class HomeTest : public QueryTest {
  protected:
    void SetUp() override {
        QueryTest::SetUp();
        if (HasFatalFailure()) return;
        home = std::make_shared<TLHomeViewController>();
        nav = std::make_shared<JK_NavigationController>(home);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        home.reset();
        QueryTest::TearDown();
    }

    // Taps the code field (taking the keyboard) and types the text.
    void typeCode(const std::string& text) {
        ASSERT_TRUE(tapView(*home->inputField));
        ASSERT_TRUE(home->inputField->isEditing());
        ASSERT_TRUE(window->sendText(text));
    }
    std::shared_ptr<plat::ViewController> top() const { return nav->viewControllers().back(); }
    std::shared_ptr<ALDrugDetailViewController> topDetail() const {
        return std::dynamic_pointer_cast<ALDrugDetailViewController>(top());
    }
    // Waits for the detail screen on top to have its answer.
    std::shared_ptr<ALDrugDetailViewController> awaitDetail() {
        auto detail = topDetail();
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        EXPECT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
        settle(0.3);
        return detail;
    }
    // The codes of the history rows the home tab shows, top to bottom.
    std::vector<std::string> shownCodes() {
        window->layoutIfNeeded();
        std::vector<std::string> codes;
        if (home->tableView->isHidden()) return codes;
        for (std::int64_t row = 0; row < home->tableView->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<ALHistoryCell>(
                home->tableView->cellForRow(plat::IndexPath::forRow(row, 0)));
            if (cell) codes.push_back(cell->codeLabel->text());
        }
        return codes;
    }

    // Saves one history row of the code (named 维康阿莫西林胶囊) and closes the store, so the test
    // can change the file behind the app's back; returns the file's path.
    std::string saveOneRowAndCloseTheStore(const std::string& code) {
        auto record = std::make_shared<ALDrugInfoDTO>();
        record->code = code;
        record->prodName = "维康阿莫西林胶囊";
        record->queryDate = "794000000.000000";
        bool done = false;
        ALModuleDataHelper::sharedALModuleDataHelper().saveDrugHistoryData(
            record, [&](const std::string&, bool) { done = true; });
        EXPECT_TRUE(testing_support::runUntil([&] { return done; }, 5));
        const std::string path = plat::RecordStore::defaultStore()->path();
        plat::RecordStore::cleanUp();
        return path;
    }

    std::shared_ptr<TLHomeViewController> home;
};

}  // namespace querytest
