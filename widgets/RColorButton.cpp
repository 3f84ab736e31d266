/*
 * Fills the button's layer with a colour chosen by its state. setBtnBackgroundColor picks the
 * selected or normal colour, and setEnabled(false) picks the disabled one. Every fill gets the
 * same 1-point white border, and a colour that was never set falls back to clear.
 */
#include "widgets/RColorButton.h"

#include "style/Palette.h"

using plat::Color;

RColorButton::RColorButton(const plat::Rect& frame) : plat::Button(frame) {}

RColorButton::RColorButton(const plat::Rect& frame, const Color& normalColor,
                           const Color& selectedColor)
    : RColorButton(frame, normalColor, selectedColor, palette::disabledButton) {}

RColorButton::RColorButton(const plat::Rect& frame, const Color& normalColor,
                           const Color& selectedColor, const Color& disableColor)
    : plat::Button(frame),
      _selectedColor(selectedColor),
      _normalColor(normalColor),
      _disableColor(disableColor) {
    setBtnBackgroundColor();
}

void RColorButton::setBtnBackgroundColor() {
    const auto& fill = isSelected() ? _selectedColor : _normalColor;
    // value_or covers the frame-only constructor, whose colours are never set.
    layer().setBackgroundColor(fill.value_or(Color::clear()));
    layer().setBorderWidth(1);
    layer().setBorderColor(Color::white());
}

void RColorButton::setEnabled(bool enabled) {
    plat::Button::setEnabled(enabled);
    // Re-enabling goes back to the selected or normal colour rather than keeping the disabled
    // fill.
    if (enabled) {
        setBtnBackgroundColor();
        return;
    }
    layer().setBackgroundColor(_disableColor.value_or(Color::clear()));
    layer().setBorderWidth(1);
    layer().setBorderColor(Color::white());
}
