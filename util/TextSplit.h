#pragma once
// Splitting a text at a separator, as the records keep lists ("id1,id2", "08:00").
#include <string>
#include <vector>

namespace text_split {

// The pieces between separators, empty ones included; an empty text gives no pieces.
std::vector<std::string> split(const std::string& text, char separator = ',');

}  // namespace text_split
