// The web view wrapper: the address is loaded, the empty flags load the bundle's empty page, no
// address loads nothing, and the end-of-loading callback.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewTree.h"
#include "style/Palette.h"
#include "tests/support/LoopbackSocket.h"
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
    // The page is drawn in the app's colours: its title in the body text colour.
    EXPECT_EQ(v->chartWebView()->colors(), palette::webPage);
    auto title = std::dynamic_pointer_cast<Label>(findViewWithText(*v, "药品流向"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textColor(), palette::bodyText);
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
    EXPECT_FALSE(v->failureLabel());  // nothing failed: no message
    int actions = 0;
    v->actionBtnHandler(nullptr);  // no callback: nothing
    v->setActionBtnBlock([&](const nlohmann::json& d) { actions += d.is_object(); });
    v->actionBtnHandler(nullptr);
    EXPECT_EQ(actions, 1);
}

TEST_F(CWebViewTest, AFailedLoadSaysSoInThePageAreaUntilTheNextLoad) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    // A binary body with status 200, and a page of too many elements within the size limit.
    testing_support::CannedAnswerServer binary(
        [](int) {
            return testing_support::httpAnswer(
                std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff", 11), "text/html");
        },
        1);
    std::string manyElements = "<body>";
    for (int i = 0; i < 30000; ++i) manyElements += "<i>流</i>";
    testing_support::CannedAnswerServer crowded(
        [&](int) { return testing_support::httpAnswer(manyElements, "text/html"); }, 1);
    // Found on the flow tab: a page of one 4 MB word (within the page size limit) took 445 MB.
    const std::string oneWord = "<p>" + std::string(4 * 1024 * 1024 - 64, 'a') + "</p>";
    testing_support::CannedAnswerServer wordy(
        [&](int) { return testing_support::httpAnswer(oneWord, "text/html"); }, 1);
    struct Case {
        const char* name;
        std::string url;
        std::string message;
    } cases[] = {
        {"not text", binary.url("/drug/flow?code=1"), "页面加载失败，请稍后重试"},
        {"too many elements", crowded.url("/drug/flow?code=1"), "页面加载失败，请稍后重试"},
        {"too much text", wordy.url("/drug/flow?code=1"), "页面加载失败，请稍后重试"},
        {"HTTP 500", server.baseURL() + "/sample/status/500/drug/flow?code=1",
         "页面加载失败，请稍后重试"},
        {"unknown code", server.baseURL() + "/drug/flow?code=1", "页面加载失败，请稍后重试"},
        {"down", "http://127.0.0.1:1/drug/flow?code=1", "网络异常，请查看当前设备的网络状态"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = make({{"URL", c.url}});
        ASSERT_TRUE(testing_support::runUntil(
            [&] { return v->chartWebView()->lastError().has_value(); }, 15));
        window->layoutIfNeeded();
        auto shown = findViewWithText(*window, c.message);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown, v->failureLabel());
        EXPECT_TRUE(isEffectivelyVisible(*shown));
        // Inside the page area, near its top.
        const Rect area = visibleRectInWindow(*v);
        const Rect text = visibleRectInWindow(*shown);
        EXPECT_GE(text.y(), area.y());
        EXPECT_LE(text.y() + text.height(), area.y() + 100);
        EXPECT_GT(text.height(), 0);
        v->removeFromSuperview();
    }

    // A load that then succeeds takes the message away.
    auto v = make({{"URL", "http://127.0.0.1:1/x"}});
    ASSERT_TRUE(
        testing_support::runUntil([&] { return v->chartWebView()->lastError().has_value(); }, 15));
    ASSERT_TRUE(v->failureLabel());
    v->chartWebView()->loadRequest(server.baseURL() + "/drug/flow?code=81000101250312000011");
    ASSERT_TRUE(settle(*v));
    EXPECT_TRUE(v->failureLabel()->isHidden());
    EXPECT_EQ(v->chartWebView()->title(), "药品流向");
}

namespace {

// The frames, in the window, of the page's own texts (not the failure message).
std::vector<Rect> pageTextFrames(CWebView& v) {
    std::vector<Rect> out;
    std::vector<View*> stack = {&v.chartWebView()->scrollView()};
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        for (const auto& sub : view->subviews()) stack.push_back(sub.get());
        auto* label = dynamic_cast<Label*>(view);
        if (label && label != v.failureLabel().get() && !label->text().empty())
            out.push_back(label->convertRect(label->bounds(), nullptr));
    }
    return out;
}

}  // namespace

// Found on the flow tab: tapping a link the web view refuses (a file: address) drew "页面加载失败，
// 请稍后重试" over the page's first line. The message stands near the top of the page area, as
// for any failed page, and the page's text moves below it; a later load takes it away.
TEST_F(CWebViewTest, AFailedLinkSaysSoAboveThePageNotOverIt) {
    testing_support::CannedAnswerServer canned(
        [](int) {
            return testing_support::httpAnswer(
                "<html><head><title>药品流向</title></head><body><p>第一行：青岩药业股份有限公司</"
                "p>"
                "<a href=\"file:///etc/passwd\">查看详情</a></body></html>",
                "text/html; charset=utf-8");
        },
        1);
    auto v = make({{"URL", canned.url("/drug/flow?code=1")}});
    ASSERT_TRUE(settle(*v));
    ASSERT_FALSE(v->chartWebView()->lastError());
    auto link = findViewWithText(*v, "查看详情");
    ASSERT_TRUE(link);
    window->tap(link->convertPoint(link->bounds().center(), nullptr));
    ASSERT_TRUE(
        testing_support::runUntil([&] { return v->chartWebView()->lastError().has_value(); }, 15));
    window->layoutIfNeeded();
    ASSERT_TRUE(v->failureLabel());
    EXPECT_EQ(v->failureLabel()->text(), CWebView::kPageFailureText);
    EXPECT_TRUE(isEffectivelyVisible(*v->failureLabel()));
    const Rect message = visibleRectInWindow(*v->failureLabel());
    const Rect area = visibleRectInWindow(*v);
    EXPECT_GE(message.y(), area.y());
    EXPECT_LE(message.maxY(), area.y() + 100);
    // The page is still there, every line of it clear of the message.
    const auto texts = pageTextFrames(*v);
    EXPECT_EQ(texts.size(), 3u);
    for (const Rect& text : texts) EXPECT_FALSE(text.intersects(message)) << text.y();

    // Back on a page, the message goes and the page has its place again.
    v->chartWebView()->reload();  // the refused address: still refused
    ASSERT_TRUE(
        testing_support::runUntil([&] { return v->chartWebView()->lastError().has_value(); }, 15));
    v->chartWebView()->loadHTMLString("<p>第一行</p>");
    ASSERT_TRUE(settle(*v));
    window->layoutIfNeeded();
    EXPECT_TRUE(v->failureLabel()->isHidden());
    auto first = findViewWithText(*v, "第一行");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->frame().y(), WebView::kMargin);
}
