#pragma once
// Where the request pipeline's short messages go. The app points it at its toast
// (ZXHUDAlertUtils::toggleMessage); without a handler the text only goes to the log.
#include <functional>
#include <string>

namespace net_toast {

void setHandler(std::function<void(const std::string&)> handler);
void show(const std::string& text);

}  // namespace net_toast
