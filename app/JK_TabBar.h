#pragma once
// The app's own tab bar: one button per tab side by side, acting on touch-down.
#include <memory>
#include <vector>

#include "app/JK_TabBarDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace plat {
class Layer;
}

class JK_TabBar : public plat::View {
  public:
    explicit JK_TabBar(const plat::Rect& frame);

    // Lays the buttons out in equal widths, wires their touch-down and selects the first.
    void addButtons(const std::vector<std::shared_ptr<plat::Button>>& buttons);
    // Selects the button and tells the delegate its tag.
    void clickBtn(plat::Button& button);

    // Non-owning; the tab controller owns the bar.
    JK_TabBarDelegate* delegate = nullptr;
    std::weak_ptr<plat::Button> selectedBtn;

    std::shared_ptr<plat::Layer> topRule() const { return topRule_; }

  private:
    std::shared_ptr<plat::Layer> topRule_;
};
