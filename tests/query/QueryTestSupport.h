#pragma once
// Shared set-up of the drug query tests: the screen-test set-up on the sample server with the
// query screens registered, and a helper to open the detail screen.
#include <memory>
#include <string>

#include "query/ALDrugDetailViewController.h"
#include "query/QueryScreens.h"
#include "tests/support/ScreenTestSupport.h"

namespace querytest {

class QueryTest : public testing_support::ScreenTest {
  protected:
    QueryTest() : ScreenTest(0.5) {}

    void registerScreens() override { registerQueryScreens(); }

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
};

}  // namespace querytest
