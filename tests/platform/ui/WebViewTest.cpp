// The web view stand-in against the sample query server: finished and failed loads, refused
// schemes and files, percent-encoding of addresses, the loading bar, the drawn page and reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/WebView.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;
using testing_support::QueryServerFixture;

namespace {

class Recorder : public WebViewDelegate {
  public:
    std::vector<std::string> events;
    std::optional<HTTPError> error;
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(WebView&, const HTTPError& e) override {
        events.push_back("fail");
        error = e;
    }
    bool done() const {
        return !events.empty() && (events.back() == "finish" || events.back() == "fail");
    }
};

class WebViewTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        web = std::make_shared<WebView>(Rect(0, 64, 320, 400));
        web->setDelegate(&recorder);
        window->addSubview(web);
    }
    void TearDown() override {
        web->setDelegate(nullptr);
        web.reset();
        uitest::UiTest::TearDown();
    }
    // Network answers come in wall time; the manual clock of the toolkit tests does not matter.
    bool load(const std::string& url) {
        recorder.events.clear();
        web->loadRequest(url);
        return testing_support::runUntil([&] { return recorder.done(); }, 15);
    }
    std::shared_ptr<WebView> web;
    Recorder recorder;
};

class WebViewServerTest : public WebViewTest {
  protected:
    void SetUp() override {
        WebViewTest::SetUp();
        ASSERT_TRUE(server.start()) << server.error();
    }
    QueryServerFixture server;
};

std::string firstSupervisionCode() {
    const auto data = QueryServerFixture::dataset();
    for (const auto& drug : data["drugs"])
        for (const auto& code : drug["supervisionCodes"]) return code.get<std::string>();
    return "81000101250312000011";
}

}  // namespace

TEST_F(WebViewServerTest, FlowPageFinishesAndIsDrawn) {
    const std::string url = server.baseURL() + "/drug/flow?code=" + firstSupervisionCode();
    web->loadRequest(url);
    EXPECT_TRUE(web->isLoading());
    EXPECT_FALSE(web->loadingBar().isHidden());
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(web->loadingBar().height(), WebView::kLoadingBarHeight);
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 15));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(web->request(), url);
    EXPECT_NE(web->html().find("<table>"), std::string::npos);
    EXPECT_EQ(web->title(), "药品流向");
    EXPECT_FALSE(web->isLoading());
    EXPECT_TRUE(web->loadingBar().isHidden());
    // A person sees the title and the rows.
    EXPECT_TRUE(findViewWithText(*window, "药品流向"));
    EXPECT_TRUE(findViewWithText(*window, "监管码：" + firstSupervisionCode()));
    EXPECT_GT(web->scrollView().contentSize().height, 100);
    const auto logged = server.lastRequest("/drug/flow");
    ASSERT_TRUE(logged);
    EXPECT_EQ((*logged)["method"], "GET");
}

TEST_F(WebViewServerTest, NotFoundPageFailsWithTheStatus) {
    ASSERT_TRUE(load(server.baseURL() + "/drug/flow?code=12345678901234567890"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "fail"}));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, http_error::kBadServerResponse);
    ASSERT_TRUE(recorder.error->response);
    EXPECT_EQ(recorder.error->response->statusCode, 404);
    EXPECT_TRUE(web->loadingBar().isHidden());
}

TEST_F(WebViewServerTest, SpacesAndChineseAreEncodedNotDropped) {
    const std::string url = server.baseURL() + "/tovapp/liuxiangNew.jsp?code=8100 药品";
    ASSERT_TRUE(load(url));
    EXPECT_EQ(recorder.events.back(), "finish");
    EXPECT_EQ(web->request(),
              server.baseURL() + "/tovapp/liuxiangNew.jsp?code=8100%20%E8%8D%AF%E5%93%81");
    const auto logged = server.lastRequest("/tovapp/liuxiangNew.jsp");
    ASSERT_TRUE(logged);
    EXPECT_EQ((*logged)["query"]["code"], "8100 药品");
    // Encoding twice changes nothing.
    EXPECT_EQ(WebView::encodedURL(web->request()), web->request());
}

