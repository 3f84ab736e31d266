/*
 * Registers twelve screen classes of the records tabs with the one shared screen registry. Five
 * belong to the second tab, the service screen and the medicine box and reminder screens it opens.
 * Seven cover search history, favourites, tips, personal info, feedback and about. Nothing else
 * happens here.
 */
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
    // shared() hands back the registry by reference; binding it once keeps every registration
    // below on that same instance.
    auto& screens = plat::ScreenRegistry::shared();
    // The second tab (replacing the frame's placeholder) and the screens it opens.
    screens.registerScreenClass<ALAdminServiceViewController>();
    screens.registerScreenClass<ALDrugBoxViewController>();
    screens.registerScreenClass<ALAddDrugViewController>();
    screens.registerScreenClass<ALDrugAlertViewController>();
    screens.registerScreenClass<ALAddAlertViewController>();
    // History, favourites and tip pages; the fourth tab (replacing the frame's placeholder)
    // and the screens it opens.
    screens.registerScreenClass<ALSearchHistoryViewController>();
    screens.registerScreenClass<ALCollectionViewController>();
    screens.registerScreenClass<ALTipsDetailViewController>();
    screens.registerScreenClass<ALMoreTipsViewController>();
    screens.registerScreenClass<ADPersonalInfoViewController>();
    screens.registerScreenClass<ALFeedbackViewController>();
    screens.registerScreenClass<ALAboutViewController>();
}
