/*
 * Sends every text the network pipeline wants shown to the HUD's toast.
 */
#include "app/NetMessages.h"

#include "app/ZXHUDAlertUtils.h"
#include "net/pipeline/NetToast.h"

void routeNetMessagesToHUD() {
    net_toast::setHandler(
        [](const std::string& text) { ZXHUDAlertUtils::shareInstance().toggleMessage(text); });
}
