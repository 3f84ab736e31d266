#include "query/QueryScreens.h"

#include "platform/ui/ScreenRegistry.h"
#include "query/ALDrugCallBackDetailViewController.h"
#include "query/ALDrugDetailViewController.h"
#include "query/ALDrugFlowViewController.h"
#include "query/ALDrugStoreViewController.h"
#include "query/ALHandleSearchViewController.h"
#include "query/ALScanViewController.h"
#include "query/TBScanBarcodeQRViewController.h"
#include "query/TLHomeViewController.h"

void registerQueryScreens() {
    auto& screens = plat::ScreenRegistry::shared();
    screens.registerScreenClass<ALDrugDetailViewController>();
    screens.registerScreenClass<ALDrugCallBackDetailViewController>();
    // Opened by class name only; no screen of the app offers it at present.
    screens.registerScreenClass<ALDrugFlowViewController>();
    // The home side: the first tab (replacing the frame's placeholder), scanning, manual entry.
    screens.registerScreenClass<TLHomeViewController>();
    screens.registerScreenClass<TBScanBarcodeQRViewController>();
    screens.registerScreenClass<ALHandleSearchViewController>();
    // The earlier scan screen, opened by class name only.
    screens.registerScreenClass<ALScanViewController>();
    // The nearby-pharmacy tab (replacing the frame's placeholder).
    screens.registerScreenClass<ALDrugStoreViewController>();
}
