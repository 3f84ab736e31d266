#pragma once
// The feedback request, filled by the feedback screen.
#include <optional>
#include <string>

#include "net/RequestDTO.h"

class ALFeedbackRequestDTO : public RequestDTO {
  public:
    std::optional<std::string> phone;           // the contact text the user typed
    std::optional<std::string> imei;            // device identifier
    std::optional<std::string> type;            // "iphone"
    std::optional<std::string> detail;          // the feedback text
    std::optional<std::string> address;         // "北京"
    std::optional<std::string> email;           // the contact text again
    std::optional<std::string> memo;            // "忽略"
    std::optional<std::string> comeis;          // the product's display name
    std::optional<std::string> model;           // the device's marketing name
    std::optional<std::string> sdk;             // the operating system's version text
    std::optional<std::string> releaseVersion;  // CFBundleShortVersionString

    const char* className() const override { return "ALFeedbackRequestDTO"; }
    void mapFields(plat::RecordFields& fields) override;

    // {"requestdata": the record's JSON text}, not enciphered.
    nlohmann::json paramter() const override;
};