TEST_F(WebViewServerTest, ReloadAsksAgain) {
    const std::string url = server.baseURL() + "/tips/page/1";
    ASSERT_TRUE(load(url));
    ASSERT_EQ(recorder.events.back(), "finish");
    recorder.events.clear();
    web->reload();
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 15));
    EXPECT_EQ(recorder.events.back(), "finish");
    EXPECT_EQ(server.requests("/tips/page/1").size(), 2u);
}

TEST_F(WebViewTest, OtherSchemesAreRefusedWithoutLoading) {
    for (const std::string url : {"ftp://127.0.0.1/x", "javascript:alert(1)", "telprompt:10086",
                                  "www.example.com/page", "data:text/html,<p>x</p>"}) {
        ASSERT_TRUE(load(url)) << url;
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"fail"})) << url;
        EXPECT_EQ(recorder.error->code, http_error::kUnsupportedURL) << url;
        EXPECT_FALSE(web->isLoading());
    }
    ASSERT_TRUE(load(""));
    EXPECT_EQ(recorder.error->code, http_error::kBadURL);
}

TEST_F(WebViewTest, UnreachableServerFails) {
    ASSERT_TRUE(load("http://127.0.0.1:1/nothing"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_TRUE(web->lastError());
}

TEST_F(WebViewTest, BundleFilesLoadAndOthersAreRefused) {
    const auto empty = Bundle::main().pathForResource("empty", "html");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(load("file://" + *empty));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_NE(web->html().find("<html"), std::string::npos);

    const std::string outside = testing_support::makeTempDir("web") + "/page.html";
    { std::ofstream(outside) << "<p>secret</p>"; }
    for (const std::string& url :
         {"file://" + outside, "file://" + Bundle::main().bundlePath() + "/../CMakeLists.txt",
          std::string("file:///etc/passwd")}) {
        ASSERT_TRUE(load(url)) << url;
        EXPECT_EQ(recorder.events.back(), "fail") << url;
        EXPECT_EQ(web->html().find("secret"), std::string::npos);
    }
    ASSERT_TRUE(load("file://" + Bundle::main().bundlePath() + "/missing.html"));
    EXPECT_EQ(recorder.events.back(), "fail");
}

TEST_F(WebViewTest, HtmlStringIsParsedIntoBlocks) {
    web->loadHTMLString(
        "<html><head><title>标题</title><style>p{}</style><script>var x=1;</script></head>"
        "<body><h1>标题</h1><p>第一段  文字\n换行</p><ul><li>一</li></ul>"
        "<p>看 <a href=\"/tips/page/2\">更多</a> 内容</p>"
        "<table><tr><th>日期</th><th>环节</th></tr><tr><td>2025</td><td>发货</td></tr></table>"
        "</body></html>",
        "http://127.0.0.1:9/base/");
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 5));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "finish"}));
    const auto& doc = web->document();
    EXPECT_EQ(doc.title(), "标题");
    using K = WebViewBlock::Kind;
    const std::vector<WebViewBlock> expected = {
        {K::Heading, "标题", "", 1},
        {K::Paragraph, "第一段 文字 换行", "", 0},
        {K::ListItem, "一", "", 0},
        {K::Paragraph, "看", "", 0},
        {K::Link, "更多", "/tips/page/2", 0},
        {K::Paragraph, "内容", "", 0},
        {K::TableHeader, "日期  环节", "", 0, {"日期", "环节"}, {1, 1}, 1, {1, 1}},
        {K::TableRow, "2025  发货", "", 0, {"2025", "发货"}, {1, 1}, 1, {1, 1}}};
    EXPECT_EQ(doc.blocks(), expected);
    EXPECT_EQ(doc.plainText().find("var x"), std::string::npos);
    // The title is drawn once even though the page repeats it as a heading.
    EXPECT_EQ(findViewsWithText(*window, "标题").size(), 1u);
    auto link = std::dynamic_pointer_cast<Label>(findViewWithText(*window, "更多"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->textColor(), WebViewColors{}.link);
}

