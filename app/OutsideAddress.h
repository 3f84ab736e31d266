#pragma once
// Opening an address outside the app (the store's page, its review page) from a tap. A phone
// always has the store; this desktop has no program for "itms-apps:" addresses, and a tap that
// does nothing visible reads as a broken button. So when the address cannot be opened the user
// is told with a toast, instead of only the log hearing of it.
#include <string>

namespace outside_address {

// The toast shown when no program here can open the address.
inline constexpr const char* kNoHandlerMessage = "本机没有可以打开此链接的应用";

// Opens the address through the application (or the URL opener before one exists). True when
// it was opened; false after showing kNoHandlerMessage.
bool openOrSay(const std::string& url);

}  // namespace outside_address
