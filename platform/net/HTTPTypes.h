#pragma once
// Plain values of the HTTP client: a request, an answer and a failure.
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

struct HTTPRequest {
    std::string method = "GET";
    std::string url;
    HTTPHeaders headers;
    std::string body;
    // Whole-transfer limit in seconds (connect, send, wait, receive).
    double timeoutInterval = 20;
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
inline constexpr long kBadServerResponse = -1011;        // status outside 200-299
inline constexpr long kCannotDecodeContentData = -1016;  // content type not accepted
inline constexpr long kCannotParseResponse = -1017;      // body is not JSON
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
