#pragma once
// The message that stands in a web page's area when the page cannot be shown, so a failed page
// never leaves a blank area: the network text when no answer came, else that the page could not
// be loaded. The flow tab's web view and the full-screen page screens say it alike.
#include <memory>
#include <string>

#include "platform/net/HTTPTypes.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace web_page_failure {

inline constexpr const char* kNetworkFailureText = "网络异常，请查看当前设备的网络状态";
inline constexpr const char* kPageFailureText = "页面加载失败，请稍后重试";

// What the message says for a failed load (empty: nothing to tell, e.g. a cancel).
std::string textFor(const plat::HTTPError& error);

// Shows the text near the top of `area`, `width` points wide less the margins; the label is made
// on first use (and added to `area`) and shown again, in front, on later failures.
void show(plat::View& area, std::shared_ptr<plat::Label>& label, const std::string& text,
          double width);

// Hides the message, if there is one (a new load has started, or finished).
void hide(const std::shared_ptr<plat::Label>& label);

}  // namespace web_page_failure
