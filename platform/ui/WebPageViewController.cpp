/*
 * Holds a page address and the WebView made as this controller's view; setting the address loads
 * it at once when the view exists, else viewDidLoad loads it.
 */
#include "platform/ui/WebPageViewController.h"

#include "platform/ui/Screen.h"

namespace plat {

void WebPageViewController::setURL(const std::string& url) {
    url_ = url;
    // Before loadView runs, webView_ is null, so the address is only stored.
    if (webView_ && !url_.empty()) webView_->loadRequest(url_);
}

WebView& WebPageViewController::webView() {
    return *webViewShared();
}

std::shared_ptr<WebView> WebPageViewController::webViewShared() {
    // Called to load the view, which creates webView_.
    view();
    return webView_;
}

void WebPageViewController::reload() {
    // Does nothing before the view loads.
    if (webView_) webView_->reload();
}

void WebPageViewController::loadView() {
    webView_ = std::make_shared<WebView>(Screen::mainScreen().bounds());
    webView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    setView(webView_);
}

void WebPageViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!url_.empty()) webView_->loadRequest(url_);
}

}  // namespace plat
