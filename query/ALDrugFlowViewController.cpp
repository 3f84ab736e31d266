// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "query/ALDrugFlowViewController.h"

void ALDrugFlowViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    initPage();
}

void ALDrugFlowViewController::viewWillAppear(bool animated) {
    plat::ViewController::viewWillAppear(animated);
    hideToolbar();
    setIsNavBackItemHidden(false);
}

void ALDrugFlowViewController::initPage() {
    // The address is handed in by the opener.
    openPage(drugFlowUrl);
}
