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

    // An empty text removes the override.
    static void setMachineIdentifierOverride(const std::string& identifier);
    static void setSystemVersionOverride(const std::string& version);
};

}  // namespace plat
