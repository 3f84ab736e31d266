#include "records/RecordScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "records/ALAddAlertViewController.h"
#include "records/ALAddDrugViewController.h"
#include "records/ALAdminServiceViewController.h"
#include "records/ALDrugAlertViewController.h"
#include "records/ALDrugBoxViewController.h"

void registerRecordScreens() {
    auto& screens = plat::ScreenRegistry::shared();
    // The second tab (replacing the frame's placeholder) and the screens it opens.
    screens.registerScreenClass<ALAdminServiceViewController>("ALAdminServiceViewController");
    screens.registerScreenClass<ALDrugBoxViewController>("ALDrugBoxViewController");
    screens.registerScreenClass<ALAddDrugViewController>("ALAddDrugViewController");
    screens.registerScreenClass<ALDrugAlertViewController>("ALDrugAlertViewController");
    screens.registerScreenClass<ALAddAlertViewController>("ALAddAlertViewController");
}
