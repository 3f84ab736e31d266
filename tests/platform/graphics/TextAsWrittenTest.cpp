// Text is drawn as it was written: every character a user can type has a glyph (no hex boxes),
// bold is visibly bold, emoji come out in colour at the size of the text around them, and a
// word broken for lack of room gets no hyphen that is not in the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/TextMeasurer.h"

using namespace plat;

namespace {

// The number of glyphs of the text that no loaded face has (drawn as boxes with the code).
int missingGlyphs(const std::string& text) {
    std::lock_guard lock(text_engine::mutex());
    TextLayoutOptions o;
    o.font = Font::systemFont(17);
    PangoLayout* layout = text_engine::makeLayout(text, o, -1);
    int missing = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (!run) continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++missing;
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    return missing;
}

struct Ink {
    double coverage = 0;  // summed alpha of the text's pixels (0..1 each)
    int coloured = 0;     // pixels of clearly non-grey colour
};

// Draws the text in black on a clear canvas at scale 2 and measures what was drawn.
Ink inkOf(const std::string& text, const Font& font) {
    Size size = TextMeasurer::singleLineSize(text, font);
    Canvas canvas(size, 2);
    TextLayoutOptions o;
    o.font = font;
    canvas.context().drawText(text, Rect(Point{0, 0}, size), o, Color::black());
    auto image = canvas.makeImage();
    Ink ink;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const std::uint32_t argb = *image->pixelAt(x, y);
            const int a = int(argb >> 24), r = int((argb >> 16) & 0xff),
                      g = int((argb >> 8) & 0xff), b = int(argb & 0xff);
            ink.coverage += a / 255.0;
            if (a > 128 && std::max({r, g, b}) - std::min({r, g, b}) > 80) ++ink.coloured;
        }
    }
    return ink;
}

TEST(TextAsWritten, WhatAUserCanTypeHasAGlyph) {
    const char* texts[] = {
        "阿莫西林胶囊（0.25g）",  // Chinese with full-width punctuation
        "Amoxicillin 0.25 g × 24",
        "😀😂👍💊🏥❤️🙏",                // emoji as a phone keyboard types them
        "👨‍👩‍👧 🇨🇳 1️⃣ 👍🏽",  // joined sequences, a flag, a keycap, a
                                                         // skin tone
        "★☆☎✓✔✗→←↑↓€£¥°℃±÷",                             // symbols
        "αβγ Ωμ Привет",                                 // Greek and Cyrillic
        "①②③ ㈠ 〒 々",                                  // enclosed and CJK symbols
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(missingGlyphs(text), 0);
    }
}

TEST(TextAsWritten, BoldIsVisiblyBolder) {
    for (const char* text : {"药品查询", "Tarvio"}) {
        SCOPED_TRACE(text);
        const double regular = inkOf(text, Font::systemFont(18)).coverage;
        const double bold = inkOf(text, Font::boldSystemFont(18)).coverage;
        EXPECT_GT(bold, regular * 1.15);
    }
    // Emboldening thickens strokes; advances stay, so layout does not move.
    EXPECT_EQ(TextMeasurer::singleLineSize("药品查询", Font::boldSystemFont(16)).width, 64);
}

TEST(TextAsWritten, EmojiAreInColourAndSizedLikeTheText) {
    const Font font = Font::systemFont(17);
    EXPECT_GT(inkOf("😀", font).coloured, 20);
    const Size emoji = TextMeasurer::singleLineSize("😀", font);
    const Size ideograph = TextMeasurer::singleLineSize("中", font);
    EXPECT_LE(emoji.width, ideograph.width * 1.5);
    EXPECT_LE(emoji.height, ideograph.height * 1.5);
    // Text-style symbols stay in the ink of the text.
    EXPECT_EQ(inkOf("★→", font).coloured, 0);
}

TEST(TextAsWritten, ALongWordIsBrokenWithoutAHyphen) {
    const Font font = Font::systemFont(14);
    const std::string forty(40, 'A');
    // Room for exactly forty letters a line: 120 letters take three lines. A hyphen at each
    // break would push one letter a line over and make a fourth.
    TextLayoutOptions o;
    o.font = font;
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    o.maxWidth = TextMeasurer::singleLineSize(forty, font).width;
    EXPECT_EQ(TextMeasurer::lineCount(std::string(120, 'A'), o), 3);
    o.lineBreak = LineBreakMode::CharWrap;
    EXPECT_EQ(TextMeasurer::lineCount(std::string(120, 'A'), o), 3);
}

}  // namespace
