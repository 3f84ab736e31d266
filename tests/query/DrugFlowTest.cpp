// The full-screen flow page opened by class name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageViewController.h"
#include "query/ALDrugDetailButtonRow.h"
#include "query/ALDrugFlowViewController.h"
#include "tests/query/ALDrugDetailViewControllerTestPeer.h"
#include "tests/query/QueryTestSupport.h"
#include "widgets/RRoundColorButton.h"

using querytest::QueryTest;

namespace {

// Pushes the flow page by its class name and sets drugFlowUrl inside the configure callback, then
// reads the new controller back from the top of the navigation stack. The url is captured by
// reference, so the string must outlive the push.
std::shared_ptr<ALDrugFlowViewController> openFlow(QueryTest& t, plat::NavigationController& nav,
                                                   JK_BaseViewController& root,
                                                   const std::string& url) {
    // Casting to a reference throws std::bad_cast if the name makes some other controller. A wrong
    // class name therefore fails the test loudly instead of quietly setting nothing.
    root.pushViewControllerWithName("ALDrugFlowViewController", [&](plat::ViewController& s) {
        dynamic_cast<ALDrugFlowViewController&>(s).drugFlowUrl = url;
    });
    (void)t;
    // dynamic_pointer_cast yields null when the top controller is not a flow page, and each caller
    // asserts on it.
    return std::dynamic_pointer_cast<ALDrugFlowViewController>(nav.viewControllers().back());
}

}  // namespace

TEST_F(QueryTest, FlowPageShowsTheAddressUnderItsTitleWithBackButton) {
    // The full address, query string included, must reach the web page unchanged.
    const std::string path = "/drug/flow?code=81000101250312000011";
    auto flow = openFlow(*this, *nav, *root, server.baseURL() + path);
    settle();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->title(), "药品流向");
    auto page = std::dynamic_pointer_cast<plat::WebPageViewController>(flow->webCtro());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), server.baseURL() + path);
    // The web view must not bounce, and it sits at the page's origin.
    EXPECT_FALSE(page->webView().scrollView().bounces());
    EXPECT_EQ(page->webView().frame().origin, plat::Point(0, 0));
    // Waiting for one request on the path shows the page really fetched the address rather than
    // only storing it.
    EXPECT_TRUE(server.waitForRequests("/drug/flow", 1));
    EXPECT_FALSE(flow->isNavBackItemHidden());
    EXPECT_FALSE(flow->backButton()->isHidden());

    // Going back must pop the flow page, so the top of the stack is no longer it.
    ASSERT_TRUE(tapView(*flow->backButton()));
    settle();
    EXPECT_NE(nav->viewControllers().back(), flow);
}

TEST_F(QueryTest, FlowPageOpensOnlyWebAddresses) {
    // These are a file address, a script address and an empty string. For each one the page must
    // store no url and the web view must make no request.
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        auto flow = openFlow(*this, *nav, *root, url);
        // The short settle is enough because nothing is expected to load.
        settle(0.3);
        ASSERT_TRUE(flow);
        auto page = std::dynamic_pointer_cast<plat::WebPageViewController>(flow->webCtro());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->url(), "");
        EXPECT_EQ(page->webView().request(), "");
        // Popping after each case keeps the stack from growing across the loop.
        ASSERT_TRUE(tapView(*flow->backButton()));
        settle(0.3);
    }
}

// The detail screen's button row: two grey buttons at yOffSet; "药品流向" opens the full-screen
// flow page at the sample address, whose texts the page reads back (they travel in GBK).
TEST_F(QueryTest, DetailButtonRowOpensTheSampleFlowPage) {
    auto detail = openDetail("81000101250312000011");
    ASSERT_TRUE(detail);
    const double y = peer(*detail).yOffSet();
    double below = y;
    const auto row =
        ALDrugDetailButtonRow::addOperBtn(*detail, *peer(*detail).contentScrollView(), below);
    // addOperBtn lays the row at y and moves the running offset down by 42, which is the 30-high
    // buttons plus 12 more.
    EXPECT_EQ(below, y + 42);
    auto near = std::dynamic_pointer_cast<RRoundColorButton>(row.nearBtn);
    auto flowBtn = std::dynamic_pointer_cast<RRoundColorButton>(row.flowBtn);
    ASSERT_TRUE(near);
    ASSERT_TRUE(flowBtn);
    EXPECT_EQ(near->frame(), plat::Rect(12, y, 80, 30));
    // The flow button starts at 104 = 12 + 80 + 12, leaving a 12-point gap after the near button.
    EXPECT_EQ(flowBtn->frame(), plat::Rect(104, y, 80, 30));
    EXPECT_EQ(near->superview(), peer(*detail).contentScrollView().get());
    EXPECT_EQ(near->titleForState(plat::ControlState::Normal), "附近药店");
    EXPECT_EQ(flowBtn->titleForState(plat::ControlState::Normal), "药品流向");

    // The near button does nothing.
    const auto depth = nav->viewControllers().size();
    // Scrolling the near button into view first lets the simulated tap land on it.
    peer(*detail).contentScrollView()->scrollRectToVisible(near->frame(), false);
    ASSERT_TRUE(tapView(*near));
    settle();
    EXPECT_EQ(nav->viewControllers().size(), depth);

    ASSERT_TRUE(tapView(*flowBtn));
    settle();
    auto flow = std::dynamic_pointer_cast<ALDrugFlowViewController>(nav->viewControllers().back());
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->title(), "药品流向");
    ASSERT_TRUE(flow->drugFlowUrl);
    EXPECT_EQ(*flow->drugFlowUrl, ALDrugDetailButtonRow::sampleFlowURL());
    // rfind with position 0 returning 0 is a prefix check: the address must start with the
    // server's flow page path and an imei parameter.
    EXPECT_EQ(flow->drugFlowUrl->rfind(server.baseURL() + "/tovapp/liuxiangNew.jsp?imei=", 0), 0u);
    ASSERT_TRUE(server.waitForRequests("/tovapp/liuxiangNew.jsp", 1));
    const auto sent = server.lastRequest("/tovapp/liuxiangNew.jsp");
    ASSERT_TRUE(sent);
    const auto& texts = (*sent)["texts"];
    // The page reads the imei text back at a length of 40 characters.
    EXPECT_EQ(texts["imei"].get<std::string>().size(), 40u);
    EXPECT_EQ(texts["liuxiang"], "青岩药业股份有限公司 → 康和大药房连锁有限公司");
    EXPECT_EQ(texts["queryInfo"], "该码已被查询3次，首次查询时间：2025-03-15 09:42:17");
    // The address does not depend on the answer shown.
    EXPECT_EQ(flow->drugFlowUrl->find("81000101250312000011"), std::string::npos);
}
