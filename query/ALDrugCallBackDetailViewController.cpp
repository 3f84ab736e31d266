#include "query/ALDrugCallBackDetailViewController.h"

#include <memory>

#include "platform/net/URLUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageViewController.h"

void ALDrugCallBackDetailViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    initPage();
}

void ALDrugCallBackDetailViewController::viewWillAppear(bool animated) {
    plat::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setToolbarHidden(true, false);
}

void ALDrugCallBackDetailViewController::initPage() {
    auto page = std::make_shared<plat::WebPageViewController>();
    setWebCtro(page);
    // The address comes from the server: a page is opened from http and https addresses only;
    // anything else leaves the page blank.
    if (goUrl) {
        auto parts = plat::url::parse(*goUrl);
        if (parts && (parts->scheme == "http" || parts->scheme == "https")) page->setURL(*goUrl);
    }
    auto& web = page->webView();
    web.scrollView().setBounces(false);
    web.setOrigin(plat::Point{0, 0});
    // Setting the address on a loaded page view has started the load already; a reload now
    // would only send the same request twice.
    if (!page->webView().isLoading()) page->reload();
}
