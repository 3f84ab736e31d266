/*
 * Builds a modal alert whose panel, labels and buttons are made once in the constructor and placed
 * by layoutSubviews. That method sizes the panel to its content and centres it in the dimmed view
 * that covers the whole window. Button i forwards its press to clickButtonAtIndex(i), which tells
 * the delegate and then removes the alert from its superview.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Window.h"

namespace plat {

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
    // An empty cancel title means no cancel button, so the other buttons start at index 0 and
    // cancelButtonIndex answers -1.
    if (!cancelButtonTitle.empty()) {
        hasCancel_ = true;
        buttonTitles_.push_back(std::move(cancelButtonTitle));
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));

    setBackgroundColor(Color::black(0.4));
    panel_ = std::make_shared<View>();
    panel_->setBackgroundColor(Color::white());
    panel_->layer().setCornerRadius(8);
    panel_->setClipsToBounds(true);
    addSubview(panel_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(title_);
    panel_->addSubview(titleLabel_);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(Font::systemFont(14));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(message_);
    panel_->addSubview(messageLabel_);
    for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle(buttonTitles_[i], ControlState::Normal);
        b->setTitleColor(Color::rgb(0, 122, 255), ControlState::Normal);
        // Only the cancel button, which is always at index 0, gets the bold title.
        b->titleLabel().setFont(hasCancel_ && i == 0 ? Font::boldSystemFont(17)
                                                     : Font::systemFont(17));
        b->addTarget(ControlEvent::TouchUpInside,
                     [this, i](Control&) { clickButtonAtIndex(std::int64_t(i)); });
        panel_->addSubview(b);
        buttons_.push_back(b);
    }
}

std::string AlertView::buttonTitleAtIndex(std::int64_t index) const {
    // Out-of-range indexes, negative ones included, give an empty title.
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[std::size_t(index)];
}

void AlertView::show() {
    Window* w = Window::keyWindow();
    if (!w) return;
    setFrame(w->bounds());
    // shared_from_this requires the alert to be owned by a shared_ptr already.
    w->overlay().addSubview(shared_from_this());
    setNeedsLayout();
}

void AlertView::clickButtonAtIndex(std::int64_t index) {
    auto keep = shared_from_this();  // the delegate may drop its last reference
    if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
    // Removal comes after the delegate call, so the delegate still sees the alert as visible.
    dismiss();
}

void AlertView::dismiss() {
    removeFromSuperview();
}

void AlertView::layoutSubviews() {
    // For a one-line title 20 high and no message, the title sits at y 20 and y becomes 40, then
    // 60 after the 20 gap; two buttons at y 60 make the panel 104 high.
    const double inner = kPanelWidth - 32;
    double y = 20;
    Size t = titleLabel_->sizeThatFits(Size{inner, 0});
    titleLabel_->setFrame(Rect(16, y, inner, t.height));
    y += t.height + (message_.empty() ? 0 : 6);
    Size m = message_.empty() ? Size{} : messageLabel_->sizeThatFits(Size{inner, 0});
    messageLabel_->setFrame(Rect(16, y, inner, m.height));
    y += m.height + 20;
    // Two buttons side by side, otherwise one per row.
    const std::size_t n = buttons_.size();
    if (n == 2) {
        buttons_[0]->setFrame(Rect(0, y, kPanelWidth / 2, kButtonHeight));
        buttons_[1]->setFrame(Rect(kPanelWidth / 2, y, kPanelWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        for (auto& b : buttons_) {
            b->setFrame(Rect(0, y, kPanelWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    panel_->setFrame(Rect(0, 0, kPanelWidth, y));
    panel_->setCenter(bounds().center());
}

}  // namespace plat
