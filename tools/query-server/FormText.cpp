/*
 * Decodes form-encoded text into a sorted name-to-value map. parseFormText splits the text on '&',
 * splits each piece at its first '=', and runs both halves through percentDecode. Because the map
 * is written by assignment, a later repeat of a name replaces the earlier value.
 */
#include "tools/query-server/FormText.h"

namespace query_server {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // '+' becomes a space before any '%' handling.
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47. i then skips the two digits.
            out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);  // a stray "%" stays as it is
        }
    }
    return out;
}

FormParams parseFormText(const std::string& text) {
    FormParams params;
    std::size_t start = 0;
    // Using <= means a trailing empty piece is visited. Empty pieces, as in "a=1&&b=2", are
    // skipped below.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos) {
                // A name with no '=' is kept with an empty value.
                params[percentDecode(pair)] = "";
            } else {
                // Only the first '=' splits, so "a=b=c" gives a: "b=c".
                params[percentDecode(pair.substr(0, eq))] = percentDecode(pair.substr(eq + 1));
            }
        }
        start = end + 1;
    }
    return params;
}

}  // namespace query_server
