/*
 * Builds a coloured banner from BannerOptions and adds it to the key window's overlay just above
 * its resting place. It slides the banner down, keeps it shown for the chosen time, slides it back
 * up, removes it and then runs the completion. The presenter keeps only a weak reference to the
 * latest banner, so if that view is gone when its time is up, the completion runs at once without
 * an animation.
 */
#include "platform/ui/BannerPresenter.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

namespace plat {

BannerPresenter& BannerPresenter::shared() {
    static BannerPresenter presenter;
    return presenter;
}

std::shared_ptr<View> BannerPresenter::show(const BannerOptions& options,
                                            std::function<void()> completion) {
    Window* w = Window::keyWindow();
    if (!w) {
        if (completion) RunLoop::main().post(std::move(completion));
        return nullptr;
    }
    const double width = w->bounds().width();
    // The banner comes to rest at y 0 when it covers the status bar strip, or just below the strip
    // otherwise.
    const double top = options.underStatusBar ? 0 : StatusBar::kHeight;
    // A customHeight of 0 or less falls back to the status bar height plus 44 points.
    const double height = options.customHeight > 0 ? options.customHeight : StatusBar::kHeight + 44;
    // The banner starts at top - height, so its bottom edge sits on its resting line, out of view
    // until the slide.
    auto banner = std::make_shared<View>(Rect(0, top - height, width, height));
    banner->setBackgroundColor(options.backgroundColor.withAlpha(options.alpha));
    auto label = std::make_shared<Label>();
    label->setFont(options.font);
    label->setTextColor(options.textColor);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(options.text);
    // Text below the status strip when the banner covers it.
    const double textTop =
        options.underStatusBar && options.customHeight <= 0 ? StatusBar::kHeight : 0;
    label->setFrame(Rect(10, textTop, width - 20, height - textTop));
    banner->addSubview(label);
    w->overlay().addSubview(banner);
    // Each show replaces current_; earlier banners are not removed here and leave on their own
    // timers.
    current_ = banner;
    View::animate(kSlideSeconds, [banner, top] { banner->setY(top); });
    std::weak_ptr<View> weak = banner;
    // The delay counts the slide-in, so the banner stays fully shown for options.duration seconds;
    // the task captures a weak pointer so it does not keep the banner alive.
    RunLoop::main().schedule(kSlideSeconds + options.duration, [weak, height, top, completion] {
        auto b = weak.lock();
        if (!b) {
            if (completion) completion();
            return;
        }
        View::animate(
            kSlideSeconds, [b, height, top] { b->setY(top - height); },
            [b, completion](bool) {
                // The banner is removed only once the slide-out has finished, and the completion
                // runs after that.
                b->removeFromSuperview();
                if (completion) completion();
            });
    });
    return banner;
}

}  // namespace plat
