#pragma once
// Plain values of the HTTP client: a request, an answer and a failure.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Header names compare case-insensitively, as HTTP says.
struct HeaderNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HTTPHeaders = std::map<std::string, std::string, HeaderNameLess>;

// How many bytes of an answer body each kind of request takes before it gives up. Anyone on
// the path can answer in the server's place, so an answer is cut off as soon as its declared
// length or the bytes that have arrived pass the limit, not after it has filled the memory.
namespace http_limit {
inline constexpr std::size_t kJSON = 4 * 1024 * 1024;  // answers read as JSON (the default)
inline constexpr std::size_t kPage = 4 * 1024 * 1024;  // web pages
// Files of the download manager, which are kept in memory until they are written out.
inline constexpr std::size_t kDownload = 256 * 1024 * 1024;
}  // namespace http_limit

struct HTTPRequest {
    std::string method = "GET";
    std::string url;
    HTTPHeaders headers;
    std::string body;
    // Whole-transfer limit in seconds (connect, send, wait, receive).
    double timeoutInterval = 20;
    // The most answer body bytes taken; a longer answer fails with kDataLengthExceedsMaximum.
    std::size_t maxResponseBytes = http_limit::kJSON;
};

struct HTTPResponse {
    long statusCode = 0;
    std::string url;  // the address that answered (after redirects)
    HTTPHeaders headers;
    std::string body;
    // Whether the answer came over a connection kept open from an earlier request.
    bool reusedConnection = false;

    // The "Content-Type" header as sent, or empty.
    std::string contentType() const;
    // Its media type alone, lower-case and without parameters ("application/json").
    std::string mimeType() const;
};

// Failure codes, numbered as the phone platform numbers its URL loading errors, so code that
// tests for "timed out" (-1001) or "cancelled" (-999) reads the same here.
namespace http_error {
inline constexpr long kUnknown = -1;
inline constexpr long kCancelled = -999;
inline constexpr long kBadURL = -1000;
inline constexpr long kTimedOut = -1001;
inline constexpr long kUnsupportedURL = -1002;
inline constexpr long kCannotFindHost = -1003;
inline constexpr long kCannotConnectToHost = -1004;
inline constexpr long kNetworkConnectionLost = -1005;
inline constexpr long kDataLengthExceedsMaximum = -1103;  // answer over the request's limit
inline constexpr long kBadServerResponse = -1011;         // status outside 200-299
inline constexpr long kCannotDecodeContentData = -1016;   // content type not accepted
inline constexpr long kCannotParseResponse = -1017;       // body is not JSON
inline constexpr long kSecureConnectionFailed = -1200;
inline constexpr long kServerCertificateUntrusted = -1202;

inline constexpr const char* kURLDomain = "plat.url";
inline constexpr const char* kSerializationDomain = "plat.serialization";
}  // namespace http_error

struct HTTPError {
    std::string domain = http_error::kURLDomain;
    long code = http_error::kUnknown;
    std::string message;
    // The answer that failed validation (bad status, type or body); none for transport failures.
    std::optional<HTTPResponse> response;

    std::string description() const;
};

}  // namespace plat
