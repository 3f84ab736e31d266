#include "platform/ui/WebPageViewController.h"

#include "platform/ui/Screen.h"

namespace plat {

WebPageViewController::WebPageViewController() = default;

void WebPageViewController::loadView() {
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::white());
    webView_ = std::make_shared<WebView>(root->bounds());
    webView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    root->addSubview(webView_);
    setView(root);
}

const std::shared_ptr<WebView>& WebPageViewController::webView() {
    view();
    return webView_;
}

void WebPageViewController::reload() {
    if (!url_ || url_->empty()) return;
    webView()->loadRequest(*url_);
}

}  // namespace plat
