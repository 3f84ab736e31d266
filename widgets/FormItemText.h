#pragma once
// Reading the texts of a form row's item data and measuring a wrapped value.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/graphics/Font.h"

namespace form_item_text {

// The text under key: a string as it is, a number as its JSON text, anything else "".
std::string textOf(const nlohmann::json& data, const char* key);
// The height of the text wrapped at word boundaries to width, without a line limit; 0 when the
// text is empty.
double wrappedHeight(const std::string& text, const plat::Font& font, double width);

}  // namespace form_item_text
