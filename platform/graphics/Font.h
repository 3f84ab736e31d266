#pragma once
// Fonts of the app: the system font and its bold form, by point size. The typeface is the pinned
// CJK font with its fallbacks (see TextMeasurer.h); bold is emboldened from it, with the same
// advance widths.

namespace plat {

struct Font {
    double pointSize = 17;
    bool bold = false;

    static Font systemFont(double size) { return Font{size, false}; }
    static Font boldSystemFont(double size) { return Font{size, true}; }
    Font withSize(double size) const { return Font{size, bold}; }

    // The height of one line of text in this font (ascent + descent as the text measurer lays
    // it out), in points.
    double lineHeight() const;

    bool operator==(const Font&) const = default;
};

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

}  // namespace plat
