/*
 * Opens an outside address through the application, or through the URL opener when none exists
 * yet, and shows a toast when nothing could open it.
 */
#include "app/OutsideAddress.h"

#include "app/ZXHUDAlertUtils.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Application.h"

namespace outside_address {

bool openOrSay(const std::string& url) {
    auto* app = plat::Application::sharedApplication();
    const bool opened = app ? app->openURL(url) : plat::URLOpener::shared().openURL(url);
    if (!opened) ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(kNoHandlerMessage));
    return opened;
}

}  // namespace outside_address
