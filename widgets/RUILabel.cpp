/*
 * Sizes a label to its one-line text in the given font and places it at the origin, whatever frame
 * it was made with.
 */
#include "widgets/RUILabel.h"

#include "platform/graphics/TextMeasurer.h"

RUILabel::RUILabel(const plat::Rect& frame, const std::string& str, const plat::Font& font,
                   const plat::Color& color)
    : plat::Label(frame) {
    const plat::Size s = plat::TextMeasurer::singleLineSize(str, font);
    // Bounds and frame both take the measured size, so neither keeps the passed frame.
    setBounds(plat::Rect(0, 0, s.width, s.height));
    setFrame(plat::Rect(0, 0, s.width, s.height));
    setText(str);
    setFont(font);
    setTextColor(color);
    setBackgroundColor(plat::Color::clear());
}
