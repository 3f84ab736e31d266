#pragma once
// Reading the texts of a form row's item data and measuring a wrapped value.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/graphics/Font.h"

namespace form_item_text {

// The keys of a form row's item data.
inline constexpr const char* kLabelName = "LABEL_NAME";
inline constexpr const char* kLabelValue = "LABEL_VALUE";
inline constexpr const char* kPlaceHolder = "PLACE_HOLDER";

// The text under key: a string as it is, a number as its JSON text, anything else "".
std::string textOf(const nlohmann::json& data, const char* key);
// The height of the text wrapped at word boundaries to width, without a line limit; 0 when the
// text is empty.
double wrappedHeight(const std::string& text, const plat::Font& font, double width);

}  // namespace form_item_text
