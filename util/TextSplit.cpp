/*
 * Splits at each separator with find and substr; the last piece takes the rest, so "a,,b," gives
 * "a", "", "b", "".
 */
#include "util/TextSplit.h"

namespace text_split {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t pos = text.find(separator, start);
        pieces.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return pieces;
}

}  // namespace text_split
