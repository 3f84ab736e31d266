#include "platform/graphics/TextEngine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"

namespace plat::text_engine {
namespace {

// The faces text is drawn with, in the order they are tried for each character. The CJK face
// draws Chinese and Latin; the symbol face draws what it lacks (technical symbols, dingbats,
// Greek, Cyrillic and more); the emoji face draws emoji in colour, as a phone does. Each is a
// file of a Debian package, named by path, so layout never depends on what else a machine has
// installed.
struct FaceFile {
    const char* path;
    const char* family;
};
constexpr FaceFile kPrimaryFace = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                   "WenQuanYi Micro Hei"};
constexpr FaceFile kFallbackFaces[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"},
    {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "Noto Color Emoji"},
};

// Rules of our private font configuration (which otherwise starts empty):
// - Pango asks for the family "emoji" for characters shown as emoji (😀, ❤️): that is the
//   colour emoji face.
// - None of the faces has a bold weight of its own: a request for bold gets the regular face
//   emboldened, so bold text is visibly bold rather than silently regular.
// - The emoji face holds bitmaps of one size only: they are scaled to the size asked for, so an
//   emoji sits in a line of text like any other character.
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>emoji</family>
    <prefer><family>Noto Color Emoji</family></prefer>
  </alias>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide>
        <name target="pattern">pixelsize</name>
        <name target="font">pixelsize</name>
      </divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name> <double>0</double>
          <double>0</double> <name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign">
      <divide><name>size</name><name>pixelsizefixupfactor</name></divide>
    </edit>
  </match>
</fontconfig>
)";

// Where fontconfig keeps what it learnt from scanning font folders: the system's caches (kept
// current whenever a font package installs) and the user's. Reading a face from a cache costs
// little; scanning the file again (its coverage of every character) is most of the cost of the
// first text measurement, the emoji face being large.
constexpr const char* kCacheFolders[] = {"/var/cache/fontconfig", "fontconfig"};

// The set-up rules of the private configuration: the caches above, and that of the faces' folders
// only the pinned files are taken (a folder usually holds other faces of the family, such as a
// real bold, that would change what text looks like).
std::string folderRules() {
    std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    xml += std::string("  <cachedir>") + kCacheFolders[0] + "</cachedir>\n";
    xml += std::string("  <cachedir prefix=\"xdg\">") + kCacheFolders[1] + "</cachedir>\n";
    xml += "  <selectfont>\n    <acceptfont>\n";
    xml += std::string("      <glob>") + kPrimaryFace.path + "</glob>\n";
    for (const FaceFile& face : kFallbackFaces)
        xml += std::string("      <glob>") + face.path + "</glob>\n";
    xml += "    </acceptfont>\n    <rejectfont><glob>*</glob></rejectfont>\n  </selectfont>\n";
    return xml + "</fontconfig>\n";
}

bool hasFace(FcConfig* config, const FaceFile& face) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(file), face.path) == 0)
            return true;
    }
    return false;
}

// The face's folder is added through its cache (the rules keep only the pinned files of it);
// without a usable cache fontconfig scans the folder and writes the user's cache for next time.
// A face the folder did not give is scanned from its file, as a last resort.
bool addFace(FcConfig* config, const FaceFile& face) {
    if (!config) return false;
    const std::string folder = std::filesystem::path(face.path).parent_path().string();
    if (!hasFace(config, face))
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
    if (hasFace(config, face) ||
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(face.path)))
        return true;
    log::error(std::string("text: could not load the font ") + face.path + " (" + face.family +
               "); text it would draw falls back to the other fonts");
    return false;
}

struct Engine {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::string family;
    // The comma-separated family list every layout asks for: the faces that loaded, in order.
    std::string families;

    Engine() {
        // A private fontconfig configuration that knows only the pinned font files, so layout
        // never depends on what else is installed on the machine.
        FcConfig* config = FcConfigCreate();
        if (config && !FcConfigParseAndLoadFromMemory(
                          config, reinterpret_cast<const FcChar8*>(folderRules().c_str()), FcTrue))
            log::error("text: the font folder rules were not accepted");
        if (addFace(config, kPrimaryFace)) {
            family = kPrimaryFace.family;
            families = family;
        }
        for (const FaceFile& face : kFallbackFaces) {
            if (!addFace(config, face)) continue;
            families += (families.empty() ? "" : ",") + std::string(face.family);
        }
        if (config && !FcConfigParseAndLoadFromMemory(
                          config, reinterpret_cast<const FcChar8*>(kFontRules), FcTrue)) {
            log::error("text: the font rules were not accepted; bold and emoji may draw wrong");
        }
        // The private configuration is also the process's current one, before the font map
        // exists: a new font map otherwise loads fontconfig's default configuration (parsing the
        // system's rules and reading every installed font's cache) on a thread of its own, for
        // nothing, since no text here is laid out with it.
        if (config) FcConfigSetCurrent(config);
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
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
    const std::string& families = engine().families;
    pango_font_description_set_family(desc, families.empty() ? "Sans" : families.c_str());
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
    // A word broken because it is longer than the line (a long code, an address in letters)
    // is broken as written: a hyphen would put a character into the text that is not in it.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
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
