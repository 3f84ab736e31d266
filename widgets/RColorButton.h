#pragma once
// A button whose layer is filled with one of three colours by its state: the selected colour
// while selected, else the normal colour, and the disabled colour while disabled; a 1-point
// white border. The colour is worked out at creation and by setEnabled only: selecting the
// button alone does not recolour it. The title and its colours are the caller's.
#include <optional>

#include "platform/ui/Button.h"

class RColorButton : public plat::Button {
  public:
    // The platform's button without colours: the layer is never filled.
    explicit RColorButton(const plat::Rect& frame);
    // Disabled, this form is filled with palette::disabledButton (the standard grey).
    RColorButton(const plat::Rect& frame, const plat::Color& normalColor,
                 const plat::Color& selectedColor);
    RColorButton(const plat::Rect& frame, const plat::Color& normalColor,
                 const plat::Color& selectedColor, const plat::Color& disableColor);

    // Applies the colour of the current state (selected or normal).
    void setBtnBackgroundColor();
    void setEnabled(bool enabled) override;

  private:
    std::optional<plat::Color> _selectedColor;
    std::optional<plat::Color> _normalColor;
    std::optional<plat::Color> _disableColor;
};
