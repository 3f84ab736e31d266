#pragma once
// Text in legacy character sets (GBK, for one), through ICU's converters: UTF-8 text to the
// bytes of a character set and back. Pages of older web servers take their query values in
// such a set.
#include <optional>
#include <string>

namespace plat::text_encoding {

// The text's bytes in the named character set ("GBK"); nothing when the set is unknown or the
// text is not valid UTF-8 or holds a character the set cannot write.
std::optional<std::string> fromUTF8(const std::string& text, const std::string& charset);
// The UTF-8 text of bytes in the named character set; nothing when the set is unknown or the
// bytes are not valid in it.
std::optional<std::string> toUTF8(const std::string& bytes, const std::string& charset);

}  // namespace plat::text_encoding
