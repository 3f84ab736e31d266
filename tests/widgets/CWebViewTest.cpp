// The web view wrapper: the address is loaded, the empty flags load the bundle's empty page, no
// address loads nothing, and the end-of-loading callback.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"
#include "widgets/CWebView.h"

using namespace plat;

namespace {
class CWebViewTest : public widgettest::WidgetTest {
  protected:
    std::shared_ptr<CWebView> make(nlohmann::json data) {
        auto v = std::make_shared<CWebView>(Rect(12, 100, 296, 300), std::move(data));
        window->addSubview(v);
        return v;
    }
    static bool settle(CWebView& v) {
        return testing_support::runUntil([&] { return !v.chartWebView()->isLoading(); }, 15);
    }
};
}  // namespace

TEST_F(CWebViewTest, AddressIsLoadedAndTheEndIsReported) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string url = server.baseURL() + "/drug/flow?code=81000101250312000011";
    auto v = make({{"URL", url}});
    int ends = 0;
    v->setLoadingEndBlock([&] { ++ends; });
    EXPECT_EQ(v->chartWebView()->frame(), Rect(0, 0, 296, 300));
    EXPECT_EQ(v->chartWebView()->delegate(), v.get());
    ASSERT_TRUE(testing_support::runUntil([&] { return ends == 1; }, 15));
    EXPECT_EQ(v->chartWebView()->request(), url);
    EXPECT_EQ(v->chartWebView()->title(), "药品流向");
    // Later frame changes leave the web view as it was made.
    v->setFrame(Rect(0, 0, 100, 100));
    EXPECT_EQ(v->chartWebView()->frame(), Rect(0, 0, 296, 300));
}

TEST_F(CWebViewTest, EmptyFlagsLoadTheEmptyPage) {
    for (const auto& data :
         {nlohmann::json{{"URL", "http://127.0.0.1:1/x"}, {"IS_EMPTY", "1"}},
          nlohmann::json{{"URL", "http://127.0.0.1:1/x"}, {"MENU_STATUS", "2"}}}) {
        auto v = make(data);
        ASSERT_TRUE(settle(*v));
        EXPECT_NE(v->chartWebView()->request().find("empty.html"), std::string::npos);
        EXPECT_FALSE(v->chartWebView()->lastError());
    }
}

TEST_F(CWebViewTest, OtherMenuStatusLoadsTheAddress) {
    auto v = make({{"URL", "http://127.0.0.1:1/x"}, {"MENU_STATUS", "1"}});
    EXPECT_EQ(v->chartWebView()->request(), "http://127.0.0.1:1/x");
}

TEST_F(CWebViewTest, NoAddressLoadsNothing) {
    auto v = make(nlohmann::json::object());
    EXPECT_EQ(v->chartWebView()->request(), "");
    EXPECT_FALSE(v->chartWebView()->isLoading());
    EXPECT_EQ(v->chartWebView()->backgroundColor(), Color::clear());
    int actions = 0;
    v->actionBtnHandler(nullptr);  // no callback: nothing
    v->setActionBtnBlock([&](const nlohmann::json& d) { actions += d.is_object(); });
    v->actionBtnHandler(nullptr);
    EXPECT_EQ(actions, 1);
}
