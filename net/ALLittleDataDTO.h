#pragma once
// A health tip or favourite.
#include <optional>
#include <string>

#include "platform/net/JsonMapper.h"

class ALLittleDataDTO : public plat::MappedRecord {
  public:
    std::optional<std::string> url;         // page address
    std::optional<std::string> title;       // title; the favourites key
    std::optional<std::string> isSelected;  // optional: "1"/"0" in the favourites editor

    const char* className() const override { return "ALLittleDataDTO"; }
    void mapFields(plat::RecordFields& fields) override;
};
