/*
 * Implements Label. Each setter stores its value and marks the label for redraw. Measuring and
 * drawing both start from layoutOptions() and go through TextMeasurer. sizeThatFits measures
 * without the current bounds. effectiveFont, textRectForBounds and drawContent work inside the
 * bounds: they shrink the font when that is allowed and cut the line count to what fits the
 * height. drawContent draws into the vertically centred rectangle from textRectForBounds.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace plat {

Label::Label() {
    // Labels take no touches by default; both constructors set this.
    setUserInteractionEnabled(false);
}
Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text) {
    // Setting the same text again skips the redraw.
    if (text == text_) return;
    text_ = text;
    setNeedsDisplay();
}
void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}
void Label::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}
void Label::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}
void Label::setEnabled(bool e) {
    enabled_ = e;
    setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int n) {
    // A negative count becomes 0, which means as many lines as the text needs.
    numberOfLines_ = std::max(0, n);
    setNeedsDisplay();
}
void Label::setLineBreakMode(LineBreakMode m) {
    lineBreak_ = m;
    setNeedsDisplay();
}
void Label::setLineSpacing(double s) {
    lineSpacing_ = s;
    setNeedsDisplay();
}
void Label::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    setNeedsDisplay();
}
void Label::setMinimumScaleFactor(double f) {
    // Kept within 0...1. A value of 0 makes effectiveFont use a floor of 0.5 instead.
    minimumScale_ = std::clamp(f, 0.0, 1.0);
    setNeedsDisplay();
}

TextLayoutOptions Label::layoutOptions() const {
    TextLayoutOptions o;
    o.font = font_;
    // -1 means no width limit; each caller that measures or draws sets its own maxWidth.
    o.maxWidth = -1;
    o.numberOfLines = numberOfLines_;
    o.lineSpacing = lineSpacing_;
    o.lineBreak = lineBreak_;
    o.alignment = alignment_;
    return o;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    // A one-line label reports its natural width and ignores size.width.
    if (numberOfLines_ == 1) return TextMeasurer::singleLineSize(text_, font_);
    TextLayoutOptions o = layoutOptions();
    o.maxWidth = size.width > 0 ? size.width : -1;
    // Measured with word wrapping whatever lineBreakMode is, so the size counts the full wrapped
    // lines.
    o.lineBreak = LineBreakMode::WordWrap;
    return TextMeasurer::sizeOf(text_, o);
}

Font Label::effectiveFont() const {
    // Shrinking applies only to one-line labels that have text and the option turned on.
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty()) return font_;
    const double w = bounds().width();
    if (TextMeasurer::singleLineSize(text_, font_).width <= w) return font_;
    const double minScale = minimumScale_ > 0 ? minimumScale_ : 0.5;
    return font_.withSize(TextMeasurer::fittingFontSize(text_, font_, w, minScale));
}

Rect Label::textRectForBounds(const Rect& b) const {
    TextLayoutOptions o = layoutOptions();
    o.font = effectiveFont();
    o.maxWidth = b.width();
    Size s = TextMeasurer::sizeOf(text_, o);
    if (s.height > b.height() && numberOfLines_ != 1) {
        // Only the lines that fit the height are shown.
        const double line = o.font.lineHeight();
        const int fit = std::max(
            1, int(std::floor((b.height() + o.lineSpacing) / (line + o.lineSpacing) + 1e-6)));
        o.numberOfLines = fit;
        s = TextMeasurer::sizeOf(text_, o);
    }
    // The height is capped at the bounds (a negative bounds height counts as 0) and the rect is
    // centred vertically. Example: 20-point text in 44-point bounds starts 12 points down.
    const double h = std::min(s.height, std::max(b.height(), 0.0));
    return {b.x(), b.y() + (b.height() - h) / 2, b.width(), h};
}

void Label::drawContent(GraphicsContext& gc, const Rect& b) {
    if (text_.empty()) return;
    TextLayoutOptions o = layoutOptions();
    o.font = effectiveFont();
    o.maxWidth = b.width();
    const Rect r = textRectForBounds(b);
    if (numberOfLines_ != 1) {
        const double line = o.font.lineHeight();
        const int fit = std::max(
            1, int(std::floor((r.height() + o.lineSpacing) / (line + o.lineSpacing) + 1e-6)));
        // The line count is worked out again against the centred rect. An unlimited count (0), or
        // one larger than what fits, is capped to the lines that fit.
        if (o.numberOfLines == 0 || fit < o.numberOfLines) o.numberOfLines = fit;
    }
    Color c = textColor_;
    // A clear highlighted colour means the normal colour is kept while highlighted.
    if (highlighted_ && !highlightedTextColor_.isClear()) c = highlightedTextColor_;
    // A disabled label draws at 44% of its colour's alpha.
    if (!enabled_) c = c.withAlpha(c.a * 0.44);
    gc.drawText(text_, r, o, c);
}

}  // namespace plat
