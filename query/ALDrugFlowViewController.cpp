// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "query/ALDrugFlowViewController.h"

#include <memory>

#include "platform/net/URLUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageViewController.h"

void ALDrugFlowViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    initPage();
}

void ALDrugFlowViewController::viewWillAppear(bool animated) {
    plat::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setToolbarHidden(true, false);
    setIsNavBackItemHidden(false);
}

void ALDrugFlowViewController::initPage() {
    auto page = std::make_shared<plat::WebPageViewController>();
    setWebCtro(page);
    // The address is handed in by the opener: only web addresses are opened, so a file or script
    // address never reaches the page view.
    if (drugFlowUrl) {
        auto parts = plat::url::parse(*drugFlowUrl);
        if (parts && (parts->scheme == "http" || parts->scheme == "https"))
            page->setURL(*drugFlowUrl);
    }
    auto& web = page->webView();
    web.scrollView().setBounces(false);
    web.setOrigin(plat::Point{0, 0});
    // Setting the address on a loaded page view has started the load already; a reload now
    // would only send the same request twice.
    if (!web.isLoading()) page->reload();
}
