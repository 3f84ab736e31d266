/*
 * Builds the app's alert. The constructor lays out the panel from top to bottom: the title, then
 * an optional subtitle that scrolls when too tall, then a row of buttons. It then sizes the panel
 * to that content and centres it. showAlertInView adds the alert as a full cover and fades it in.
 * A press goes to buttonAction, which passes the button's index to the select block, fades the
 * alert out through hideAlert, then runs the dismiss block once. Showing and hiding take
 * shared_from_this, so the alert must be owned by a shared_ptr.
 */
#include "app/ZXColorAlert.h"

#include <algorithm>

#include "app/UIImagePres.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kLabelWidth = 250;

// A black multi-line label wrapped to 250 points, sized to its text and centred in the panel.
std::shared_ptr<plat::Label> makeLabel(plat::View& panel, const std::string& text, double fontSize,
                                       double lineSpacing, double top) {
    // Starts 250 wide and 20 high; its final height comes from sizeThatFits below.
    auto label = std::make_shared<plat::Label>(plat::Rect(10, top, kLabelWidth, 20));
    label->setNumberOfLines(0);
    label->setLineBreakMode(plat::LineBreakMode::WordWrap);
    label->setFont(plat::Font::systemFont(fontSize));
    label->setTextColor(plat::Color::black());
    label->setLineSpacing(lineSpacing);
    label->setText(text);
    panel.addSubview(label);
    // A zero height lets the label take as much height as the wrapped text needs. Clamping the
    // width to 250 keeps the label inside the panel: a 100-point text sits at x (270 - 100) / 2 =
    // 85.
    plat::Size s = label->sizeThatFits(plat::Size{kLabelWidth, 0});
    s.width = std::min(s.width, kLabelWidth);
    label->setFrame(plat::Rect((ZXColorAlert::kPanelWidth - s.width) / 2, top, s.width, s.height));
    return label;
}

}  // namespace

ZXColorAlert::ZXColorAlert(const std::vector<std::string>& buttonTitles,
                           const std::string& alertTitle,
                           const std::optional<std::string>& subTitle, double buttonHeight)
    : plat::View(plat::Screen::mainScreen().bounds()) {
    // A fully transparent black cover; the fade-in darkens it to 0.7.
    setBackgroundColor(plat::Color::black(0));

    bottomView = std::make_shared<plat::View>(plat::Rect(0, 0, kPanelWidth, 10));
    bottomView->setBackgroundColor(plat::Color::white());
    bottomView->layer().setCornerRadius(4);
    bottomView->setClipsToBounds(true);
    // The panel stays invisible until showAlertInView fades it in.
    bottomView->setAlpha(0);
    addSubview(bottomView);

    titleLabel_ = makeLabel(*bottomView, alertTitle, 16, 5, 10);
    double above = titleLabel_->bottom();
    if (subTitle && !subTitle->empty()) {
        subTitleLabel_ = makeLabel(*bottomView, *subTitle, 14, 0, titleLabel_->bottom() + 10);
        above = subTitleLabel_->bottom();
        // Below the subtitle come 20 points, the buttons and 10 points.
        const double below = 20 + buttonHeight + 10;
        // Example: a 640-point screen with 40-point buttons leaves 640 - 60 - 70 = 510 points for
        // everything down to the subtitle's end.
        const double room = bounds().height() - 2 * kScreenMargin - below;
        // The second test requires the room to reach below the subtitle's top; otherwise the label
        // keeps its full height.
        if (above > room && room > subTitleLabel_->y()) {
            // Too tall for the screen: the subtitle scrolls in what room there is.
            const plat::Rect f = subTitleLabel_->frame();
            subTitleScroll_ = std::make_shared<plat::ScrollView>(
                plat::Rect(10, f.y(), kLabelWidth, room - f.y()));
            subTitleScroll_->setContentSize(plat::Size{kLabelWidth, f.height()});
            subTitleScroll_->setShowsVerticalScrollIndicator(true);
            // Inside the scroll view the label's position is relative to the scroll view, which
            // sits at x 10, so 10 comes off its x and its y becomes 0.
            subTitleLabel_->setFrame(plat::Rect(f.x() - 10, 0, f.width(), f.height()));
            subTitleScroll_->addSubview(subTitleLabel_);
            bottomView->addSubview(subTitleScroll_);
            above = subTitleScroll_->bottom();
        }
    }

    // Widths in whole points: (255 - 5n) / n, as unsigned division.
    const unsigned n = static_cast<unsigned>(buttonTitles.size());
    // Example: three buttons get (255 - 15) / 3 = 80 points each, placed from x 10 with 5-point
    // gaps and ending at 260.
    const double w = n ? static_cast<double>((255u - 5u * n) / n) : 0;
    double x = 10;
    for (std::size_t i = 0; i < buttonTitles.size(); ++i) {
        auto b = std::make_shared<plat::Button>(plat::Rect(x, above + 20, w, buttonHeight));
        b->setTitle(buttonTitles[i], plat::ControlState::Normal);
        b->titleLabel().setAdjustsFontSizeToFitWidth(true);
        b->addTarget(plat::ControlEvent::TouchUpInside,
                     [this](plat::Control& c) { buttonAction(static_cast<plat::Button&>(c)); });
        bottomView->addSubview(b);
        buttonArr.push_back(b);
        x += w + 5;
    }

    // The panel ends 10 points below the buttons, or below the title or subtitle when there are no
    // buttons.
    bottomHeight = buttonArr.empty() ? above + 10 : buttonArr.front()->bottom() + 10;
    bottomView->setHeight(bottomHeight);
    // Centres the panel on the screen-sized bounds; showAlertInView centres it again on the host
    // view.
    bottomView->setCenter(bounds().center());
}

