/*
 * Shows an item's web page. The constructor creates the web view at the given frame's size, makes
 * this object its delegate and starts one load chosen from the item dictionary. The delegate
 * callbacks drive the failure message through web_page_failure: a start or finish hides it, and a
 * failure shows the text failureText gives. A finished load also runs the loading-end callback.
 */
#include "widgets/CWebView.h"

#include "platform/core/Log.h"
#include "platform/foundation/Bundle.h"
#include "style/Palette.h"

using namespace plat;

namespace {

// True only for a string equal to value; a number 1 under "IS_EMPTY" does not match.
bool textEquals(const nlohmann::json& data, const char* key, const char* value) {
    if (!data.is_object()) return false;
    auto it = data.find(key);
    return it != data.end() && it->is_string() && it->get<std::string>() == value;
}

}  // namespace

CWebView::CWebView(const Rect& frame, nlohmann::json itemData)
    : View(frame), itemData_(std::move(itemData)) {
    initChartView(frame);
}

CWebView::~CWebView() {
    // Other holders may keep the web view, obtained through chartWebView(), so it must stop
    // calling back into this object.
    if (chartWebView_) chartWebView_->setDelegate(nullptr);
}

void CWebView::initChartView(const Rect& frame) {
    chartWebView_ = std::make_shared<WebView>(Rect(0, 0, frame.width(), frame.height()));
    chartWebView_->setUserInteractionEnabled(true);
    chartWebView_->setScalesPageToFit(true);
    chartWebView_->setBackgroundColor(Color::clear());
    chartWebView_->setColors(palette::webPage);
    chartWebView_->setDelegate(this);
    addSubview(chartWebView_);

    const bool hasURL =
        itemData_.is_object() && itemData_.contains("URL") && itemData_["URL"].is_string();
    const std::string address = hasURL ? itemData_["URL"].get<std::string>() : std::string();
    log::debug("WEBURL:" + address);

    // The empty-page markers win over a URL. Without the bundled page nothing loads and only an
    // error is logged.
    if (textEquals(itemData_, "IS_EMPTY", "1") || textEquals(itemData_, "MENU_STATUS", "2")) {
        if (auto path = Bundle::main().pathForResource("empty", "html"))
            chartWebView_->loadRequest("file://" + *path);
        else
            log::error("the bundle has no empty.html");
        return;
    }
    // With neither a URL nor a marker, no load starts and the web view stays blank.
    if (hasURL) chartWebView_->loadRequest(address);
}

void CWebView::webViewDidStartLoad(WebView& webView) {
    web_page_failure::hide(webView, failureLabel_);
}

void CWebView::webViewDidFinishLoad(WebView& webView) {
    web_page_failure::hide(webView, failureLabel_);
    if (loadingEndBlock_) loadingEndBlock_();
}

void CWebView::webViewDidFailLoadWithError(WebView& webView, const HTTPError& error) {
    log::info("web page failed: " + error.description());
    const std::string text = failureText(error);
    // When failureText has nothing to say, the page area is left as it is.
    if (!text.empty()) web_page_failure::show(webView, failureLabel_, text);
}

std::string CWebView::failureText(const HTTPError& error) {
    return web_page_failure::textFor(error);
}

void CWebView::actionBtnHandler(View*) {
    if (actionBtnBlock_) actionBtnBlock_(itemData_);
}
