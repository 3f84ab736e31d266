/*
 * Builds every screen's frame in viewDidLoad in a fixed order: the background, then its own
 * navigation bar (the back and action buttons are made first so the bar can hold them), then the
 * content view placed under that bar. The bar setters store their value in a field and pass it to
 * the bar or button only when that exists, so they may be called before the view loads.
 * viewWillAppear decides the back button from the depth of the navigation stack, and other screens
 * are opened through the screen registry by class name.
 */
#include "app/JK_BaseViewController.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "style/Palette.h"

namespace {

const plat::Color kBackground = palette::lightBackground;  // (238,238,238)
const plat::Color kTitleColor = palette::titleText;
const plat::Color kButtonColor = palette::accent;  // (57,186,191)

// The 60 by 44 button behind both the back and the action buttons: the title keeps one colour in
// normal and highlighted, so a press does not recolour it, and it uses a bold 14-point font.
std::shared_ptr<plat::Button> barButton() {
    auto b = std::make_shared<plat::Button>(plat::Rect(0, 0, 60, 44));
    b->setTitleColor(kButtonColor, plat::ControlState::Normal);
    b->setTitleColor(kButtonColor, plat::ControlState::Highlighted);
    b->titleLabel().setFont(plat::Font::boldSystemFont(14));
    return b;
}

}  // namespace

JK_BaseViewController::JK_BaseViewController() = default;

void JK_BaseViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    requestArray.clear();
    view()->setBackgroundColor(kBackground);
    initNavigationView();
    // This must come after initNavigationView, because the default content view takes its top from
    // the bar's bottom. An override that returns null leaves the screen without a content view,
    // and setWebCtro then shows nothing.
    contentView = customContentView();
    if (contentView) view()->addSubview(contentView);
}

void JK_BaseViewController::viewWillAppear(bool animated) {
    plat::ViewController::viewWillAppear(animated);
    auto* nav = navigationController();
    // A screen outside a navigation controller, or alone in the stack (count 0 or 1), hides its
    // back button. A pushed screen (count 2 or more) shows it.
    const bool first = !nav || nav->viewControllers().size() < 2;
    setIsNavBackItemHidden(first);
}

std::shared_ptr<plat::View> JK_BaseViewController::customContentView() {
    auto v = view();
    const double top = navView ? navView->bottom() : kNavBarHeight;
    // With the bar at (0, 0, width, 64) on a view 667 tall, this gives (0, 64, width, 603).
    // Without a bar, both the top and the height taken off fall back to 64.
    auto content = std::make_shared<plat::View>(
        plat::Rect(0, top, v->width(), v->height() - (navView ? navView->height() : top)));
    content->setBackgroundColor(plat::Color::clear());
    return content;
}

void JK_BaseViewController::navEventActionHandler() {}

void JK_BaseViewController::navBackActionHandler() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void JK_BaseViewController::eventBtnHandler() {}

void JK_BaseViewController::setTitle(const std::string& title) {
    plat::ViewController::setTitle(title);
    if (navView) navView->setTitle(title);
}

double JK_BaseViewController::navHeight() const {
    return navView ? navView->bottom() : kNavBarHeight;
}

void JK_BaseViewController::setNavEventBtnTitle(const std::optional<std::string>& title) {
    navEventBtnTitle_ = title;
    // Absent and empty titles both hide the button. The title is only written for a non-empty one,
    // so a hidden button keeps its last title.
    if (title && !title->empty()) {
        isNavEventItemHidden_ = false;
        if (eventBtn_) eventBtn_->setTitle(*title, plat::ControlState::Normal);
    } else {
        isNavEventItemHidden_ = true;
    }
    if (eventBtn_) eventBtn_->setHidden(isNavEventItemHidden_);
}

void JK_BaseViewController::pushViewControllerWithName(const std::string& name,
                                                       const ConfigureBlock& block) {
    auto screen = plat::ScreenRegistry::shared().create(name);
    // A name the code spells that no screen registered is a typo: loud where asserts check,
    // else the tap opens nothing (the registry logs the name).
    TV_ASSERT_TEXT(screen, "JK_BaseViewController::pushViewControllerWithName: no screen \"" +
                               name + "\" is registered");
    if (!screen) return;
    // The block runs before the push, so the screen's settings are in place before the navigation
    // controller shows it. With no navigation controller, the configured screen is dropped.
    if (block) block(*screen);
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

void JK_BaseViewController::setWebCtro(std::shared_ptr<plat::WebPageViewController> webCtro) {
    // Only a loaded page view can be in the hierarchy, so an unloaded one is left untouched.
    if (webCtro_ && webCtro_->isViewLoaded()) webCtro_->view()->removeFromSuperview();
    webCtro_ = std::move(webCtro);
    // Null only clears the hosted page. A page set before contentView exists is kept but not
    // shown.
    if (!webCtro_ || !contentView) return;
    auto v = webCtro_->view();
    webCtro_->webView().setColors(palette::webPage);
    // The page takes contentView's bounds at this moment.
    v->setFrame(contentView->bounds());
    contentView->addSubview(v);
}

void JK_BaseViewController::setIsNavHidden(bool hidden) {
    isNavHidden_ = hidden;
    if (navView) navView->setHidden(hidden);
}

void JK_BaseViewController::setIsNavBackItemHidden(bool hidden) {
    isNavBackItemHidden_ = hidden;
    if (backBtn_) backBtn_->setHidden(hidden);
}

void JK_BaseViewController::setIsNavEventItemHidden(bool hidden) {
    isNavEventItemHidden_ = hidden;
    if (eventBtn_) eventBtn_->setHidden(hidden);
}

void JK_BaseViewController::setNavBackgroundColor(const plat::Color& color) {
    navBackgroundColor_ = color;
    if (navView) navView->setNavBackgroundColor(color);
}

std::shared_ptr<plat::Button> JK_BaseViewController::createNavBackButton() {
    auto b = barButton();
    auto arrow = plat::Image::named("icon_back");
    b->setImage(arrow, plat::ControlState::Normal);
    b->setImage(arrow, plat::ControlState::Highlighted);
    // The leading space keeps the title apart from the arrow image.
    b->setTitle(" 返回", plat::ControlState::Normal);
    b->addTarget(plat::ControlEvent::TouchUpInside,
                 weakAction(this, [](JK_BaseViewController& s) { s.navBackActionHandler(); }));
    return b;
}

std::shared_ptr<plat::Button> JK_BaseViewController::createEventActionBtn() {
    auto b = barButton();
    b->addTarget(plat::ControlEvent::TouchUpInside,
                 weakAction(this, [](JK_BaseViewController& s) { s.navEventActionHandler(); }));
    return b;
}

void JK_BaseViewController::initNavigationView() {
    backBtn_ = createNavBackButton();
    eventBtn_ = createEventActionBtn();
    // This runs once eventBtn_ exists, so the action button starts hidden until a screen gives it
    // a title.
    setNavEventBtnTitle(std::nullopt);
    // The bar starts with a one-space title and the base background colour, and is handed this
    // screen.
    navView = std::make_shared<CNavigationView>(
        plat::Rect(0, 0, view()->width(), kNavBarHeight), " ", plat::Font::systemFont(18),
        kTitleColor, std::nullopt, backBtn_, CNavigationView::ButtonList{eventBtn_}, kBackground,
        this);
    view()->addSubview(navView);
}
