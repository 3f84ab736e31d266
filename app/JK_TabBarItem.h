#pragma once
// A tab button: image over title, and no pressed look.
#include "platform/ui/Button.h"

class JK_TabBarItem : public plat::Button {
  public:
    JK_TabBarItem();
    // Ignored: a tab button never shows a pressed state.
    void setHighlighted(bool highlighted) override;
    // Image in a 30-point box from 5 below the top to 16 above the bottom; title under it,
    // between 35 from the top and 2 from the bottom; both centred on the button.
    void layoutSubviews() override;
};
