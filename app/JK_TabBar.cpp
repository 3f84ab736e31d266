/*
 * Lays tab buttons out in equal slices and selects a button on touch-down. Each button's tag is
 * its index, and the move from the old tag to the new one is reported to the delegate.
 */
#include "app/JK_TabBar.h"

#include "platform/ui/Layer.h"

JK_TabBar::JK_TabBar(const plat::Rect& frame) : plat::View(frame) {
    setBackgroundColor(plat::Color::white(0.8));
}

void JK_TabBar::addButtons(const std::vector<std::shared_ptr<plat::Button>>& buttons) {
    // With a width of 375 and 4 buttons, each slice is 93.75 wide, and button 2 starts at x =
    // 187.5. An empty list skips the loop.
    const double W = width(), H = height();
    const double n = static_cast<double>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto& b = buttons[i];
        b->setFrame(plat::Rect(double(i) * W / n, 0, W / n, H));
        addSubview(b);
        b->addTarget(plat::ControlEvent::TouchDown,
                     [this](plat::Control& c) { clickBtn(static_cast<plat::Button&>(c)); });
        b->setTag(std::int64_t(i));
        b->titleLabel().setFont(plat::Font::systemFont(9));
        b->titleLabel().setTextAlignment(plat::TextAlignment::Center);
    }
    // Selecting the first button also tells the delegate (from -1 to 0), so tab 0 opens selected.
    if (!buttons.empty()) clickBtn(*buttons.front());
    // A second call replaces the rule instead of stacking another one.
    if (topRule_) topRule_->removeFromSuperlayer();
    topRule_ = plat::Layer::create();
    topRule_->setFrame(plat::Rect(0, 0, W, 0.5));
    topRule_->setBackgroundColor(plat::Color::black(0.5));
    layer().addSublayer(topRule_);
}

void JK_TabBar::clickBtn(plat::Button& button) {
    // The previous tag stays -1 when no button was selected or the weakly held one is gone.
    std::int64_t from = -1;
    if (auto previous = selectedBtn.lock()) {
        from = previous->tag();
        previous->setSelected(false);
    }
    button.setSelected(true);
    selectedBtn = std::static_pointer_cast<plat::Button>(button.shared_from_this());
    if (delegate) delegate->tabBar(*this, from, button.tag());
}
