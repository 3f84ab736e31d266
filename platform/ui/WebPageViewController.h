#pragma once
// The embedded web page view: a controller whose view is one WebView filling it. A screen creates
// one, sets its address, reaches its web view (and that view's scroll view), asks it to reload,
// and places its view where it wants the page. Setting the address loads it at once when the
// view exists, else when the view loads.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace plat {

class WebPageViewController : public ViewController {
  public:
    WebPageViewController() = default;
    explicit WebPageViewController(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    void setURL(const std::string& url);
    // The web view (loads the view).
    WebView& webView();
    std::shared_ptr<WebView> webViewShared();
    void reload();

    void loadView() override;
    void viewDidLoad() override;

  private:
    std::string url_;
    std::shared_ptr<WebView> webView_;
};

}  // namespace plat
