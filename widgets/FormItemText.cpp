#include "widgets/FormItemText.h"

#include "platform/graphics/TextMeasurer.h"

namespace form_item_text {

std::string textOf(const nlohmann::json& data, const char* key) {
    if (!data.is_object()) return {};
    auto it = data.find(key);
    if (it == data.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

double wrappedHeight(const std::string& text, const plat::Font& font, double width) {
    if (text.empty()) return 0;
    plat::TextLayoutOptions o;
    o.font = font;
    o.maxWidth = width;
    o.numberOfLines = 0;
    o.lineBreak = plat::LineBreakMode::WordWrap;
    return plat::TextMeasurer::sizeOf(text, o).height;
}

}  // namespace form_item_text
