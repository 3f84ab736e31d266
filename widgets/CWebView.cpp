#include "widgets/CWebView.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/foundation/Bundle.h"
#include "style/Palette.h"

using namespace plat;

namespace {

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

    if (textEquals(itemData_, "IS_EMPTY", "1") || textEquals(itemData_, "MENU_STATUS", "2")) {
        if (auto path = Bundle::main().pathForResource("empty", "html"))
            chartWebView_->loadRequest("file://" + *path);
        else
            log::error("the bundle has no empty.html");
        return;
    }
    if (hasURL) chartWebView_->loadRequest(address);
}

void CWebView::webViewDidStartLoad(WebView&) {
    if (failureLabel_) failureLabel_->setHidden(true);
}

void CWebView::webViewDidFinishLoad(WebView&) {
    if (failureLabel_) failureLabel_->setHidden(true);
    if (loadingEndBlock_) loadingEndBlock_();
}

void CWebView::webViewDidFailLoadWithError(WebView&, const HTTPError& error) {
    log::info("web page failed: " + error.description());
    const std::string text = failureText(error);
    if (!text.empty()) showFailure(text);
}

std::string CWebView::failureText(const HTTPError& error) {
    if (error.code == http_error::kCancelled) return {};
    // No answer at all: the connection is what failed, as the app says everywhere else.
    const bool noAnswer = !error.response && (error.code == http_error::kTimedOut ||
                                              error.code == http_error::kCannotFindHost ||
                                              error.code == http_error::kCannotConnectToHost ||
                                              error.code == http_error::kNetworkConnectionLost);
    return noAnswer ? kNetworkFailureText : kPageFailureText;
}

void CWebView::showFailure(const std::string& text) {
    if (!failureLabel_) {
        failureLabel_ = std::make_shared<Label>();
        failureLabel_->setFont(Font::systemFont(16));
        failureLabel_->setTextColor(palette::secondaryText);
        failureLabel_->setTextAlignment(TextAlignment::Center);
        failureLabel_->setNumberOfLines(0);
        failureLabel_->setBackgroundColor(Color::clear());
        failureLabel_->setUserInteractionEnabled(false);
        addSubview(failureLabel_);
    }
    failureLabel_->setText(text);
    // Near the top of the page area, which is taller than what shows without scrolling.
    const double width = std::max(0.0, chartWebView_->width() - 24);
    const double height = failureLabel_->sizeThatFits(Size{width, 0}).height;
    failureLabel_->setFrame(Rect(12, 24, width, height));
    failureLabel_->setHidden(false);
}

void CWebView::actionBtnHandler(View*) {
    if (actionBtnBlock_) actionBtnBlock_(itemData_);
}
