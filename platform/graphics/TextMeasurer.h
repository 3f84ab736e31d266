#pragma once
// The one text measurer that layout and drawing share, so a label's frame computed headless is
// exactly what gets drawn. Text is laid out by Pango with pinned fonts - the CJK font ("WenQuanYi
// Micro Hei"), then a symbol font and a colour emoji font for what it lacks - loaded by path
// through a private fontconfig configuration: results never depend on other installed fonts.
// Bold is drawn bold (emboldened), and no hyphen is ever inserted where a word is broken.
// 72 dpi, so 1 point = 1 Pango pixel at scale 1; hinting is off so sizes do not depend on the
// drawing scale.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/graphics/Font.h"

namespace plat {

struct TextLayoutOptions {
    Font font;
    double maxWidth = -1;    // < 0: no limit (one line unless the text has line feeds)
    int numberOfLines = 1;   // 0: unlimited
    double lineSpacing = 0;  // extra points between lines
    LineBreakMode lineBreak = LineBreakMode::TruncateTail;
    TextAlignment alignment = TextAlignment::Left;
};

class TextMeasurer {
  public:
    // Unconstrained size of the text on one line (line feeds still break lines).
    static Size singleLineSize(const std::string& text, const Font& font);
    // Size of the text wrapped at options.maxWidth, at most options.numberOfLines lines (0 = no
    // limit), with options.lineSpacing between lines. Width never exceeds maxWidth when >= 0.
    // Sizes are rounded up to whole points.
    static Size sizeOf(const std::string& text, const TextLayoutOptions& options);
    // Number of lines the text takes under the options (after the line limit).
    static int lineCount(const std::string& text, const TextLayoutOptions& options);
    // The largest font size <= font.pointSize (down to minimumScale * pointSize, in steps of
    // 0.5 pt) at which the text fits width on one line; minimumScale * pointSize if none fits.
    static double fittingFontSize(const std::string& text, const Font& font, double width,
                                  double minimumScale);

    // Pays beforehand what the first text in a font costs: the font loaded at that size and
    // weight, the text's glyph metrics, its one-line measurement (kept like any other), and its
    // glyphs rasterized at the drawing scale by drawing it once into a small off-screen image.
    // Safe on any thread; holds the text engine's lock for this one text only, so a screen
    // laying out meanwhile waits for at most one.
    static void warmUp(const std::string& text, const Font& font, double scale);

    // The family name of the pinned font ("WenQuanYi Micro Hei"); empty when it could not be
    // loaded (text then falls back to whatever Pango finds, and a warning is logged once).
    static std::string fontFamily();
};

}  // namespace plat
