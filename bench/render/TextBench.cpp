// Text layout speed with the pinned fonts and their fallbacks (CJK, symbols, colour emoji) and the
// font rules (bold, emoji, bitmap scaling), beside a bare Pango layout of the same texts on the
// machine's own font configuration as the anchor. Each text is new to the measurer's cache, so
// every iteration lays text out for real.
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>

#include "platform/graphics/TextMeasurer.h"

using namespace plat;

namespace {

// A text of the kind the app shows (Chinese, Latin, digits, an emoji), made unique by n.
std::string mixedText(std::int64_t n) {
    return "阿莫西林胶囊 Amoxicillin 0.25g 批号" + std::to_string(n) + " 饭后服用💊";
}

void BM_MeasureWrappedText(benchmark::State& state) {
    std::int64_t n = 0;
    TextLayoutOptions o;
    o.font = Font::systemFont(15);
    o.maxWidth = 120;
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextMeasurer::sizeOf(mixedText(++n), o));
        o.font.bold = (n % 2) == 0;
    }
}
BENCHMARK(BM_MeasureWrappedText)->Unit(benchmark::kMicrosecond);

// The anchor: Pango on a font map of the machine's own font configuration (loaded here: the
// process's current configuration is the text engine's private one), the same texts, width and
// sizes.
void BM_BarePangoWrappedText(benchmark::State& state) {
    PangoFontMap* map = pango_cairo_font_map_new();
    FcConfig* machine = FcInitLoadConfigAndFonts();
    if (machine && PANGO_IS_FC_FONT_MAP(map))
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), machine);
    if (machine) FcConfigDestroy(machine);
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* regular = pango_font_description_from_string("Sans 15px");
    PangoFontDescription* bold = pango_font_description_from_string("Sans Bold 15px");
    std::int64_t n = 0;
    for (auto _ : state) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, (++n % 2) == 0 ? bold : regular);
        const std::string text = mixedText(n);
        pango_layout_set_text(layout, text.data(), int(text.size()));
        pango_layout_set_width(layout, 120 * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        benchmark::DoNotOptimize(w + h);
        g_object_unref(layout);
    }
    pango_font_description_free(regular);
    pango_font_description_free(bold);
    g_object_unref(context);
    g_object_unref(map);
}
BENCHMARK(BM_BarePangoWrappedText)->Unit(benchmark::kMicrosecond);

}  // namespace
