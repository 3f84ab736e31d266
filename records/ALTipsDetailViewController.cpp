/*
 * Shows one health tip as a web page and lets it be kept as a favourite, both keyed by the DTO.
 * viewDidLoad creates the web page controller and loads the DTO's url. viewWillAppear rebuilds the
 * star button and asks the store whether the title is collected, which sets isCollected_ and the
 * star's selected state. collectAction then deletes or saves by title, and saving_ holds off
 * further taps while a save is pending.
 */
#include "records/ALTipsDetailViewController.h"

#include "app/ZXHUDAlertUtils.h"
#include "net/ALLittleDataDTO.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageViewController.h"
#include "store/ALModuleDataHelper.h"

void ALTipsDetailViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setWebCtro(std::make_shared<plat::WebPageViewController>());
    initPage();
}

void ALTipsDetailViewController::initPage() {
    auto page = webCtro();
    if (!page) return;
    // Without a DTO or a url the page gets an empty address; bouncing is turned off before the
    // reload.
    page->setURL(dto_ ? dto_->url.value_or("") : "");
    page->webView().scrollView().setBounces(false);
    page->reload();
}

void ALTipsDetailViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setToolbarHidden(true);
    setIsNavBackItemHidden(false);
    initRightButton();
    isCollected();
}

void ALTipsDetailViewController::initRightButton() {
    // A new button is built on each appearance and replaces the bar's buttons, with outlined and
    // filled images for the normal and selected states.
    naviBtn = std::make_shared<plat::Button>(plat::Rect(0, 0, 20, 20));
    naviBtn->setBackgroundImage(plat::Image::named("icon_sc_line"), plat::ControlState::Normal);
    naviBtn->setBackgroundImage(plat::Image::named("icon_sc_full"), plat::ControlState::Selected);
    naviBtn->setTitle("", plat::ControlState::Normal);
    naviBtn->titleLabel().setFont(plat::Font::systemFont(16));
    naviBtn->titleLabel().setAdjustsFontSizeToFitWidth(true);
    naviBtn->setAccessibilityLabel("收藏");
    // The tap reaches collectAction only while the screen exists.
    naviBtn->addTarget(plat::ControlEvent::TouchUpInside,
                       weakAction(this, [](ALTipsDetailViewController& s) { s.collectAction(); }));
    navView->setActionBtns({naviBtn});
}

void ALTipsDetailViewController::isCollected() {
    // Without a DTO the query goes out with no title. The answer sets both the flag that
    // collectAction reads and the star.
    const std::optional<std::string> title = dto_ ? dto_->title : std::nullopt;
    ALModuleDataHelper::sharedALModuleDataHelper().isCollected(
        title, weakAction(this, [](ALTipsDetailViewController& screen, const std::string&,
                                   bool collected) {
            screen.isCollected_ = collected;
            if (screen.naviBtn) screen.naviBtn->setSelected(collected);
        }));
}

void ALTipsDetailViewController::collectAction() {
    // Only a pending save blocks taps; the delete path leaves saving_ untouched.
    if (saving_) return;
    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    const std::optional<std::string> none;
    auto toast = [](const std::string& message, bool) {
        ZXHUDAlertUtils::shareInstance().toggleMessage(message);
    };
    if (isCollected_) {
        // Deleting shows the store's message as a toast, and the star follows from the isCollected
        // query at the end of the method.
        helper.deleteCollectionDataByTitle(dto_ ? dto_->title : none, toast);
    } else {
        // The star waits for the write, and shows what the store holds once it is over: a
        // failed write has been undone, so the star goes back to outlined.
        saving_ = true;
        if (naviBtn) naviBtn->setEnabled(false);
        auto saved = weakAction(this, [](ALTipsDetailViewController& screen) {
            screen.saving_ = false;
            if (screen.naviBtn) screen.naviBtn->setEnabled(true);
            screen.isCollected();
        });
        helper.saveCollectionDataByTitle(dto_ ? dto_->title : none, dto_ ? dto_->url : none,
                                         std::string(kFavouriteType),
                                         [saved, toast](const std::string& message, bool success) {
                                             // saved runs first, re-enabling the star and asking
                                             // the store again, then the message is shown.
                                             saved();
                                             toast(message, success);
                                         });
    }
    // Asked right after either request starts, so the star shows what the store answers; the save
    // path asks again once its write is over.
    isCollected();
}
