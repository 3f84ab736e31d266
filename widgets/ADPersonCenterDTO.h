#pragma once
// The model of one row of a settings-style list: identifier, title, info text, the screens the
// row opens (class names), icon, row type and two flags. Built only through its initialisers;
// it is a mapped record so it can also be written out as a dictionary.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/JsonMapper.h"

class ADPersonCenterDTO : public plat::MappedRecord {
  public:
    // Row types read as integers.
    static constexpr int kTypeDisclosure = 1;
    static constexpr int kTypeSwitch = 2;
    static constexpr int kTypeVersion = 3;

    std::optional<std::string> dtoId;
    std::optional<std::string> title;
    std::optional<std::string> info;
    std::optional<nlohmann::json> toViewControllers;  // array of class names (texts)
    std::optional<std::string> icon;
    std::optional<std::string> type;
    bool isOn = false;
    bool isRedDotHidden = false;

    ADPersonCenterDTO() = default;
    // Type "1", switch off.
    ADPersonCenterDTO(std::string dtoId, std::string title, std::string info,
                      std::vector<std::string> toViewControllers, std::string icon,
                      bool isRedDotHidden);
    ADPersonCenterDTO(std::string dtoId, std::string title, std::string info,
                      std::vector<std::string> toViewControllers, std::string icon,
                      bool isRedDotHidden, std::string type, bool isOn);

    // `type` read as an integer the way the platform reads a text: leading blanks, an optional
    // sign, then digits; anything else gives 0.
    int typeValue() const;

    const char* className() const override { return "ADPersonCenterDTO"; }
    void mapFields(plat::RecordFields& fields) override;
};
