/*
 * Measures text by laying it out through the shared text engine, rounding sizes up to whole points
 * and remembering the results. Each public call takes the engine's mutex and then calls
 * measureLocked. measureLocked looks the text and options up in a cache, or builds a Pango layout,
 * measures its first numberOfLines lines and stores the result. The cache is emptied all at once
 * when it reaches its limit. Font::lineHeight measures one CJK character under the same lock and
 * keeps its own small cache.
 */
#include "platform/graphics/TextMeasurer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/graphics/TextEngine.h"

namespace plat {
namespace {

std::mutex& engineMutex() {
    return text_engine::mutex();
}

struct Measured {
    Size size;
    int lines = 0;
};

// Screens measure the same few texts over and over while laying out; a small cache keeps layout
// of large trees cheap. A lookup is on the hot path of every label's layout, so its key is the
// options' exact values beside the text (no text is formatted), and looking up copies nothing.
struct MeasureKey {
    std::string_view text;
    // bit_cast makes keys compare the exact bits, so 0.0 and -0.0 are different keys, and a NaN
    // matches an identical NaN.
    std::uint64_t pointSize, maxWidth, lineSpacing;  // the exact bits of the doubles
    int numberOfLines;
    bool bold;
    LineBreakMode lineBreak;
    TextAlignment alignment;

    MeasureKey(std::string_view t, const TextLayoutOptions& o)
        : text(t),
          pointSize(std::bit_cast<std::uint64_t>(o.font.pointSize)),
          maxWidth(std::bit_cast<std::uint64_t>(o.maxWidth)),
          lineSpacing(std::bit_cast<std::uint64_t>(o.lineSpacing)),
          numberOfLines(o.numberOfLines),
          bold(o.font.bold),
          lineBreak(o.lineBreak),
          alignment(o.alignment) {}
    bool operator==(const MeasureKey&) const = default;
};

// A cached key owns its text; the view inside points into it.
struct StoredKey {
    std::string ownText;
    MeasureKey key;
    // ownText is declared first, so it is built before key; key.text is then pointed at ownText.
    // Copying is deleted because a copy's view would still point into the source's string.
    explicit StoredKey(const MeasureKey& k) : ownText(k.text), key(k) { key.text = ownText; }
    StoredKey(const StoredKey&) = delete;
    StoredKey& operator=(const StoredKey&) = delete;
};

// is_transparent on the hash and the equality lets map_.find take a plain MeasureKey, so a lookup
// builds no StoredKey and copies no text.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const MeasureKey& k) const {
        std::size_t h = std::hash<std::string_view>()(k.text);
        for (std::uint64_t v :
             {k.pointSize, k.maxWidth, k.lineSpacing, std::uint64_t(k.numberOfLines),
              std::uint64_t(k.bold), std::uint64_t(k.lineBreak), std::uint64_t(k.alignment)}) {
            // Mixes each field into the text's hash with a golden-ratio constant and shifts, so
            // keys that differ only in options spread apart.
            h ^= std::hash<std::uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        }
        return h;
    }
    std::size_t operator()(const std::unique_ptr<StoredKey>& k) const { return (*this)(k->key); }
};

struct KeyEqual {
    using is_transparent = void;
    static const MeasureKey& of(const MeasureKey& k) { return k; }
    static const MeasureKey& of(const std::unique_ptr<StoredKey>& k) { return k->key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return of(a) == of(b);
    }
};

class MeasureCache {
  public:
    std::optional<Measured> find(const MeasureKey& key) const {
        auto it = map_.find(key);
        if (it == map_.end()) return std::nullopt;
        return it->second;
    }
    void put(const MeasureKey& key, Measured m) {
        // Clears everything instead of evicting one entry: at 4096 entries the next put empties
        // the map first, so it never holds more than 4096.
        if (map_.size() >= kLimit) map_.clear();
        map_.emplace(std::make_unique<StoredKey>(key), m);
    }

  private:
    static constexpr size_t kLimit = 4096;
    std::unordered_map<std::unique_ptr<StoredKey>, Measured, KeyHash, KeyEqual> map_;
};

Measured measureLocked(const std::string& text, const TextLayoutOptions& o) {
    static MeasureCache cache;
    const MeasureKey key(text, o);
    // key only views the caller's text; put copies it into a StoredKey before it outlives this
    // call.
    if (auto hit = cache.find(key)) return *hit;
    PangoLayout* layout = text_engine::makeLayout(text, o, o.maxWidth);
    Measured m;
    Size raw = text_engine::layoutSize(layout, o.numberOfLines, &m.lines);
    g_object_unref(layout);
    // Empty text measures zero width, whatever the layout's logical extents report.
    if (text.empty()) raw.width = 0;
    // The 1e-6 tolerance absorbs float noise: 12.0000004 rounds to 12, while 12.3 rounds to 13.
    double width = std::ceil(raw.width - 1e-6);
    // The width is capped at maxWidth rounded up, so a maxWidth of 100.5 allows 101.
    if (o.maxWidth >= 0) width = std::min(width, std::ceil(o.maxWidth - 1e-6));
    m.size = {width, std::ceil(raw.height - 1e-6)};
    cache.put(key, m);
    return m;
}

}  // namespace

Size TextMeasurer::singleLineSize(const std::string& text, const Font& font) {
    TextLayoutOptions o;
    o.font = font;
    // No line limit, and Clip keeps the text unellipsized; with no width given, only line feeds
    // break lines.
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::Clip;
    std::lock_guard lock(engineMutex());
    return measureLocked(text, o).size;
}

Size TextMeasurer::sizeOf(const std::string& text, const TextLayoutOptions& options) {
    std::lock_guard lock(engineMutex());
    return measureLocked(text, options).size;
}

int TextMeasurer::lineCount(const std::string& text, const TextLayoutOptions& options) {
    std::lock_guard lock(engineMutex());
    return measureLocked(text, options).lines;
}

double TextMeasurer::fittingFontSize(const std::string& text, const Font& font, double width,
                                     double minimumScale) {
    // Example: pointSize 17 and scale 0.6 give minimum 10.2, so sizes 17, 16.5 … 10.5 are tried.
    // If none fits, 10.2 is returned even though it was never measured.
    double minimum = font.pointSize * std::clamp(minimumScale, 0.0, 1.0);
    for (double size = font.pointSize; size >= minimum; size -= 0.5) {
        if (singleLineSize(text, font.withSize(size)).width <= width) return size;
    }
    return minimum;
}

std::string TextMeasurer::fontFamily() {
    std::lock_guard lock(engineMutex());
    return text_engine::family();
}

double Font::lineHeight() const {
    std::lock_guard lock(engineMutex());
    // Keyed by the exact point size and weight; it is cleared when it has grown past 512 entries,
    // so it holds at most 513.
    static std::map<std::pair<double, bool>, double> cache;
    auto key = std::make_pair(pointSize, bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    TextLayoutOptions o;
    o.font = *this;
    // The line height is the height of the first line of the single character "中", laid out with
    // no width limit.
    PangoLayout* layout = text_engine::makeLayout("中", o, -1);
    Size s = text_engine::layoutSize(layout, 1);
    g_object_unref(layout);
    if (cache.size() > 512) cache.clear();
    cache[key] = s.height;
    return s.height;
}

}  // namespace plat
