#pragma once
// The app's alert: a full-screen dimmed cover with a white 270-point panel in its centre holding
// a title, an optional subtitle and one or more image buttons side by side. Only the message
// object creates it; callers meet it as the first argument of their button callback. It closes
// only through a button (touches on the cover do nothing).
//
// The panel never grows taller than the screen leaves room for: a subtitle too long for it
// scrolls inside the panel (kept kScreenMargin points from the top and bottom edges), so the
// buttons always stay on screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ZXColorAlert : public plat::View {
  public:
    using SelectBlock = std::function<void(ZXColorAlert& alert, std::int64_t index)>;

    static constexpr double kPanelWidth = 270;
    static constexpr double kFadeSeconds = 0.2;
    // The least room left between the panel and the top and bottom edges of the screen.
    static constexpr double kScreenMargin = 30;

    // Builds the alert (not yet on screen): buttons titled in order, the title, the subtitle when
    // present and not empty, buttons h points high.
    ZXColorAlert(const std::vector<std::string>& buttonTitles, const std::string& alertTitle,
                 const std::optional<std::string>& subTitle, double buttonHeight);

    // The image for that state on every button; with two or more buttons the first (the cancel
    // button) then turns grey again.
    void setButtonBackGroundImage(std::shared_ptr<const plat::Image> image, unsigned state);
    void alertSelectBlock(SelectBlock block);
    // Runs once a button has closed the alert, after the button's callback.
    void setDismissBlock(std::function<void()> block) { dismissBlock_ = std::move(block); }
    // Adds the alert to the view as a full cover and fades it in.
    void showAlertInView(plat::View& view);
    void buttonAction(plat::Button& button);
    // Fades out, then leaves its superview.
    void hideAlert();
    void tapAction();

    std::vector<std::shared_ptr<plat::Button>> buttonArr;
    std::shared_ptr<plat::View> bottomView;
    double bottomHeight = 0;
    SelectBlock block;

    // The labels, for layout checks.
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<plat::Label> subTitleLabel() const { return subTitleLabel_; }
    // The scroll view around a subtitle too long for the screen; null otherwise.
    std::shared_ptr<plat::ScrollView> subTitleScrollView() const { return subTitleScroll_; }

  private:
    std::shared_ptr<plat::Label> titleLabel_;
    std::shared_ptr<plat::Label> subTitleLabel_;
    std::shared_ptr<plat::ScrollView> subTitleScroll_;
    std::function<void()> dismissBlock_;
    bool closing_ = false;
};
