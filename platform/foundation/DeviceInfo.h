#pragma once
// What the device says about itself: its hardware machine identifier (on Linux the kernel's
// machine name, "x86_64") and its system version text. Tests override both.
#include <string>

namespace plat {

class DeviceInfo {
  public:
    static std::string machineIdentifier();
    static std::string systemVersion();
    static std::string systemName();
    // The device's model name, as a phone names its kind ("iPhone", "iPad"): the setting
    // "DeviceModel" when given, else "iPhone", since this platform stands in for a phone.
    static std::string model();

    // An empty text removes the override.
    static void setMachineIdentifierOverride(const std::string& identifier);
    static void setSystemVersionOverride(const std::string& version);
    static void setModelOverride(const std::string& model);
    static constexpr const char* kModelSetting = "DeviceModel";
};

}  // namespace plat
