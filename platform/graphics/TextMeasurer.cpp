#include "platform/graphics/TextMeasurer.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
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
// of large trees cheap.
class MeasureCache {
  public:
    std::optional<Measured> find(const std::string& key) {
        auto it = map_.find(key);
        if (it == map_.end()) return std::nullopt;
        return it->second;
    }
    void put(const std::string& key, Measured m) {
        if (map_.size() >= kLimit) map_.clear();
        map_.emplace(key, m);
    }

  private:
    static constexpr size_t kLimit = 4096;
    std::unordered_map<std::string, Measured> map_;
};

std::string cacheKey(const std::string& text, const TextLayoutOptions& o) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.4f|%d|%.4f|%d|%.4f|%d|%d|", o.font.pointSize,
                  int(o.font.bold), o.maxWidth, o.numberOfLines, o.lineSpacing, int(o.lineBreak),
                  int(o.alignment));
    return std::string(buf) + text;
}

Measured measureLocked(const std::string& text, const TextLayoutOptions& o) {
    static MeasureCache cache;
    std::string key = cacheKey(text, o);
    if (auto hit = cache.find(key)) return *hit;
    PangoLayout* layout = text_engine::makeLayout(text, o, o.maxWidth);
    Measured m;
    Size raw = text_engine::layoutSize(layout, o.numberOfLines, &m.lines);
    g_object_unref(layout);
    if (text.empty()) raw.width = 0;
    double width = std::ceil(raw.width - 1e-6);
    if (o.maxWidth >= 0) width = std::min(width, std::ceil(o.maxWidth - 1e-6));
    m.size = {width, std::ceil(raw.height - 1e-6)};
    cache.put(key, m);
    return m;
}

}  // namespace

Size TextMeasurer::singleLineSize(const std::string& text, const Font& font) {
    TextLayoutOptions o;
    o.font = font;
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
    static std::map<std::pair<double, bool>, double> cache;
    auto key = std::make_pair(pointSize, bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    TextLayoutOptions o;
    o.font = *this;
    PangoLayout* layout = text_engine::makeLayout("中", o, -1);
    Size s = text_engine::layoutSize(layout, 1);
    g_object_unref(layout);
    if (cache.size() > 512) cache.clear();
    cache[key] = s.height;
    return s.height;
}

}  // namespace plat
