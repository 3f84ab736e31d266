#pragma once
// The banner presenter: a coloured strip with a text that slides in at the top of the key window
// for a while and then goes, telling its completion. Either the navigation bar's size going under
// the status bar (status bar + 44 points) or a custom height below the status bar.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

struct BannerOptions {
    std::string text;
    Font font = Font::systemFont(16);
    Color textColor = Color::white();
    Color backgroundColor = Color::black();
    double alpha = 1;
    // 0: the first kind of each (the presenter has only one of each so far).
    int animationType = 0, animationDirection = 0, presentationType = 0;
    // > 0: a custom banner of that height; 0: the navigation bar's size.
    double customHeight = 0;
    // Whether the banner covers the status bar strip.
    bool underStatusBar = true;
    double duration = 2;
};

class BannerPresenter {
  public:
    static constexpr double kSlideSeconds = 0.25;
    static BannerPresenter& shared();

    // Shows the banner in the key window's overlay; completion runs once it has gone. Null when
    // there is no key window (the completion then runs on the next pass of the run loop).
    std::shared_ptr<View> show(const BannerOptions& options, std::function<void()> completion);
    std::shared_ptr<View> current() const { return current_.lock(); }

  private:
    BannerPresenter() = default;
    std::weak_ptr<View> current_;
};

}  // namespace plat
