#pragma once
// The base of the screens that show one web page under their bar: the recall notice and the
// full-screen flow page. The opener hands in the address; only an http or https address is
// loaded (file, script and other addresses from a server never reach the page view). When the
// page cannot be shown (no address, one of another kind, a server error, no connection, a page
// that cannot be read), a message on the page says so, as in the detail screen's flow tab,
// instead of leaving the page blank.
#include <memory>
#include <optional>
#include <string>

#include "app/JK_BaseViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

class DrugWebPageScreen : public JK_BaseViewController, public plat::WebViewDelegate {
  public:
    ~DrugWebPageScreen() override;

    void webViewDidStartLoad(plat::WebView& webView) override;
    void webViewDidFinishLoad(plat::WebView& webView) override;
    void webViewDidFailLoadWithError(plat::WebView& webView, const plat::HTTPError& error) override;

    // The message over the page; none until the page has failed, hidden while a load runs.
    const std::shared_ptr<plat::Label>& failureLabel() const { return failureLabel_; }

  protected:
    // Places the page view in the content view and loads the address, or says at once that
    // there is no page to show.
    void openPage(const std::optional<std::string>& address);
    // Hides the navigation controller's toolbar, as both pages want on appearing.
    void hideToolbar();

  private:
    void showFailure(const std::string& text);

    std::shared_ptr<plat::Label> failureLabel_;
};
