/*
 * Builds a multipart/form-data body from appended parts, each kept as its ready header lines plus
 * raw data. The boundary is fixed at construction, either "Boundary+" and 24 random characters or
 * the caller's own, and both contentType() and body() use it, so the two must come from the same
 * builder. Parts become text only when body() joins them in order.
 */
#include "platform/net/MultipartFormBuilder.h"

#include <random>

namespace plat {
namespace {

std::string randomBoundary() {
    static const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device rd;
    // Indices 0-35 cover the 36 characters of kAlphabet and never reach its terminating zero.
    std::uniform_int_distribution<int> pick(0, 35);
    std::string out = "Boundary+";
    // 24 picks from 36 symbols give 36^24 possible boundaries, which makes a clash with part data
    // unlikely.
    for (int i = 0; i < 24; ++i) out += kAlphabet[pick(rd)];
    return out;
}

// Names come from the caller; a quote or a line break in them must not end the header early
// or start a header of its own.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') {
            // Percent-escaping keeps the value on one header line: a name a"b followed by CR LF
            // becomes "a%22b%0D%0A".
            out += "%22";
        } else if (c == '\r') {
            out += "%0D";
        } else if (c == '\n') {
            out += "%0A";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace

MultipartFormBuilder::MultipartFormBuilder() : boundary_(randomBoundary()) {}

MultipartFormBuilder::MultipartFormBuilder(std::string boundary) : boundary_(std::move(boundary)) {}

void MultipartFormBuilder::appendPartWithFormData(const std::string& data,
                                                  const std::string& name) {
    parts_.push_back({"Content-Disposition: form-data; name=" + quoted(name) + "\r\n", data});
}

void MultipartFormBuilder::appendPartWithFileData(const std::string& data, const std::string& name,
                                                  const std::string& fileName,
                                                  const std::string& mimeType) {
    std::string type = mimeType.empty() ? "application/octet-stream" : mimeType;
    for (char& c : type) {
        // The type goes out unquoted, so line breaks are turned into spaces to keep it from
        // starting a header line of its own.
        if (c == '\r' || c == '\n') c = ' ';
    }
    parts_.push_back({"Content-Disposition: form-data; name=" + quoted(name) +
                          "; filename=" + quoted(fileName) + "\r\nContent-Type: " + type + "\r\n",
                      data});
}

std::string MultipartFormBuilder::contentType() const {
    return "multipart/form-data; boundary=" + boundary_;
}

std::string MultipartFormBuilder::body() const {
    std::string out;
    for (const auto& part : parts_) {
        // Each part is a delimiter line, its header lines, a blank line and then its data; the
        // CRLF after the data ends the part before the next delimiter.
        out += "--" + boundary_ + "\r\n" + part.headers + "\r\n" + part.data + "\r\n";
    }
    // The closing delimiter is the boundary with "--" on both sides.
    out += "--" + boundary_ + "--\r\n";
    return out;
}

}  // namespace plat
