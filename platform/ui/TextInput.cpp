#include "platform/ui/TextInput.h"

#include <algorithm>
#include <vector>

namespace plat::utf16 {
namespace {

// One decoded character: its byte span and UTF-16 width.
struct Char {
    std::size_t byte;
    std::size_t bytes;
    std::size_t units;
};

// Length of the UTF-8 sequence at i, or 1 for a byte that starts no valid sequence.
std::size_t sequenceAt(const std::string& s, std::size_t i, std::size_t* units) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else if (c >= 0xE0)
        n = c <= 0xEF ? 3 : 1;
    else if (c >= 0xC2)
        n = 2;
    if (n > 1) {
        if (i + n > s.size()) n = 1;
        for (std::size_t k = 1; k < n && n > 1; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
    }
    *units = n == 4 ? 2 : 1;
    return n;
}

std::vector<Char> chars(const std::string& s) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t units = 1;
        const std::size_t n = sequenceAt(s, i, &units);
        out.push_back({i, n, units});
        i += n;
    }
    return out;
}

}  // namespace

std::size_t length(const std::string& s) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t units = 1;
        i += sequenceAt(s, i, &units);
        total += units;
    }
    return total;
}

std::size_t byteOffset(const std::string& s, std::size_t target) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t w = 1;
        const std::size_t n = sequenceAt(s, i, &w);
        if (units + w > target) return i;
        units += w;
        i += n;
    }
    return s.size();
}

std::string replace(const std::string& s, TextRange range, const std::string& replacement) {
    const std::size_t from = byteOffset(s, range.location);
    const std::size_t to = std::max(from, byteOffset(s, range.end()));
    return s.substr(0, from) + replacement + s.substr(to);
}

std::string substring(const std::string& s, TextRange range) {
    const std::size_t from = byteOffset(s, range.location);
    const std::size_t to = std::max(from, byteOffset(s, range.end()));
    return s.substr(from, to - from);
}

std::size_t unitsBefore(const std::string& s, std::size_t offset) {
    std::size_t units = 0, last = 0;
    for (const Char& c : chars(s)) {
        if (units + c.units > offset) break;
        units += c.units;
        last = c.units;
    }
    return units == 0 ? 0 : last;
}

std::size_t unitsAfter(const std::string& s, std::size_t offset) {
    std::size_t units = 0;
    for (const Char& c : chars(s)) {
        if (units >= offset) return c.units;
        units += c.units;
    }
    return 0;
}

}  // namespace plat::utf16
