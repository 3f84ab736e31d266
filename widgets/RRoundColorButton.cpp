// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/RRoundColorButton.h"

#include "style/Palette.h"

using plat::Color;

RRoundColorButton::RRoundColorButton(const plat::Rect& frame) : plat::Button(frame) {}

RRoundColorButton::RRoundColorButton(const plat::Rect& frame, const Color& normalColor,
                                     const Color& selectedColor)
    : plat::Button(frame) {
    setBtnBackgroundColor(selectedColor, normalColor);
    titleLabel().setFont(plat::Font::systemFont(16));
    // The button draws its title in the colour of its state, so the preset colour is the
    // normal state's.
    titleLabel().setTextColor(palette::bodyText);
    setTitleColor(palette::bodyText, plat::ControlState::Normal);
}

void RRoundColorButton::setBtnBackgroundColor(const Color& selectedColor,
                                              const Color& normalColor) {
    layer().setBackgroundColor(isSelected() ? selectedColor : normalColor);
    layer().setBorderWidth(1);
    layer().setBorderColor(Color::white());
    layer().setCornerRadius(4);
}
