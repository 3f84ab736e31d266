// The recall notice and the full-screen flow page when their page cannot be shown: each says so
// on the page, as the detail screen's flow tab does, instead of staying blank.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/WebPageViewController.h"
#include "query/ALDrugCallBackDetailViewController.h"
#include "query/ALDrugFlowViewController.h"
#include "tests/query/QueryTestSupport.h"
#include "tests/support/LoopbackSocket.h"
#include "widgets/WebPageFailure.h"

using querytest::QueryTest;

namespace {

const std::string kNetworkText = web_page_failure::kNetworkFailureText;
const std::string kPageText = web_page_failure::kPageFailureText;

// Pairs a screen's class name with a setter that writes the address into the property that screen
// reads: goUrl for the recall notice, drugFlowUrl for the flow page. This lets one loop drive both
// screens.
struct Screen {
    const char* name;
    std::function<void(plat::ViewController&, const std::string&)> setAddress;
};

const Screen kScreens[] = {
    {"ALDrugCallBackDetailViewController",
     [](plat::ViewController& s, const std::string& url) {
         // The reference dynamic_cast throws std::bad_cast if the name creates some other class.
         // The test then fails rather than writing to the wrong object.
         dynamic_cast<ALDrugCallBackDetailViewController&>(s).goUrl = url;
     }},
    {"ALDrugFlowViewController",
     [](plat::ViewController& s, const std::string& url) {
         dynamic_cast<ALDrugFlowViewController&>(s).drugFlowUrl = url;
     }},
};

class WebPageScreensTest : public QueryTest {
  protected:
    // Pushes the screen by name with the address set in the push's callback and lets the push
    // settle. It returns null when the top of the stack is not a DrugWebPageScreen, and callers
    // assert on that.
    std::shared_ptr<DrugWebPageScreen> openScreen(const Screen& screen, const std::string& url) {
        root->pushViewControllerWithName(
            screen.name, [&](plat::ViewController& s) { screen.setAddress(s, url); });
        settle(0.3);
        return std::dynamic_pointer_cast<DrugWebPageScreen>(nav->viewControllers().back());
    }
    // The page's load has ended, one way or the other.
    bool loadEnded(DrugWebPageScreen& screen) {
        // False while webCtro is still null, so runUntil keeps polling instead of dereferencing an
        // absent page.
        auto page = screen.webCtro();
        return page && !page->webView().isLoading();
    }
};

}  // namespace

TEST_F(WebPageScreensTest, APageThatCannotBeShownSaysSoOnThePage) {
    // Gives addresses on which connections are refused. This is the one case that must show the
    // network text rather than the page text.
    testing_support::RefusingPort down;
    struct Case {
        const char* name;
        std::string url;
        std::string text;
    } cases[] = {
        {"HTTP 500", server.baseURL() + "/sample/status/500/notice", kPageText},
        {"server down", down.url("/notice"), kNetworkText},
        {"empty address", "", kPageText},
        {"not a web address", "ftp://127.0.0.1/notice", kPageText},
        {"a script", "javascript:alert(1)", kPageText},
    };
    // Every case runs on both screens, ten pushes in all. Each screen is popped before the next,
    // so the top of the stack is always the screen just opened.
    for (const auto& screenKind : kScreens) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(screenKind.name) + ", " + c.name);
            auto screen = openScreen(screenKind, c.url);
            ASSERT_TRUE(screen);
            ASSERT_TRUE(testing_support::runUntil([&] { return loadEnded(*screen); }, 15));
            settle();
            EXPECT_TRUE(shows(c.text)) << texts();
            ASSERT_TRUE(screen->failureLabel());
            EXPECT_FALSE(screen->failureLabel()->isHidden());
            // Over the page, under the bar.
            EXPECT_TRUE(screen->failureLabel()->isDescendantOfView(screen->contentView.get()));
            // The failed page leaves no drawn blocks behind the message.
            EXPECT_TRUE(screen->webCtro()->webView().document().blocks().empty());
            nav->popViewControllerAnimated(false);
            settle();
        }
    }
}

TEST_F(WebPageScreensTest, APageThatLoadsShowsNoFailureAndAReloadClearsOne) {
    // First a page of random bytes (refused), then the same address answers a page.
    testing_support::CannedAnswerServer canned([](int connection) {
        // The first connection gets six bytes labelled text/html that do not make a page. Every
        // later connection gets the notice.
        return connection == 0
                   ? testing_support::httpAnswer(std::string("\x1f\x8b\x08\x00\xff\x00", 6),
                                                 "text/html")
                   : testing_support::httpAnswer(
                         "<html><head><title>召回公告</title></head><body><p>批号 A123 召回</p>",
                         "text/html; charset=utf-8");
    });
    for (const auto& screenKind : kScreens) {
        SCOPED_TRACE(screenKind.name);
        auto screen = openScreen(screenKind, canned.url("/notice"));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(testing_support::runUntil([&] { return loadEnded(*screen); }, 15));
        settle();
        // The connection count spans both screens. The recall notice's first load takes connection
        // 0 and its reload a later one, so only it sees the refused bytes, and the flow page loads
        // the notice at once. The names compare as pointers, which holds because screenKind refers
        // into kScreens.
        if (screenKind.name == kScreens[0].name) {
            EXPECT_TRUE(shows(kPageText)) << texts();
            // A reload of the same address must hide the failure message once the notice arrives.
            screen->webCtro()->reload();
            ASSERT_TRUE(testing_support::runUntil(
                [&] { return loadEnded(*screen) && shows("批号 A123 召回"); }, 15));
            settle();
        }
        EXPECT_TRUE(shows("批号 A123 召回")) << texts();
        EXPECT_FALSE(shows(kPageText));
        EXPECT_FALSE(shows(kNetworkText));
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// A link the page view refuses (a file: address) on a page that was shown: the message stands
// above the page's text, which stays, rather than over its first line.
TEST_F(WebPageScreensTest, AFailedLinkSaysSoAboveThePageNotOverIt) {
    // Every connection gets a page whose link points at a file: address, which the page view
    // refuses when the link is tapped.
    testing_support::CannedAnswerServer canned([](int) {
        return testing_support::httpAnswer(
            "<html><head><title>召回公告</title></head><body><p>批号 A123 召回</p>"
            "<a href=\"file:///etc/passwd\">附件</a></body></html>",
            "text/html; charset=utf-8");
    });
    for (const auto& screenKind : kScreens) {
        SCOPED_TRACE(screenKind.name);
        auto screen = openScreen(screenKind, canned.url("/notice"));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(
            testing_support::runUntil([&] { return loadEnded(*screen) && shows("附件"); }, 15));
        ASSERT_TRUE(tapText("附件"));
        auto& web = screen->webCtro()->webView();
        // Waits for the error from the refused link; the page itself had loaded without one.
        ASSERT_TRUE(testing_support::runUntil([&] { return web.lastError().has_value(); }, 15));
        settle();
        ASSERT_TRUE(screen->failureLabel());
        EXPECT_EQ(screen->failureLabel()->text(), kPageText);
        EXPECT_FALSE(screen->failureLabel()->isHidden());
        // Taken in window coordinates, so the message can be tested against each text view of the
        // page wherever it sits in the view tree.
        const plat::Rect message = plat::visibleRectInWindow(*screen->failureLabel());
        for (const char* text : {"召回公告", "批号 A123 召回", "附件"}) {
            auto view = plat::findViewWithText(*window, text);
            ASSERT_TRUE(view) << text;
            EXPECT_FALSE(plat::visibleRectInWindow(*view).intersects(message)) << text;
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
}
