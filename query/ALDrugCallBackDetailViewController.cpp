/*
 * Sets the title, then opens goUrl once the base screen has loaded. On appearing it hides the
 * toolbar, calling plat::ViewController's viewWillAppear directly.
 */
#include "query/ALDrugCallBackDetailViewController.h"

void ALDrugCallBackDetailViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    initPage();
}

void ALDrugCallBackDetailViewController::viewWillAppear(bool animated) {
    plat::ViewController::viewWillAppear(animated);
    hideToolbar();
}

void ALDrugCallBackDetailViewController::initPage() {
    // The address comes from the server.
    openPage(goUrl);
}
