/*
 * Builds the hostile test answers: deeply nested documents as flat strings, and oversized bodies
 * described by a fixed head, a fixed tail and a count of filler bytes. hugeRoute and deepRoute
 * read their parameters through count and param, turn any bad one into a plain-text 400, and hand
 * good ones to largeAnswer or one of the nesting builders. The nesting builders only concatenate
 * repeated opening and closing pieces, so n levels cost memory in proportion to n and no
 * recursion. largeAnswer makes no filler itself; it leaves fillBytes for the sender to stream.
 */
#include "tools/query-server/HostileAnswers.h"

#include <charconv>
#include <optional>

namespace query_server::hostile {
namespace {

// Reserves the whole result first so the loop never reallocates; 100000 levels of "<div>" is a
// single 500000-byte allocation.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A whole number parameter within [1, most]; nothing when absent or not a plain number.
std::optional<std::size_t> count(const std::map<std::string, std::string>& query, const char* key,
                                 std::size_t fallback, std::size_t most) {
    auto it = query.find(key);
    if (it == query.end()) return fallback;
    const std::string& s = it->second;
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // Rejects a leading sign, trailing text such as "12k", zero and anything above most; a number
    // too large for size_t already fails in from_chars with result_out_of_range. An absent key
    // returns the fallback without checking it against most.
    if (ec != std::errc() || end != s.data() + s.size() || n == 0 || n > most) return std::nullopt;
    return n;
}

std::string param(const std::map<std::string, std::string>& query, const char* key,
                  const char* fallback) {
    auto it = query.find(key);
    return it == query.end() ? fallback : it->second;
}

// The reason gets a trailing newline so it reads as one line of text.
Answer refused(const std::string& why) {
    return {400, "text/plain; charset=utf-8", why + "\n", 0};
}

// 4 << 30 is 4294967296, the figure quoted in the refusal text; the shift is done in size_t so it
// does not overflow an int.
constexpr std::size_t kMostBytes = std::size_t{4} << 30;
constexpr std::size_t kMostLevels = 10000000;

}  // namespace

std::string nestedArrays(std::size_t levels) {
    // Two flat runs of brackets, for example levels 3 gives "[[[]]]".
    return std::string(levels, '[') + std::string(levels, ']');
}

std::string nestedChildren(std::size_t levels) {
    const std::string open = R"([{"name":"成分","value":"层","showType":"1","children":)";
    // Each level opens an object whose children array holds the next level, the innermost array is
    // empty, and each "}]" closes one object and its array. Levels 2 gives
    // [{..,"children":[{..,"children":[]}]}].
    return repeated(open, levels) + "[]" + repeated("}]", levels);
}

std::string nestedPage(std::size_t levels) {
    return "<!DOCTYPE html><html><head><meta "
           "charset=\"utf-8\"><title>药品流向</title></head><body>" +
           repeated("<div>", levels) + "嵌套很深的页面" + repeated("</div>", levels) +
           "</body></html>";
}

std::string nestedXml(std::size_t levels) {
    return "<?xml version=\"1.0\"?>" + repeated("<e>", levels) + "x" + repeated("</e>", levels);
}

std::string nestedPropertyList(std::size_t levels) {
    // The arrays hold no values, so each closing tag follows the openings directly.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + repeated("<array>", levels) +
           repeated("</array>", levels) + "</plist>";
}

Answer largeAnswer(const std::string& kind, std::size_t bytes, bool declareLength) {
    Answer a;
    if (kind == "png") {
        // Signature and a header of a 100 x 100 picture; the rest is not a picture at all.
        a.contentType = "image/png";
        // The explicit length of 29 is needed because the bytes contain NULs, and a plain literal
        // would stop at the first one.
        a.body =
            std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x64\0\0\0\x64\x08\x02\0\0\0", 29);
    } else if (kind == "html") {
        a.contentType = kHtmlType;
        a.body = "<!DOCTYPE html><html><body><p>";
        a.closing = "</p></body></html>";
    } else {
        a.contentType = kJsonType;
        a.body = R"({"retCode":0,"retMessage":"查询成功","pad":")";
        a.closing = R"("})";
    }
    // The requested size counts head and tail as well. For a png of 1000 bytes the 29-byte head
    // leaves 971 filler bytes. A request smaller than head plus tail gets no filler.
    const std::size_t fixed = a.body.size() + a.closing.size();
    a.fillBytes = bytes > fixed ? bytes - fixed : 0;
    a.declareLength = declareLength;
    return a;
}

Answer hugeRoute(const std::map<std::string, std::string>& query) {
    // The default is 256 MiB (256 << 20). All three parameters are read before any is checked, so
    // a bad bytes value is reported first.
    auto bytes = count(query, "bytes", std::size_t{256} << 20, kMostBytes);
    const std::string type = param(query, "type", "json");
    const std::string length = param(query, "length", "declared");
    if (!bytes) return refused("bytes: a whole number from 1 to 4294967296");
    if (type != "json" && type != "html" && type != "png") return refused("type: json, html, png");
    if (length != "declared" && length != "chunked") return refused("length: declared, chunked");
    // Only length=declared sends a Content-Length; chunked sends the same bytes with chunked
    // coding.
    return largeAnswer(type, *bytes, length == "declared");
}

Answer deepRoute(const std::map<std::string, std::string>& query) {
    // With no levels parameter, 100000 levels are used.
    auto levels = count(query, "levels", 100000, kMostLevels);
    const std::string type = param(query, "type", "json");
    if (!levels) return refused("levels: a whole number from 1 to 10000000");
    if (type == "json") return {200, kJsonType, nestedArrays(*levels), 0};
    if (type == "html") return {200, kHtmlType, nestedPage(*levels), 0};
    if (type == "xml") return {200, "text/xml; charset=utf-8", nestedXml(*levels), 0};
    if (type == "plist") return {200, "application/x-plist", nestedPropertyList(*levels), 0};
    // An unknown type is refused only after levels has been accepted.
    return refused("type: json, html, xml, plist");
}

}  // namespace query_server::hostile