void ZXColorAlert::setButtonBackGroundImage(std::shared_ptr<const plat::Image> image,
                                            unsigned state) {
    // Every button receives the image first; with two or more buttons, the first is then given the
    // grey pair for its normal and pressed states.
    for (auto& b : buttonArr) b->setBackgroundImage(image, state);
    if (buttonArr.size() >= 2) {
        // The grey images use a left cap of a fifth of their width and a top cap of their full
        // height.
        buttonArr[0]->setBackgroundImage(image_pres::resizedImage("btn_gray_n", 0.2, 1.0),
                                         plat::ControlState::Normal);
        buttonArr[0]->setBackgroundImage(image_pres::resizedImage("btn_gray_p", 0.2, 1.0),
                                         plat::ControlState::Highlighted);
    }
}

void ZXColorAlert::alertSelectBlock(SelectBlock b) {
    block = std::move(b);
}

void ZXColorAlert::showAlertInView(plat::View& view) {
    // Takes the host's bounds so the cover fills it, then recentres the panel, which was placed
    // against the screen during construction.
    setFrame(view.bounds());
    bottomView->setCenter(bounds().center());
    view.addSubview(shared_from_this());
    auto panel = bottomView;
    plat::View::animate(kFadeSeconds, [this, panel] {
        setBackgroundColor(plat::Color::black(0.7));
        panel->setAlpha(1);
    });
}

void ZXColorAlert::buttonAction(plat::Button& button) {
    // One press closes the alert; a second one while it fades out does nothing.
    if (closing_) return;
    // A strong reference keeps the alert alive through a callback that drops or replaces the
    // pointer holding it.
    auto keep = shared_from_this();  // the callback may replace this alert
    auto it = std::find_if(buttonArr.begin(), buttonArr.end(),
                           [&](const auto& b) { return b.get() == &button; });
    // A button that is not in buttonArr is ignored without setting closing_.
    if (it == buttonArr.end()) return;
    // The index follows the order of the titles passed to the constructor, so the first title is
    // 0.
    const std::int64_t index = it - buttonArr.begin();
    closing_ = true;
    if (block) {
        auto callback = block;  // the callback may store another one
        callback(*this, index);
    }
    hideAlert();
    // Moving the dismiss block out before calling it means it runs at most once, even if it stores
    // a new block.
    if (auto dismissed = std::move(dismissBlock_)) {
        dismissBlock_ = nullptr;
        dismissed();
    }
}

void ZXColorAlert::hideAlert() {
    // The animation blocks hold their own strong pointer, so the alert stays alive until it has
    // left its superview.
    auto self = std::static_pointer_cast<ZXColorAlert>(shared_from_this());
    plat::View::animate(
        kFadeSeconds,
        [self] {
            self->setAlpha(0);
            self->bottomView->setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
}

void ZXColorAlert::tapAction() {
    // Fades the alert out without calling the select block or the dismiss block.
    hideAlert();
}
