#include "widgets/CWebView.h"

#include "platform/core/Log.h"
#include "platform/foundation/Bundle.h"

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

void CWebView::webViewDidFinishLoad(WebView&) {
    if (loadingEndBlock_) loadingEndBlock_();
}

void CWebView::actionBtnHandler(View*) {
    if (actionBtnBlock_) actionBtnBlock_(itemData_);
}
