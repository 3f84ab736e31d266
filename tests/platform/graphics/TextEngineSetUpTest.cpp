// The text engine's fonts come from fontconfig's caches of their folders, yet hold exactly what
// scanning the pinned files gives (no other face of those folders), and the engine's
// configuration is the process's own, so no second configuration is ever loaded beside it.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangofc-fontmap.h>

#include <set>
#include <string>
#include <vector>

#include "platform/graphics/TextEngine.h"

using namespace plat;

namespace {

const std::vector<std::string> kPinnedFiles = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

FcConfig* engineConfig() {
    std::lock_guard lock(text_engine::mutex());
    PangoFontMap* map = pango_context_get_font_map(text_engine::context());
    return PANGO_IS_FC_FONT_MAP(map) ? pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map))
                                     : nullptr;
}

std::string fileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    return FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch
               ? reinterpret_cast<const char*>(file)
               : "";
}

// Every face a configuration offers, unparsed (family, style, coverage and the rest).
std::multiset<std::string> faces(FcConfig* config) {
    std::multiset<std::string> out;
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        FcFontSet* fonts = FcConfigGetFonts(config, set);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8* text = FcNameUnparse(fonts->fonts[i]);
            out.insert(reinterpret_cast<const char*>(text));
            FcStrFree(text);
        }
    }
    return out;
}

}  // namespace

TEST(TextEngineSetUp, OffersOnlyThePinnedFilesFromTheirFolders) {
    FcConfig* config = engineConfig();
    ASSERT_NE(config, nullptr);
    std::set<std::string> files;
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    ASSERT_NE(fonts, nullptr);
    for (int i = 0; i < fonts->nfont; ++i) files.insert(fileOf(fonts->fonts[i]));
    // The folders hold more (DejaVu's real bold, condensed and serif faces): none of them.
    EXPECT_EQ(files, std::set<std::string>(kPinnedFiles.begin(), kPinnedFiles.end()));
    EXPECT_EQ(
        FcConfigGetFonts(config, FcSetSystem) ? FcConfigGetFonts(config, FcSetSystem)->nfont : 0,
        0);
}

TEST(TextEngineSetUp, FacesAreWhatScanningTheFilesGives) {
    FcConfig* config = engineConfig();
    ASSERT_NE(config, nullptr);
    // The same files scanned one by one into an empty configuration, as without any cache.
    FcConfig* scanned = FcConfigCreate();
    for (const std::string& file : kPinnedFiles)
        ASSERT_TRUE(FcConfigAppFontAddFile(scanned, reinterpret_cast<const FcChar8*>(file.c_str())))
            << file;
    const auto expected = faces(scanned);
    FcConfigDestroy(scanned);
    EXPECT_EQ(faces(config), expected);
}

TEST(TextEngineSetUp, IsTheProcessConfigurationSoNoOtherIsLoaded) {
    FcConfig* config = engineConfig();
    ASSERT_NE(config, nullptr);
    // Asking for the current configuration would load the system's when there were none yet.
    EXPECT_EQ(FcConfigGetCurrent(), config);
}
