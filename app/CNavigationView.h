#pragma once
// The navigation bar every screen draws itself: a 20-point status strip, a title (text, optionally
// with an image) centred in the bar, a back button 5 points from the left edge, action buttons
// laid from the right edge leftwards 5 points apart, and a 0.5-point rule along the bottom. The
// layout uses the frame given at creation; the bar does not lay itself out again when resized.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {
class Layer;
class ViewController;
}  // namespace plat

class CNavigationView : public plat::View {
  public:
    using ButtonList = std::vector<std::shared_ptr<plat::Button>>;

    // The designated form. The owning screen is accepted and not used.
    CNavigationView(const plat::Rect& frame, const std::string& title, const plat::Font& font,
                    const plat::Color& color, const std::optional<std::string>& imageName,
                    std::shared_ptr<plat::Button> backBtn, const ButtonList& actionBtns,
                    const plat::Color& bgColor, bool isShowStatusBar,
                    plat::ViewController* viewController);
    // The same with the status strip.
    CNavigationView(const plat::Rect& frame, const std::string& title, const plat::Font& font,
                    const plat::Color& color, const std::optional<std::string>& imageName,
                    std::shared_ptr<plat::Button> backBtn, const ButtonList& actionBtns,
                    const plat::Color& bgColor, plat::ViewController* viewController);
    // A clear bar with nothing in it.
    explicit CNavigationView(const plat::Rect& frame);

    void initTitle(const std::string& title, const plat::Font& font, const plat::Color& color,
                   const std::optional<std::string>& imageName);
    // Re-centres the existing title label on the new text; nothing without a label.
    void setTitle(const std::string& title);
    void setBackBtn(std::shared_ptr<plat::Button> backBtn);
    void setActionBtns(const ButtonList& actionBtns);
    void setNavBackgroundColor(const plat::Color& color);

    double statusHeight = 0;
    double navHeight = 0;
    std::shared_ptr<plat::Button> backBtn;
    ButtonList actionBtns;
    std::shared_ptr<plat::Label> titleLabel;
    std::shared_ptr<plat::View> statusBarView;
    plat::Color navBackgroundColor = plat::Color::clear();

    std::shared_ptr<plat::ImageView> titleImageView() const { return titleImageView_; }
    std::shared_ptr<plat::Layer> bottomRule() const { return bottomRule_; }

  private:
    void build(const std::string& title, const plat::Font& font, const plat::Color& color,
               const std::optional<std::string>& imageName, std::shared_ptr<plat::Button> back,
               const ButtonList& actions, const plat::Color& bgColor, bool isShowStatusBar);

    double W_ = 0;  // the width given at creation
    std::shared_ptr<plat::ImageView> titleImageView_;
    std::shared_ptr<plat::Layer> bottomRule_;
};
