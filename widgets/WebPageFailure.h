#pragma once
// The message that stands in a web page's area when the page cannot be shown, so a failed page
// never leaves a blank area: the network text when no answer came, else that the page could not
// be loaded. The flow tab's web view and the full-screen page screens say it alike.
#include <memory>
#include <string>

#include "platform/net/HTTPTypes.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace web_page_failure {

inline constexpr const char* kNetworkFailureText = "网络异常，请查看当前设备的网络状态";
inline constexpr const char* kPageFailureText = "页面加载失败，请稍后重试";

// What the message says for a failed load (empty: nothing to tell, e.g. a cancel).
std::string textFor(const plat::HTTPError& error);

// Shows the text near the top of the page view, above whatever the page still shows (a link
// that failed leaves the page it was on in place): the page's text moves down below the message
// and scrolls with it, so the two never overlap. The label is made on first use.
void show(plat::WebView& page, std::shared_ptr<plat::Label>& label, const std::string& text);

// Hides the message, if there is one (a new load has started, or finished), and gives the page
// its place back.
void hide(plat::WebView& page, const std::shared_ptr<plat::Label>& label);

}  // namespace web_page_failure
