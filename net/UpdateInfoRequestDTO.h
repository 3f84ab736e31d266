#pragma once
// The update check sent at launch and on every return to the foreground.
#include <cstdint>

#include "net/RequestDTO.h"

class UpdateInfoRequestDTO : public RequestDTO {
  public:
    std::int64_t type = 0;       // 2
    std::int64_t versionId = 0;  // the running build number (CFBundleVersion)

    const char* className() const override { return "UpdateInfoRequestDTO"; }
    void mapFields(plat::RecordFields& fields) override;

    // {"requestdata": the record's JSON text}, not enciphered; numbers are sent as strings.
    nlohmann::json paramter() const override;
};
