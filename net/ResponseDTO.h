#pragma once
// Base of the answers that carry a result code.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/JsonMapper.h"

class ResponseDTO : public plat::MappedRecord {
  public:
    // What a request that got no usable answer reports, in retMessage, for the screen to show.
    static constexpr const char* kNetworkFailureText = "网络异常，请查看当前设备的网络状态";

    std::int64_t retCode = 0;               // 0 means success
    std::optional<std::string> retMessage;  // optional; also carries the network-failure text
    std::optional<std::string> resultType;  // optional
    std::optional<std::string> resultCode;  // optional
    std::optional<std::string> resultDesc;  // optional

    const char* className() const override { return "ResponseDTO"; }
    void mapFields(plat::RecordFields& fields) override;
};
