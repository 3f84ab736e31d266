/*
 * Checks that the machine identifier comes from uname unless an override is set, that an empty
 * override falls back to uname, and that a system version is reported.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "platform/foundation/DeviceInfo.h"

TEST(DeviceInfo, MachineIdentifierFromUnameWithOverride) {
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    EXPECT_EQ(plat::DeviceInfo::machineIdentifier(), u.machine);
    plat::DeviceInfo::setMachineIdentifierOverride("iPhone3,2");
    EXPECT_EQ(plat::DeviceInfo::machineIdentifier(), "iPhone3,2");
    plat::DeviceInfo::setMachineIdentifierOverride("");
    EXPECT_EQ(plat::DeviceInfo::machineIdentifier(), u.machine);
    EXPECT_FALSE(plat::DeviceInfo::systemVersion().empty());
}
