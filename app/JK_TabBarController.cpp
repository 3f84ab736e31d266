/*
 * Hides the platform tab bar and lays its own JK_TabBar over the same frame. Tab buttons collect
 * in items, one per viewControllerWithTabTitle call in call order. setViewControllers then hands
 * them to the bar, where each button's index is its tag, and a touched button selects the screen
 * at that index. viewDidLoad clears items, so tabs must be made after the view has loaded.
 */
#include "app/JK_TabBarController.h"

#include "platform/core/Assert.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ScreenRegistry.h"
#include "style/Palette.h"

void JK_TabBarController::viewDidLoad() {
    plat::TabBarController::viewDidLoad();
    tabBar().setHidden(true);
    items.clear();
    myView = std::make_shared<JK_TabBar>(tabBar().frame());
    myView->delegate = this;
    // Flexible width and top margin keep the bar along the bottom edge as the view resizes.
    myView->setAutoresizingMask(plat::Autoresizing::FlexibleWidth |
                                plat::Autoresizing::FlexibleTopMargin);
    view()->addSubview(myView);
}

std::shared_ptr<plat::ViewController> JK_TabBarController::viewControllerWithTabTitle(
    const std::string& title, const std::string& image, const std::string& selectedImage,
    const std::string& vcName) {
    auto screen = plat::ScreenRegistry::shared().create(vcName);
    TV_ASSERT_TEXT(screen, "JK_TabBarController::viewControllerWithTabTitle: no screen \"" +
                               vcName + "\" is registered");
    auto item = std::make_shared<JK_TabBarItem>();
    item->setBackgroundColor(plat::Color::white());
    // The selected image and the accent title colour mark the chosen tab, since the bar selects
    // its button.
    item->setImage(plat::Image::named(image), plat::ControlState::Normal);
    item->setImage(plat::Image::named(selectedImage), plat::ControlState::Selected);
    item->setTitle(title, plat::ControlState::Normal);
    item->setTitleColor(palette::bodyText, plat::ControlState::Normal);
    item->setTitleColor(palette::accent, plat::ControlState::Selected);
    items.push_back(item);
    return screen;
}

void JK_TabBarController::setViewControllers(
    std::vector<std::shared_ptr<plat::ViewController>> controllers, bool animated) {
    view();  // the bar exists once the view has loaded
    plat::TabBarController::setViewControllers(std::move(controllers), animated);
    // addButtons selects the first button, so tab 0 is selected again after every call.
    if (myView) myView->addButtons(items);
}

void JK_TabBarController::tabBar(JK_TabBar&, std::int64_t, std::int64_t to) {
    // Only the target index matters; the previous one is not used.
    setSelectedIndex(to);
}