TEST_F(WebViewTest, APageIsDrawnAgainInTheColoursGiven) {
    web->loadHTMLString("<h1>标题</h1><p>正文</p><a href=\"/tips/page/2\">更多</a>");
    const WebViewColors colors{Color::rgb(1, 2, 3), Color::rgb(4, 5, 6), Color::rgb(7, 8, 9),
                               Color::rgb(10, 11, 12)};
    web->setColors(colors);
    auto textColorOf = [&](const std::string& text) {
        auto label = std::dynamic_pointer_cast<Label>(findViewWithText(*window, text));
        return label ? label->textColor() : Color::clear();
    };
    EXPECT_EQ(textColorOf("标题"), colors.text);
    EXPECT_EQ(textColorOf("正文"), colors.text);
    EXPECT_EQ(textColorOf("更多"), colors.link);
    EXPECT_EQ(web->loadingBar().backgroundColor(), colors.loadingBar);
}

TEST_F(WebViewServerTest, TappingALinkLoadsItResolvedAgainstThePage) {
    web->loadHTMLString("<p>健康小贴士</p><a href=\"/tips/page/2\">下一篇</a>",
                        server.baseURL() + "/tips/page/1");
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 5));
    auto link = findViewWithText(*window, "下一篇");
    ASSERT_TRUE(link);
    recorder.events.clear();
    window->tap(link->convertPoint(link->bounds().center(), nullptr));
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 15));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(web->request(), server.baseURL() + "/tips/page/2");
    EXPECT_EQ(server.requests("/tips/page/2").size(), 1u);
}

TEST_F(WebViewServerTest, PagesPastTheLimitsFailAndShowNothing) {
    struct Case {
        std::string path;
        long code;
    } cases[] = {
        {"/sample/deep?type=html&levels=100000", http_error::kCannotParseResponse},
        {"/sample/huge?type=html&bytes=268435456&length=chunked",
         http_error::kDataLengthExceedsMaximum},
        {"/sample/huge?type=html&bytes=268435456&length=declared",
         http_error::kDataLengthExceedsMaximum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(load(server.baseURL() + c.path));
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "fail"}));
        ASSERT_TRUE(recorder.error);
        EXPECT_EQ(recorder.error->code, c.code);
        EXPECT_FALSE(web->isLoading());
        EXPECT_TRUE(web->document().blocks().empty());
        EXPECT_FALSE(findViewWithText(*window, "嵌套很深的页面"));
    }
    // The same view still loads an honest page afterwards.
    ASSERT_TRUE(load(server.baseURL() + "/drug/flow?code=" + firstSupervisionCode()));
    EXPECT_EQ(recorder.events.back(), "finish");
}

