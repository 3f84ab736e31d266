#pragma once
// Base of the request records: a request turns itself into the form parameters of its POST.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/net/JsonMapper.h"
#include "platform/net/MultipartFormBuilder.h"

class RequestDTO : public plat::MappedRecord {
  public:
    const char* className() const override { return "RequestDTO"; }
    void mapFields(plat::RecordFields& fields) override;

    // The request's form parameters. Here: the record's own dictionary, one entry per field
    // that has a value.
    virtual nlohmann::json paramter() const;

    // Multipart content: a request appends its parts to the builder (none of ours has any) and
    // gives no body of its own; without a builder it gives the body an upload sends (none).
    virtual std::optional<std::string> formData(plat::MultipartFormBuilder* builder) const;
};
