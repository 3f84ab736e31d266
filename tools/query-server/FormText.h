#pragma once
// application/x-www-form-urlencoded text, read strictly: "+" is a space, "%XX" a byte. Written
// here rather than taken from the HTTP library, so the app's encoding is checked by a second
// reader.
#include <map>
#include <string>

namespace query_server {

using FormParams = std::map<std::string, std::string>;

std::string percentDecode(const std::string& text);
// "a=1&b=x%20y" -> {a: 1, b: "x y"}; a later repeat of a name wins.
FormParams parseFormText(const std::string& text);

}  // namespace query_server