// A table is drawn as a grid: every cell its own label, the cells of a column starting at the
// same x and wrapped within the column, the cells of a row at the same y, each row below the
// tallest cell of the one before, everything within the page's width. A cell that spans columns
// spans their width; an empty cell keeps its column; a second table has columns of its own.
TEST_F(WebViewTest, TablesAreLaidOutAsAGrid) {
    web->loadHTMLString(
        "<h1>药品流向</h1><table>"
        "<tr><th>日期</th><th>发货方</th><th>收货方</th><th>环节</th></tr>"
        "<tr><td>2025-03-01</td><td>青岩药业股份有限公司</td>"
        "<td>康和医药物流有限公司第二配送中心（华北区）</td><td>出厂</td></tr>"
        "<tr><td>2025-03-05</td><td></td><td>康和大药房连锁有限公司</td><td>零售</td></tr>"
        "<tr><td colspan=\"4\">共 2 个环节</td></tr>"
        "</table><p>说明</p><table><tr><td>甲</td><td>乙</td></tr></table>");
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 5));
    window->layoutIfNeeded();
    auto cell = [&](const std::string& text) {
        auto label = std::dynamic_pointer_cast<Label>(findViewWithText(*window, text));
        EXPECT_TRUE(label) << text;
        return label ? label->convertRect(label->bounds(), nullptr) : Rect();
    };
    const std::vector<std::vector<std::string>> rows = {
        {"日期", "发货方", "收货方", "环节"},
        {"2025-03-01", "青岩药业股份有限公司", "康和医药物流有限公司第二配送中心（华北区）",
         "出厂"},
        {"2025-03-05", "", "康和大药房连锁有限公司", "零售"}};
    const Rect page = web->convertRect(web->bounds(), nullptr);
    double rowBottom = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        double top = -1, bottom = 0;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].empty()) continue;
            const Rect f = cell(rows[r][c]);
            // The column's x, the row's y.
            EXPECT_DOUBLE_EQ(f.x(), cell(rows[0][c]).x()) << rows[r][c];
            if (top < 0) top = f.y();
            EXPECT_DOUBLE_EQ(f.y(), top) << rows[r][c];
            EXPECT_GE(f.y(), rowBottom) << rows[r][c];
            // Within its column: the next column starts after it, and the page holds it.
            if (c + 1 < rows[r].size()) {
                EXPECT_LE(f.maxX(), cell(rows[0][c + 1]).x());
            }
            EXPECT_GE(f.x(), page.x() + WebView::kMargin);
            EXPECT_LE(f.maxX(), page.maxX() - WebView::kMargin + 0.5);
            bottom = std::max(bottom, f.maxY());
        }
        rowBottom = bottom;
    }
    // The long receiver wraps within its column instead of pushing the others aside.
    const Rect longCell = cell("康和医药物流有限公司第二配送中心（华北区）");
    EXPECT_GT(longCell.height(), cell("出厂").height() * 1.5);
    // The spanning cell starts at the first column and reaches into the last.
    const Rect spanning = cell("共 2 个环节");
    EXPECT_DOUBLE_EQ(spanning.x(), cell("日期").x());
    EXPECT_GE(spanning.y(), rowBottom);
    EXPECT_GT(spanning.maxX(), cell("环节").x());
    // The second table: after the paragraph between them, with columns of its own.
    EXPECT_GT(cell("说明").y(), spanning.maxY());
    EXPECT_GT(cell("甲").y(), cell("说明").maxY());
    EXPECT_DOUBLE_EQ(cell("乙").y(), cell("甲").y());
    EXPECT_GT(cell("乙").x(), cell("甲").maxX());
    EXPECT_NE(cell("乙").x(), cell("发货方").x());
}

namespace {

// Every label the page draws, in the window's coordinates, in reading order (top to bottom, then
// left to right).
std::vector<std::pair<std::string, Rect>> pageLabels(WebView& web) {
    std::vector<std::pair<std::string, Rect>> out;
    std::vector<View*> stack = {&web.scrollView()};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        for (const auto& sub : v->subviews()) stack.push_back(sub.get());
        if (auto* label = dynamic_cast<Label*>(v); label && !label->text().empty())
            out.emplace_back(label->text(), label->convertRect(label->bounds(), nullptr));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.second.y() != b.second.y() ? a.second.y() < b.second.y()
                                            : a.second.x() < b.second.x();
    });
    return out;
}

}  // namespace

