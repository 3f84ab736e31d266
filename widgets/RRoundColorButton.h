#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// Only the detail screen's button row (query/ALDrugDetailButtonRow.cpp), itself not laid out,
// makes one.
// A rounded button with two fill colours (selected / normal), a 1-point white border, corner
// radius 4, and a preset title style: system 16 in the body-text colour.
#include "platform/ui/Button.h"

class RRoundColorButton : public plat::Button {
  public:
    explicit RRoundColorButton(const plat::Rect& frame);
    RRoundColorButton(const plat::Rect& frame, const plat::Color& normalColor,
                      const plat::Color& selectedColor);

    // Fills the layer with selectedColor while the button is selected, else normalColor.
    void setBtnBackgroundColor(const plat::Color& selectedColor, const plat::Color& normalColor);
};
