#pragma once
// Reads answers that are XML documents: the same status and content-type checks as the JSON
// reader (accepting "application/xml" and "text/xml"), and instead of parsed JSON it hands over
// the document, from which parserForResponseObject() makes an event parser. The document is not
// parsed here: its reader (the XML reader of the caller) decides what a document means.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/foundation/XMLParser.h"
#include "platform/net/JSONResponseSerializer.h"

namespace plat {

class XMLParserResponseSerializer : public JSONResponseSerializer {
  public:
    XMLParserResponseSerializer();

    // The document's text (as a JSON string), or nothing with the reason in *error.
    std::optional<nlohmann::json> responseObjectForResponse(const HTTPResponse& response,
                                                            HTTPError* error) const override;

    // An event parser over the document that responseObjectForResponse handed over; nullptr
    // for anything else.
    static std::unique_ptr<XMLParser> parserForResponseObject(const nlohmann::json& object);
};

}  // namespace plat