// Found on the flow page: a column holding a long address squeezed the others to a few points,
// so sender and receiver ran together; a table nested in a cell came out before the row holding
// it; a rowspan cell pushed the cells below it into the wrong columns. Every column keeps a
// readable width, long unbroken runs break inside themselves, no two texts overlap, nested
// cells read in the order written, and a spanning cell keeps its column in the rows below.
TEST_F(WebViewTest, TableCellsKeepAReadableWidthAndNeverOverlap) {
    const std::string address =
        "No.88-Jianguo-Road,Chaoyang-District,Beijing-100022,Warehouse-B3/Gate-12/Dock-7";
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> order;  // texts that read in this order
    } cases[] = {
        {"long address",
         "<table><tr><th>日期</th><th>发货方</th><th>收货方</th><th>环节</th></tr>"
         "<tr><td>2025-03-01</td><td>青岩药业股份有限公司</td><td>" +
             address + "</td><td>出厂</td></tr></table>",
         {"日期", "发货方", "收货方", "环节", "2025-03-01", "青岩药业股份有限公司", address,
          "出厂"}},
        {"nested table",
         "<table><tr><td>2025-03-01</td><td>发货方甲<table><tr><td>内一</td><td>内二</td></tr>"
         "<tr><td>内三</td></tr></table>尾注</td><td>收货方乙</td></tr>"
         "<tr><td>2025-03-02</td><td>丙</td><td>丁</td></tr></table>",
         {"2025-03-01", "发货方甲", "内一", "内二", "内三", "尾注", "收货方乙", "2025-03-02", "丙",
          "丁"}},
        {"rowspan",
         "<table><tr><td rowspan=\"2\">2025-03-01 出厂并经多级配送中心转运后到达零售药房</td>"
         "<td>甲</td><td>乙</td></tr><tr><td>丙</td><td>丁</td></tr>"
         "<tr><td>2025-03-05</td><td>戊</td><td>己</td></tr></table>",
         {"甲", "乙", "丙", "丁", "2025-03-05", "戊", "己"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        web->loadHTMLString(c.html);
        ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 5));
        window->layoutIfNeeded();
        const auto labels = pageLabels(*web);
        ASSERT_FALSE(labels.empty());
        std::string reading;
        for (const auto& [text, frame] : labels) {
            // Readable: no column narrower than the minimum, the text held by its frame.
            EXPECT_GE(frame.width(), WebView::kTableMinTextWidth) << text;
            EXPECT_GT(frame.height(), 0) << text;
            reading += text + "|";
        }
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t k = i + 1; k < labels.size(); ++k)
                EXPECT_FALSE(labels[i].second.intersects(labels[k].second))
                    << labels[i].first << " overlaps " << labels[k].first;
        std::size_t at = 0;
        for (const auto& text : c.order) {
            const auto found = reading.find(text, at);
            ASSERT_NE(found, std::string::npos) << text << " out of order in " << reading;
            at = found + text.size();
        }
    }
    // The spanning cell keeps its column in the next row: 丙 stands under 甲, not under it.
    auto frameOf = [&](const std::string& text) {
        for (const auto& [t, f] : pageLabels(*web))
            if (t == text) return f;
        ADD_FAILURE() << text;
        return Rect();
    };
    EXPECT_DOUBLE_EQ(frameOf("丙").x(), frameOf("甲").x());
    EXPECT_DOUBLE_EQ(frameOf("丁").x(), frameOf("乙").x());
    EXPECT_DOUBLE_EQ(frameOf("2025-03-05").x(),
                     frameOf("2025-03-01 出厂并经多级配送中心转运后到达零售药房").x());
}

// A long unbroken word (a code, an address, a page of one word) is broken within the page's
// width, in a paragraph and in a table cell alike; past the text a page may have, the page is
// refused and nothing is drawn.
TEST_F(WebViewTest, ALongUnbrokenWordBreaksWithinThePage) {
    const std::string word(64 * 1024, 'a');
    for (const std::string& html :
         {"<p>" + word + "</p>", "<table><tr><td>甲</td><td>" + word + "</td></tr></table>"}) {
        SCOPED_TRACE(html.substr(0, 10));
        recorder.events.clear();
        web->loadHTMLString(html);
        ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 15));
        EXPECT_EQ(recorder.events.back(), "finish");
        window->layoutIfNeeded();
        const Rect page = web->convertRect(web->bounds(), nullptr);
        const auto labels = pageLabels(*web);
        ASSERT_FALSE(labels.empty());
        const Rect drawn = labels.back().second;  // the word, the last label of the page
        EXPECT_LE(drawn.maxX(), page.maxX() - WebView::kMargin + 0.5);
        // Every character is still there, on many lines.
        EXPECT_GT(drawn.height(), 100 * Font::systemFont(14).lineHeight());
        EXPECT_GE(web->scrollView().contentSize().height, drawn.height());
    }
    const std::string tooMuch(WebViewDocument::kMaxTextBytes + 1, 'a');
    recorder.events.clear();
    web->loadHTMLString("<p>" + tooMuch + "</p>");
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.done(); }, 15));
    EXPECT_EQ(recorder.events.back(), "fail");
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, http_error::kCannotParseResponse);
    EXPECT_TRUE(pageLabels(*web).empty());
}

