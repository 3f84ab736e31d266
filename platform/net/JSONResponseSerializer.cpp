/*
 * Checks an HTTP answer's status and media type, then parses its body as JSON, and reports each
 * failure as a serialization-domain HTTPError with the answer attached. responseObjectForResponse
 * runs validateResponse first, so a bad status or type is reported before the body is ever parsed.
 * The accepted media types live in one lower-cased set that the setters fill and the content type
 * check reads.
 */
#include "platform/net/JSONResponseSerializer.h"

#include <algorithm>
#include <cctype>

#include "platform/core/StringFormat.h"
#include "platform/net/JsonMapper.h"

namespace plat {
namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

JSONResponseSerializer::JSONResponseSerializer()
    : acceptable_{"application/json", "text/json", "text/javascript"} {}

void JSONResponseSerializer::setAcceptableContentTypes(const std::set<std::string>& types) {
    acceptable_.clear();
    addAcceptableContentTypes(types);
}

void JSONResponseSerializer::addAcceptableContentTypes(const std::set<std::string>& types) {
    // Stored lower-cased because mimeType() lower-cases the answer's type, so "Application/JSON"
    // added here still matches.
    for (const auto& t : types) acceptable_.insert(lower(t));
}

std::optional<HTTPError> JSONResponseSerializer::validateResponse(
    const HTTPResponse& response) const {
    // Anything outside 200-299 fails here, including a status left at 0.
    if (response.statusCode < 200 || response.statusCode > 299) {
        return HTTPError{http_error::kSerializationDomain, http_error::kBadServerResponse,
                         strformat("request failed with status %ld", response.statusCode),
                         response};
    }
    // An answer without a Content-Type header gives an empty media type, which fails unless the
    // set holds the empty string.
    if (!acceptable_.count(response.mimeType())) {
        return HTTPError{http_error::kSerializationDomain, http_error::kCannotDecodeContentData,
                         "unacceptable content type \"" + response.contentType() + "\"", response};
    }
    return std::nullopt;
}

std::optional<nlohmann::json> JSONResponseSerializer::responseObjectForResponse(
    const HTTPResponse& response, HTTPError* error) const {
    if (auto failure = validateResponse(response)) {
        // The failure is moved out only when the caller passed somewhere to put it; a null error
        // pointer still gets nullopt.
        if (error) *error = std::move(*failure);
        return std::nullopt;
    }
    std::string why;
    auto parsed = parseJson(response.body, &why);
    if (!parsed) {
        if (error) {
            *error = HTTPError{http_error::kSerializationDomain, http_error::kCannotParseResponse,
                               "the answer is not JSON: " + why, response};
        }
        return std::nullopt;
    }
    return parsed;
}

}  // namespace plat
