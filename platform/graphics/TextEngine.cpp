#include "platform/graphics/TextEngine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace plat::text_engine {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

struct Engine {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::string family;

    Engine() {
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // A private fontconfig configuration that knows only the pinned font file, so layout
        // never depends on what else is installed on the machine.
        FcConfig* config = FcConfigCreate();
        if (config && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(kFontFile))) {
            family = kFontFamily;
        } else {
            log::error(strformatFontWarning());
        }
        if (fontMap && PANGO_IS_FC_FONT_MAP(fontMap) && config) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
        }
        if (config) FcConfigDestroy(config);  // the font map holds its own reference
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72.0);
        context = pango_font_map_create_context(fontMap);
        pango_cairo_context_set_resolution(context, 72.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_language_from_string("zh-cn"));
    }

    static std::string strformatFontWarning() {
        return std::string("text: could not load the pinned font ") + kFontFile +
               "; text falls back to the default fonts";
    }
};

Engine& engine() {
    static Engine e;
    return e;
}

}  // namespace

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

PangoContext* context() {
    return engine().context;
}
const std::string& family() {
    return engine().family;
}

PangoLayout* makeLayout(const std::string& text, const TextLayoutOptions& o, double width) {
    PangoLayout* layout = pango_layout_new(context());
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family().empty() ? "Sans" : family().c_str());
    pango_font_description_set_absolute_size(desc, std::max(0.5, o.font.pointSize) * PANGO_SCALE);
    pango_font_description_set_weight(desc, o.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        // Text from outside (a server, a file) may be broken; show what can be shown.
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    if (o.lineSpacing != 0)
        pango_layout_set_spacing(layout, int(std::lround(o.lineSpacing * PANGO_SCALE)));

    bool truncates = o.lineBreak == LineBreakMode::TruncateHead ||
                     o.lineBreak == LineBreakMode::TruncateTail ||
                     o.lineBreak == LineBreakMode::TruncateMiddle;
    if (width >= 0) {
        pango_layout_set_width(layout, int(std::lround(width * PANGO_SCALE)));
        bool singleLine = o.numberOfLines == 1;
        if (o.lineBreak == LineBreakMode::CharWrap) {
            pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        } else {
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        if (singleLine && o.lineBreak == LineBreakMode::Clip) {
            // Wrapping would move the overflow onto lines that are never shown; a clipped single
            // line simply runs past the edge.
            pango_layout_set_width(layout, -1);
        }
        if (truncates) {
            PangoEllipsizeMode mode =
                o.lineBreak == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                : o.lineBreak == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                               : PANGO_ELLIPSIZE_END;
            pango_layout_set_ellipsize(layout, mode);
            // Negative height: the most lines per paragraph before the last is ellipsized.
            pango_layout_set_height(layout, o.numberOfLines > 0 ? -o.numberOfLines : -1000000);
        }
    }
    PangoAlignment align = o.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                           : o.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
    return layout;
}

Size layoutSize(PangoLayout* layout, int maxLines, int* lineCount) {
    int total = pango_layout_get_line_count(layout);
    int lines = (maxLines > 0) ? std::min(total, maxLines) : total;
    if (lineCount) *lineCount = lines;
    if (lines == total) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    }
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double width = 0, bottom = 0;
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, double(logical.width) / PANGO_SCALE);
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        bottom = double(y1) / PANGO_SCALE;
        ++index;
    } while (index < lines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return {width, bottom};
}

}  // namespace plat::text_engine