namespace {

// Bytes as a compressor or a picture would give them: every value, with a fixed seed.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(gen() & 0xFF));
    return out;
}

std::string answerWithHeaders(const std::string& headers, const std::string& body) {
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// Found with a server written apart from the app: a compressed body that was never asked for,
// or random bytes, with status 200, were drawn as rows of garbage glyphs.
TEST_F(WebViewTest, BodiesThatAreNotTextFailAndShowNothing) {
    const std::string gzip =
        std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + randomBytes(2000, 7);
    struct Case {
        const char* name;
        std::string answer;
        long code;
    } cases[] = {
        {"gzip, declared",
         answerWithHeaders("Content-Type: text/html\r\nContent-Encoding: gzip\r\n", gzip),
         http_error::kCannotDecodeContentData},
        {"gzip, undeclared", answerWithHeaders("Content-Type: text/html\r\n", gzip),
         http_error::kCannotParseResponse},
        {"random bytes", answerWithHeaders("", randomBytes(4096, 11)),
         http_error::kCannotParseResponse},
        {"a zero byte in a page",
         answerWithHeaders("Content-Type: text/html\r\n",
                           std::string("<p>召回公告</p>\0<p>后文</p>", 33)),
         http_error::kCannotParseResponse},
        {"a character set nobody knows",
         answerWithHeaders("Content-Type: text/html; charset=x-nonesuch\r\n", "<p>召回</p>"),
         http_error::kCannotDecodeContentData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::CannedAnswerServer canned([&c](int) { return c.answer; }, 1);
        ASSERT_TRUE(load(canned.url("/notice")));
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "fail"}));
        ASSERT_TRUE(recorder.error);
        EXPECT_EQ(recorder.error->code, c.code) << recorder.error->message;
        EXPECT_TRUE(web->document().blocks().empty());
        EXPECT_TRUE(web->scrollView().subviews().empty());
        EXPECT_FALSE(findViewWithText(*window, "召回公告"));
    }
}

TEST_F(WebViewTest, APageInItsDeclaredCharacterSetReadsAsItsText) {
    const auto gbk = text_encoding::fromUTF8("<p>药品召回公告</p>", "GBK");
    ASSERT_TRUE(gbk);
    const std::string metaPage =
        "<html><head><meta charset=\"gbk\"><title>公告</title></head><body><p>第二号公告</p>";
    const std::string answers[] = {
        answerWithHeaders("Content-Type: text/html; charset=GBK\r\n", *gbk),
        answerWithHeaders("Content-Type: text/html\r\n", *text_encoding::fromUTF8(metaPage, "GBK")),
        answerWithHeaders("Content-Type: text/html; charset=utf-8\r\n", "<p>药品召回公告</p>"),
    };
    const char* texts[] = {"药品召回公告", "第二号公告", "药品召回公告"};
    for (std::size_t i = 0; i < std::size(answers); ++i) {
        SCOPED_TRACE(texts[i]);
        testing_support::CannedAnswerServer canned([&](int) { return answers[i]; }, 1);
        ASSERT_TRUE(load(canned.url("/notice")));
        EXPECT_EQ(recorder.events.back(), "finish");
        EXPECT_TRUE(findViewWithText(*window, texts[i]));
    }
}

// A page within the size limit but of half a million elements cost half a gigabyte and ten
// seconds; it is refused unread.
TEST_F(WebViewTest, APageOfTooManyElementsIsRefusedUnread) {
    std::string page = "<html><body>";
    while (page.size() < 3'500'000) page += "<b>字</b>";
    testing_support::CannedAnswerServer canned(
        [&](int) { return answerWithHeaders("Content-Type: text/html\r\n", page); }, 1);
    ASSERT_TRUE(load(canned.url("/big")));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "fail"}));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, http_error::kCannotParseResponse);
    EXPECT_NE(recorder.error->message.find("elements"), std::string::npos);
    EXPECT_TRUE(web->scrollView().subviews().empty());
}
