#include "platform/net/JSONResponseSerializer.h"

#include <algorithm>
#include <cctype>

#include "platform/core/StringFormat.h"
#include "platform/foundation/JsonInput.h"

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
    for (const auto& t : types) acceptable_.insert(lower(t));
}

std::optional<nlohmann::json> JSONResponseSerializer::responseObjectForResponse(
    const HTTPResponse& response, HTTPError* error) const {
    auto fail = [&](long code, std::string message) -> std::optional<nlohmann::json> {
        if (error) {
            *error =
                HTTPError{http_error::kSerializationDomain, code, std::move(message), response};
        }
        return std::nullopt;
    };
    if (response.statusCode < 200 || response.statusCode > 299) {
        return fail(http_error::kBadServerResponse,
                    strformat("request failed with status %ld", response.statusCode));
    }
    const std::string type = response.mimeType();
    if (!acceptable_.count(type)) {
        return fail(http_error::kCannotDecodeContentData,
                    "unacceptable content type \"" + response.contentType() + "\"");
    }
    std::string why;
    auto parsed = readJsonInput(response.body, &why);
    if (!parsed) return fail(http_error::kCannotParseResponse, "the answer is not JSON: " + why);
    return parsed;
}

}  // namespace plat
