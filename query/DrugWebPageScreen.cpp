#include "query/DrugWebPageScreen.h"

#include "platform/core/Log.h"
#include "platform/net/URLUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageViewController.h"
#include "widgets/WebPageFailure.h"

DrugWebPageScreen::~DrugWebPageScreen() {
    if (auto page = webCtro(); page && page->isViewLoaded()) page->webView().setDelegate(nullptr);
}

void DrugWebPageScreen::openPage(const std::optional<std::string>& address) {
    auto page = std::make_shared<plat::WebPageViewController>();
    setWebCtro(page);
    auto& web = page->webView();
    web.setDelegate(this);
    web.scrollView().setBounces(false);
    web.setOrigin(plat::Point{0, 0});
    // The app's one rule for web addresses decides, and gives the form the page is asked at.
    const auto webAddress = address ? plat::url::webAddress(*address) : std::nullopt;
    if (!webAddress) {
        plat::log::info("web page screen: no http or https address to open");
        showFailure(web_page_failure::kPageFailureText);
        return;
    }
    // Setting the address on a loaded page view starts the load; a reload after it would only
    // send the same request twice.
    page->setURL(*webAddress);
    if (!web.isLoading()) page->reload();
}

void DrugWebPageScreen::hideToolbar() {
    if (auto* nav = navigationController()) nav->setToolbarHidden(true, false);
}

void DrugWebPageScreen::webViewDidStartLoad(plat::WebView& webView) {
    web_page_failure::hide(webView, failureLabel_);
}

void DrugWebPageScreen::webViewDidFinishLoad(plat::WebView& webView) {
    web_page_failure::hide(webView, failureLabel_);
}

void DrugWebPageScreen::webViewDidFailLoadWithError(plat::WebView&, const plat::HTTPError& error) {
    plat::log::info("web page failed: " + error.description());
    const std::string text = web_page_failure::textFor(error);
    if (!text.empty()) showFailure(text);
}

void DrugWebPageScreen::showFailure(const std::string& text) {
    auto page = webCtro();
    if (!page) return;
    web_page_failure::show(page->webView(), failureLabel_, text);
}
