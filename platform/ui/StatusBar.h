#pragma once
// The platform status bar: only its state (hidden, style). Render draws it over the window's top
// 20 points when it is shown.
namespace plat {

enum class StatusBarStyle { Default /* dark content */, LightContent };

class StatusBar {
  public:
    static constexpr double kHeight = 20;
    static StatusBar& shared();

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden, bool animated = false);
    StatusBarStyle style() const { return style_; }
    void setStyle(StatusBarStyle style, bool animated = false);
    // 20 while shown, else 0.
    double height() const { return hidden_ ? 0 : kHeight; }

  private:
    StatusBar() = default;
    bool hidden_ = false;
    StatusBarStyle style_ = StatusBarStyle::Default;
};

}  // namespace plat
