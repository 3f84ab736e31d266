#include "records/RecordScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "records/ADPersonalInfoViewController.h"
#include "records/ALAboutViewController.h"
#include "records/ALAddAlertViewController.h"
#include "records/ALAddDrugViewController.h"
#include "records/ALAdminServiceViewController.h"
#include "records/ALCollectionViewController.h"
#include "records/ALDrugAlertViewController.h"
#include "records/ALDrugBoxViewController.h"
#include "records/ALFeedbackViewController.h"
#include "records/ALMoreTipsViewController.h"
#include "records/ALSearchHistoryViewController.h"
#include "records/ALTipsDetailViewController.h"

void registerRecordScreens() {
    auto& screens = plat::ScreenRegistry::shared();
    // The second tab (replacing the frame's placeholder) and the screens it opens.
    screens.registerScreenClass<ALAdminServiceViewController>("ALAdminServiceViewController");
    screens.registerScreenClass<ALDrugBoxViewController>("ALDrugBoxViewController");
    screens.registerScreenClass<ALAddDrugViewController>("ALAddDrugViewController");
    screens.registerScreenClass<ALDrugAlertViewController>("ALDrugAlertViewController");
    screens.registerScreenClass<ALAddAlertViewController>("ALAddAlertViewController");
    // History, favourites and tip pages; the fourth tab (replacing the frame's placeholder)
    // and the screens it opens.
    screens.registerScreenClass<ALSearchHistoryViewController>("ALSearchHistoryViewController");
    screens.registerScreenClass<ALCollectionViewController>("ALCollectionViewController");
    screens.registerScreenClass<ALTipsDetailViewController>("ALTipsDetailViewController");
    screens.registerScreenClass<ALMoreTipsViewController>("ALMoreTipsViewController");
    screens.registerScreenClass<ADPersonalInfoViewController>("ADPersonalInfoViewController");
    screens.registerScreenClass<ALFeedbackViewController>("ALFeedbackViewController");
    screens.registerScreenClass<ALAboutViewController>("ALAboutViewController");
}
