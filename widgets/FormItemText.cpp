/*
 * Reads form-row texts from item dictionaries and measures the height of a wrapped value.
 */
#include "widgets/FormItemText.h"

#include "platform/foundation/JsonInput.h"
#include "platform/graphics/TextMeasurer.h"

namespace form_item_text {

std::string textOf(const nlohmann::json& data, const char* key) {
    // A form row also shows a number the answer sent bare.
    if (data.is_object())
        if (const auto it = data.find(key); it != data.end() && it->is_number()) return it->dump();
    return plat::textOf(data, key);
}

double wrappedHeight(const std::string& text, const plat::Font& font, double width) {
    if (text.empty()) return 0;
    plat::TextLayoutOptions o;
    o.font = font;
    o.maxWidth = width;
    // 0 lines means no limit, so the height grows with the text.
    o.numberOfLines = 0;
    o.lineBreak = plat::LineBreakMode::WordWrap;
    return plat::TextMeasurer::sizeOf(text, o).height;
}

}  // namespace form_item_text
