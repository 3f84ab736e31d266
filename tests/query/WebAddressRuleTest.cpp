// One rule for web addresses: the same address gives the same outcome in the detail screen's
// flow tab, the recall notice, the full-screen flow page and the address opener. Found as: the
// page screens refused an address with a space that the flow tab loaded; a Chinese host passed
// the check and then could never load; the opener handed "http:" without a host to the desktop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HTTPTypes.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageViewController.h"
#include "query/ALDrugCallBackDetailViewController.h"
#include "query/ALDrugFlowViewController.h"
#include "tests/query/QueryTestSupport.h"
#include "widgets/CWebView.h"
#include "widgets/WebPageFailure.h"

using querytest::QueryTest;

namespace {

const std::string kPageText = web_page_failure::kPageFailureText;

class WebAddressRuleTest : public QueryTest {
  protected:
    // What a place did with an address: the address it asked for, or nothing when it refused.
    using Outcome = std::optional<std::string>;

    static bool refusedAddress(const plat::WebView& web) {
        return web.lastError() && (web.lastError()->code == plat::http_error::kBadURL ||
                                   web.lastError()->code == plat::http_error::kUnsupportedURL);
    }
    static bool loadEnded(const plat::WebView& web) {
        return !web.isLoading() && (web.lastError() || !web.title().empty());
    }

    // The detail screen's flow tab: the page view it is made with {"URL": address}.
    Outcome flowTab(const std::string& address) {
        auto tab = std::make_shared<CWebView>(plat::Rect(12, 100, 296, 300),
                                              nlohmann::json{{"URL", address}});
        window->addSubview(tab);
        auto& web = *tab->chartWebView();
        EXPECT_TRUE(testing_support::runUntil([&] { return loadEnded(web); }, 15));
        Outcome outcome = web.request();
        if (refusedAddress(web)) {
            EXPECT_TRUE(tab->failureLabel() && !tab->failureLabel()->isHidden() &&
                        tab->failureLabel()->text() == kPageText);
            outcome.reset();
        }
        tab->removeFromSuperview();
        return outcome;
    }

    // A page screen opened by class name with the address.
    Outcome pageScreen(const char* name, const std::string& address) {
        root->pushViewControllerWithName(name, [&](plat::ViewController& s) {
            if (auto* notice = dynamic_cast<ALDrugCallBackDetailViewController*>(&s))
                notice->goUrl = address;
            else
                dynamic_cast<ALDrugFlowViewController&>(s).drugFlowUrl = address;
        });
        settle(0.3);
        auto screen = std::dynamic_pointer_cast<DrugWebPageScreen>(nav->viewControllers().back());
        EXPECT_TRUE(screen);
        if (!screen) return std::nullopt;
        auto page = screen->webCtro();
        Outcome outcome;
        if (page->url().empty()) {
            EXPECT_TRUE(shows(kPageText)) << texts();
        } else {
            auto& web = page->webView();
            EXPECT_TRUE(testing_support::runUntil([&] { return loadEnded(web); }, 15));
            EXPECT_EQ(web.request(), page->url());
            outcome = web.request();
        }
        nav->popViewControllerAnimated(false);
        settle(0.3);
        return outcome;
    }

    // The address opener, with the desktop's part taken by a handler that notes what it got.
    Outcome opener(const std::string& address) {
        plat::URLOpener opener;
        Outcome handed;
        for (const char* scheme : {"http", "https"})
            opener.registerHandler(scheme, [&](const std::string& url) {
                handed = url;
                return true;
            });
        const bool opened = opener.openURL(address);
        EXPECT_EQ(opened, handed.has_value());
        return handed;
    }
};

}  // namespace

TEST_F(WebAddressRuleTest, OneAddressHasOneOutcomeEverywhere) {
    const std::string base = server.baseURL();  // http://127.0.0.1:PORT
    const std::string port = base.substr(base.rfind(':') + 1);
    const std::string flow = "/drug/flow?code=81000101250312000011";
    struct Case {
        const char* name;
        std::string address;
        std::optional<std::string> asked;  // nothing: refused everywhere
    } cases[] = {
        {"plain", base + flow, base + flow},
        {"a space in the query", base + flow + "&from=扫 码",
         base + flow + "&from=%E6%89%AB%20%E7%A0%81"},
        {"upper-case scheme", "HTTP://127.0.0.1:" + port + flow, base + flow},
        {"Chinese host", "http://药监.localhost:" + port + flow,
         "http://xn--ozy12y.localhost:" + port + flow},
        {"Chinese host with an empty label", "http://药监..localhost:" + port + flow, std::nullopt},
        {"no host", "http:", std::nullopt},
        {"empty host", "http://", std::nullopt},
        {"empty host before a path", "http:///drug/flow", std::nullopt},
        {"a space in the host", "http://127.0.0.1 .example:" + port + flow, std::nullopt},
        {"port out of range", "http://127.0.0.1:99999" + flow, std::nullopt},
        {"a line feed", base + flow + "\nX: 1", std::nullopt},
        {"a script", "javascript:alert(1)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flowTab(c.address), c.asked) << "flow tab";
        EXPECT_EQ(pageScreen("ALDrugCallBackDetailViewController", c.address), c.asked)
            << "recall notice";
        EXPECT_EQ(pageScreen("ALDrugFlowViewController", c.address), c.asked) << "flow page";
        EXPECT_EQ(opener(c.address), c.asked) << "opener";
    }
    // The accepted addresses reached the server, the Chinese host's too.
    EXPECT_GE(server.requests("/drug/flow").size(), 4u * 3u);
}
