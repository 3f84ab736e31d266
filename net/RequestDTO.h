#pragma once
// Base of the request records: a request turns itself into the form parameters of its POST.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/net/JsonMapper.h"

namespace plat {
// The HTTP client's multipart form builder; defined with the HTTP client.
class MultipartFormBuilder;
}  // namespace plat

class RequestDTO : public plat::MappedRecord {
  public:
    const char* className() const override { return "RequestDTO"; }
    void mapFields(plat::RecordFields& fields) override;

    // The request's form parameters. Here: the record's own dictionary, one entry per field
    // that has a value.
    virtual nlohmann::json paramter() const;

    // Multipart content: appends nothing to the builder and gives no body.
    virtual std::optional<std::string> formData(plat::MultipartFormBuilder* builder) const;
};
