#pragma once
// The base of the app's screens: a 64-point navigation bar of its own (status strip and 44-point
// bar) with a back button and one right-hand action button, a content view below the bar into
// which the screen builds, a hosted web page view on request, and opening another screen by its
// class name. The platform's navigation bar is hidden, so this bar is the only one shown.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "app/CNavigationView.h"
#include "platform/core/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageViewController.h"
#include "style/Palette.h"

class JK_BaseViewController : public plat::ViewController {
  public:
    using ConfigureBlock = std::function<void(plat::ViewController& screen)>;
    using RequestArray = std::vector<std::shared_ptr<void>>;

    static constexpr double kNavBarHeight = 64;

    JK_BaseViewController();

    // Screens call the base first, then build into contentView.
    void viewDidLoad() override;
    // The back button hides on the first screen of the stack and shows on every pushed one.
    void viewWillAppear(bool animated) override;
    // The content area: (0, bar bottom, view width, view height - bar height). Overridable.
    virtual std::shared_ptr<plat::View> customContentView();
    // The right-hand action button's action; the base does nothing.
    virtual void navEventActionHandler();
    // The back button's action: pops this screen, animated.
    virtual void navBackActionHandler();
    virtual void eventBtnHandler();
    // Titles the screen and, once loaded, its bar.
    void setTitle(const std::string& title) override;
    // The bottom edge of the bar.
    double navHeight() const;
    // A non-empty title shows the action button with it; none or empty hides it.
    void setNavEventBtnTitle(const std::optional<std::string>& title);
    // Creates the screen by class name, lets the block configure it, then pushes it animated.
    void pushViewControllerWithName(const std::string& name, const ConfigureBlock& block);
    // The same for a screen class this code knows: made through the registry under T's class
    // name (so a stand-in registered there is what opens), configured as a T. A stand-in of
    // another class is pushed unconfigured. A name that comes from data, or a screen of a layer
    // this one may not include, goes by pushViewControllerWithName.
    template <class T>
    void pushScreen(const std::function<void(T&)>& configure);
    // Hosts an embedded page view: the previous one's view leaves, the new one's view fills
    // contentView. It is not made a child controller of the screen.
    void setWebCtro(std::shared_ptr<plat::WebPageViewController> webCtro);
    std::shared_ptr<plat::WebPageViewController> webCtro() const { return webCtro_; }

    void setIsNavHidden(bool hidden);
    bool isNavHidden() const { return isNavHidden_; }
    void setIsNavBackItemHidden(bool hidden);
    bool isNavBackItemHidden() const { return isNavBackItemHidden_; }
    void setIsNavEventItemHidden(bool hidden);
    bool isNavEventItemHidden() const { return isNavEventItemHidden_; }
    void setNavBackgroundColor(const plat::Color& color);
    const plat::Color& navBackgroundColor() const { return navBackgroundColor_; }

    std::shared_ptr<plat::View> contentView;
    RequestArray requestArray;
    std::shared_ptr<CNavigationView> navView;

    std::shared_ptr<plat::Button> backButton() const { return backBtn_; }
    std::shared_ptr<plat::Button> eventButton() const { return eventBtn_; }

  protected:
    void initNavigationView();
    std::shared_ptr<plat::Button> createNavBackButton();
    std::shared_ptr<plat::Button> createEventActionBtn();

  private:
    plat::Color navBackgroundColor_ = palette::lightBackground;
    bool isNavHidden_ = false;
    bool isNavBackItemHidden_ = false;
    bool isNavEventItemHidden_ = false;
    std::optional<std::string> navEventBtnTitle_;
    std::shared_ptr<plat::WebPageViewController> webCtro_;
    std::shared_ptr<plat::Button> backBtn_;
    std::shared_ptr<plat::Button> eventBtn_;
};

template <class T>
void JK_BaseViewController::pushScreen(const std::function<void(T&)>& configure) {
    static_assert(std::is_base_of_v<plat::ViewController, T>, "pushScreen opens a screen class");
    pushViewControllerWithName(plat::ViewController::classNameOf(typeid(T)),
                               [&configure](plat::ViewController& screen) {
                                   if (auto* typed = dynamic_cast<T*>(&screen); typed && configure)
                                       configure(*typed);
                               });
}
