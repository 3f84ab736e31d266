#include "query/QueryScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "query/ALDrugCallBackDetailViewController.h"
#include "query/ALDrugDetailViewController.h"

void registerQueryScreens() {
    auto& screens = plat::ScreenRegistry::shared();
    screens.registerScreenClass<ALDrugDetailViewController>("ALDrugDetailViewController");
    screens.registerScreenClass<ALDrugCallBackDetailViewController>(
        "ALDrugCallBackDetailViewController");
}
