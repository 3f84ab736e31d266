/*
 * Formats in two vsnprintf passes. A va_copy'd pass with no buffer measures the length, then a
 * buffer one byte longer takes the text and its terminator, which the result leaves off.
 */
#include "platform/core/StringFormat.h"

#include <cstdio>
#include <vector>

namespace plat {

std::string strformat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // An empty result, or a format error (negative n), gives an empty string.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap);
    return out;
}

}  // namespace plat
