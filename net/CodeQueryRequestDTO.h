#pragma once
// The drug-code query. Its JSON text travels enciphered (see paramter()).
#include <optional>
#include <string>

#include "net/RequestDTO.h"

class CodeQueryRequestDTO : public RequestDTO {
  public:
    std::optional<std::string>
        format;                       // "0" product barcode (< 16 characters), "1" supervision code
    std::optional<std::string> code;  // the scanned or typed code
    std::optional<std::string> imei;  // the device identifier
    std::optional<std::string> address;  // set to "" just before sending
    std::optional<std::string> type;     // "2"

    const char* className() const override { return "CodeQueryRequestDTO"; }
    void mapFields(plat::RecordFields& fields) override;

    // {"requestdata": the JSON text enciphered with the code-query key and initialisation
    // vector of the settings, as lower-case hexadecimal; "" when the cipher failed}.
    nlohmann::json paramter() const override;
};
