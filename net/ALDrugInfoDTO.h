#pragma once
// The drug-code answer, and one row of the query history.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/DrugInfoItemDTO.h"
#include "net/ResponseDTO.h"

class ALDrugInfoDTO : public ResponseDTO {
  public:
    std::optional<std::string> Id;              // optional
    std::optional<std::string> code;            // the queried code; the history key
    std::optional<std::string> prodName;        // product name
    std::optional<std::string> produceEntName;  // manufacturer name
    std::optional<std::string> prodImgUrl;      // address of the product picture
    std::optional<std::string> queryInfo;       // optional
    std::optional<std::string> liuxiangUrl;     // optional: query string of the drug-flow page
    std::optional<std::string> queryDate;       // optional: set by the app, never by the server
    std::optional<std::vector<std::shared_ptr<DrugInfoItemDTO>>> items;  // in the server's order
    std::optional<std::string> isSelected;  // optional: "1"/"0" in the history editor

    const char* className() const override { return "ALDrugInfoDTO"; }
    void mapFields(plat::RecordFields& fields) override;
};
