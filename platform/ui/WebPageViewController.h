#pragma once
// The embedded web page view: a controller whose view is one web view filling it (with the web
// view's thin loading bar along the top). The owner sets the address and asks it to reload;
// nothing loads before that. Screens place its view into their content area.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace plat {

class WebPageViewController : public ViewController {
  public:
    WebPageViewController();

    // The address to show; none (or an empty one) leaves the page blank.
    const std::optional<std::string>& url() const { return url_; }
    void setURL(std::optional<std::string> url) { url_ = std::move(url); }

    // The web view (made with the controller's view).
    const std::shared_ptr<WebView>& webView();
    // Loads the address again (or for the first time); does nothing without one.
    void reload();

    void loadView() override;

  private:
    std::optional<std::string> url_;
    std::shared_ptr<WebView> webView_;
};

}  // namespace plat
