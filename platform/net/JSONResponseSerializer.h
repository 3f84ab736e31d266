#pragma once
// Reads answers: a status of 200-299, a media type in the accepted set (parameters such as
// "charset" ignored, case-insensitive) and a body that parses as JSON, with nulls kept, within
// the depth and size limits of outside JSON (platform/foundation/JsonInput.h).
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/net/HTTPTypes.h"

namespace plat {

class JSONResponseSerializer {
  public:
    // Accepts "application/json", "text/json" and "text/javascript" to begin with.
    JSONResponseSerializer();
    virtual ~JSONResponseSerializer() = default;

    const std::set<std::string>& acceptableContentTypes() const { return acceptable_; }
    // Media types are stored lower-case.
    void setAcceptableContentTypes(const std::set<std::string>& types);
    void addAcceptableContentTypes(const std::set<std::string>& types);

    // The parsed answer, or nothing with the reason in *error. Readers of other formats
    // override it.
    virtual std::optional<nlohmann::json> responseObjectForResponse(const HTTPResponse& response,
                                                                    HTTPError* error) const;

  protected:
    // The status and the content type checks shared by every format: nothing when both pass,
    // else the failure (with the answer attached).
    std::optional<HTTPError> validateResponse(const HTTPResponse& response) const;

  private:
    std::set<std::string> acceptable_;
};

}  // namespace plat
