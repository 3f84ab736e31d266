#pragma once
// The record of the XML barcode query of the request pipeline. Its form parameters are the
// record's own dictionary.
#include <optional>
#include <string>

#include "net/RequestDTO.h"

class ACodeQueryRequestDTO : public RequestDTO {
  public:
    std::optional<std::string> code;  // the code to query
    std::optional<std::string> phone;

    const char* className() const override { return "ACodeQueryRequestDTO"; }
    void mapFields(plat::RecordFields& fields) override;
};
