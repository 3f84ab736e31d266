#pragma once
// A list of health tips. It carries no result code.
#include <memory>
#include <optional>
#include <vector>

#include "net/ALLittleDataDTO.h"
#include "platform/net/JsonMapper.h"

class ALLittleResponseDTO : public plat::MappedRecord {
  public:
    std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> xiaotieshi;

    const char* className() const override { return "ALLittleResponseDTO"; }
    void mapFields(plat::RecordFields& fields) override;
};
