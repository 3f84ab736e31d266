#pragma once
// A label: text in one font and colour. Sizes come from the one TextMeasurer, so a label sized
// with sizeThatFits draws exactly in its frame. The text is drawn vertically centred in the
// bounds; lines that do not fit the height are dropped, the last shown line truncated.
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/View.h"

namespace plat {

class Label : public View {
  public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    virtual void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    Color highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const Color& c) { highlightedTextColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode m);
    // Extra points between lines.
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double s);
    // Shrinks the font (down to minimumScaleFactor x size) until one line fits the width.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double f);

    // One line: the text's natural size (not limited to the width). More lines: the text wrapped
    // at size.width (no limit when <= 0), at most numberOfLines lines.
    Size sizeThatFits(Size size) const override;
    // The font the text is drawn in within the current bounds (after shrink-to-fit).
    Font effectiveFont() const;
    // The options and rectangle drawContent uses.
    TextLayoutOptions layoutOptions() const;
    Rect textRectForBounds(const Rect& bounds) const;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;
    std::string accessibleText() const override { return text_; }

  private:
    std::string text_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    Color highlightedTextColor_ = Color::clear();
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    double lineSpacing_ = 0;
    double minimumScale_ = 0;
    bool adjustsFontSize_ = false;
    bool highlighted_ = false;
    bool enabled_ = true;
};

}  // namespace plat
