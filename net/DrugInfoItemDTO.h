#pragma once
// One information item of a drug-code answer.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/net/JsonMapper.h"

class DrugInfoItemDTO : public plat::MappedRecord {
  public:
    std::optional<std::string>
        itemId;                       // optional: "isRecall", "isRecallContent", "productDate", ...
    std::optional<std::string> name;  // label
    std::optional<std::string> value;        // value
    std::optional<std::string> showType;     // "3" marks recall items
    std::optional<nlohmann::json> children;  // optional: nested items as the answer gives them

    const char* className() const override { return "DrugInfoItemDTO"; }
    void mapFields(plat::RecordFields& fields) override;

    // An item whose value is the given text and whose children are a copy of the given array;
    // name stays empty.
    static std::shared_ptr<DrugInfoItemDTO> dataObjectWithName(const std::string& value,
                                                               const nlohmann::json& children);
    DrugInfoItemDTO& initWithName(const std::string& value, const nlohmann::json& children);
};
