/*
 * Reads XML answers: the base reader's checks decide acceptance, and the raw body is handed on as
 * a JSON string that parserForResponseObject turns into an event parser.
 */
#include "platform/net/XMLParserResponseSerializer.h"

namespace plat {

XMLParserResponseSerializer::XMLParserResponseSerializer() {
    setAcceptableContentTypes({"application/xml", "text/xml"});
}

std::optional<nlohmann::json> XMLParserResponseSerializer::responseObjectForResponse(
    const HTTPResponse& response, HTTPError* error) const {
    if (auto failure = validateResponse(response)) {
        if (error) *error = std::move(*failure);
        return std::nullopt;
    }
    return nlohmann::json(response.body);
}

std::unique_ptr<XMLParser> XMLParserResponseSerializer::parserForResponseObject(
    const nlohmann::json& object) {
    // A parsed JSON object or any other non-string gives nullptr.
    if (!object.is_string()) return nullptr;
    return std::make_unique<XMLParser>(object.get<std::string>());
}

}  // namespace plat
