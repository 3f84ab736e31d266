/*
 * Extends ResponseDTO with five update fields, mapped after the base result fields; the three
 * texts are optional and both numbers start at 0.
 */
#pragma once
// The update-check answer; the app reads versionId.
#include <cstdint>
#include <optional>
#include <string>

#include "net/ResponseDTO.h"

class UpdateInfoResponseDTO : public ResponseDTO {
  public:
    std::optional<std::string> updateInfo;
    std::int64_t updateFlag = 0;
    std::optional<std::string> versionNo;
    std::int64_t versionId = 0;
    std::optional<std::string> downUrl;

    const char* className() const override { return "UpdateInfoResponseDTO"; }
    void mapFields(plat::RecordFields& fields) override;
};
