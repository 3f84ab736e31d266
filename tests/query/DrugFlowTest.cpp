// The full-screen flow page opened by class name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageViewController.h"
#include "query/ALDrugFlowViewController.h"
#include "tests/query/QueryTestSupport.h"

using querytest::QueryTest;

namespace {

std::shared_ptr<ALDrugFlowViewController> openFlow(QueryTest& t, plat::NavigationController& nav,
                                                   JK_BaseViewController& root,
                                                   const std::string& url) {
    root.pushViewControllerWithName("ALDrugFlowViewController", [&](plat::ViewController& s) {
        dynamic_cast<ALDrugFlowViewController&>(s).drugFlowUrl = url;
    });
    (void)t;
    return std::dynamic_pointer_cast<ALDrugFlowViewController>(nav.viewControllers().back());
}

}  // namespace

TEST_F(QueryTest, FlowPageShowsTheAddressUnderItsTitleWithBackButton) {
    const std::string path = "/drug/flow?code=81000101250312000011";
    auto flow = openFlow(*this, *nav, *root, server.baseURL() + path);
    settle();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->title(), "药品流向");
    auto page = std::dynamic_pointer_cast<plat::WebPageViewController>(flow->webCtro());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), server.baseURL() + path);
    EXPECT_FALSE(page->webView().scrollView().bounces());
    EXPECT_EQ(page->webView().frame().origin, plat::Point(0, 0));
    EXPECT_TRUE(server.waitForRequests("/drug/flow", 1));
    EXPECT_FALSE(flow->isNavBackItemHidden());
    EXPECT_FALSE(flow->backButton()->isHidden());

    ASSERT_TRUE(tapView(*flow->backButton()));
    settle();
    EXPECT_NE(nav->viewControllers().back(), flow);
}

TEST_F(QueryTest, FlowPageOpensOnlyWebAddresses) {
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        auto flow = openFlow(*this, *nav, *root, url);
        settle(0.3);
        ASSERT_TRUE(flow);
        auto page = std::dynamic_pointer_cast<plat::WebPageViewController>(flow->webCtro());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->url(), "");
        EXPECT_EQ(page->webView().request(), "");
        ASSERT_TRUE(tapView(*flow->backButton()));
        settle(0.3);
    }
}
