// Property lists that are missing or unreadable give a clear failure, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

TEST(PropertyList, BadFilesFailWithAReason) {
    const std::string dir = testing_support::makeTempDir("plist");
    std::string error;
    EXPECT_FALSE(plat::readPropertyListFile(dir + "/missing.plist", &error));
    EXPECT_FALSE(error.empty());

    const std::string bad[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key>",                   // cut short
        "<plist><dict><key>a</key><string>\xff\xfe</string></dict></plist>",  // not UTF-8
        std::string("bplist00\0\x01\x02", 11),                                // binary plist
    };
    int n = 0;
    for (const auto& text : bad) {
        const std::string path = dir + "/bad" + std::to_string(n++) + ".plist";
        std::ofstream(path, std::ios::binary) << text;
        error.clear();
        EXPECT_FALSE(plat::readPropertyListFile(path, &error)) << testing::PrintToString(text);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(text);
    }

    // A file that exists but cannot be read.
    const std::string locked = dir + "/locked.plist";
    std::ofstream(locked) << "<plist><dict/></plist>";
    ::chmod(locked.c_str(), 0);
    if (::getuid() != 0) {  // root reads it anyway
        EXPECT_FALSE(plat::readPropertyListFile(locked, &error));
    }
}

TEST(PropertyList, BundleAnswersNothingForAMissingList) {
    EXPECT_FALSE(plat::Bundle::main().propertyList("NoSuchList"));
    ASSERT_TRUE(plat::Bundle::main().propertyList("NetAdapterList"));
}
