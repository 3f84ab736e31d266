// Property lists that are missing or unreadable give a clear failure, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

TEST(PropertyList, BadFilesFailWithAReason) {
    const std::string dir = testing_support::makeTempDir("plist");
    std::string error;
    // A file that does not exist fails and sets a reason.
    EXPECT_FALSE(plat::readPropertyListFile(dir + "/missing.plist", &error));
    EXPECT_FALSE(error.empty());

    // Each text is written to its own file and must fail with a reason. That covers empty input,
    // non-XML, a cut-off document, invalid text bytes and the binary format.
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
    // Root ignores permission bits, so the check only runs for other users.
    if (::getuid() != 0) {  // root reads it anyway
        EXPECT_FALSE(plat::readPropertyListFile(locked, &error));
    }
}

TEST(PropertyList, BundleAnswersNothingForAMissingList) {
    EXPECT_FALSE(plat::Bundle::main().propertyList("NoSuchList"));
    // The test needs a list named NetAdapterList in the main bundle, while an unknown name gives
    // no value.
    ASSERT_TRUE(plat::Bundle::main().propertyList("NetAdapterList"));
}

TEST(PropertyList, NestingAndSizeWithinTheLimitsOfOutsideJson) {
    // nested(depth) alternates an array at even levels with a dict holding key "k" at odd levels,
    // around a single true. nested(3) gives
    // <plist><array><dict><key>k</key><array><true/></array></dict></array></plist>.
    auto nested = [](std::size_t depth) {
        std::string xml = "<plist>";
        for (std::size_t i = 0; i < depth; ++i) xml += i % 2 ? "<dict><key>k</key>" : "<array>";
        xml += "<true/>";
        for (std::size_t i = depth; i-- > 0;) xml += i % 2 ? "</dict>" : "</array>";
        return xml + "</plist>";
    };
    std::string error;
    auto ok = plat::parsePropertyList(nested(128), &error);
    ASSERT_TRUE(ok) << error;
    // Level 5 of the path is at an odd index, so it is a dict, read as an object.
    EXPECT_TRUE((*ok)[0]["k"][0]["k"][0].is_object());
    for (std::size_t depth : {129u, 100000u}) {
        error.clear();
        // Property lists share the JSON depth limit and its message.
        EXPECT_FALSE(plat::parsePropertyList(nested(depth), &error)) << depth;
        EXPECT_NE(error.find("nested deeper than 128"), std::string::npos) << error;
    }
    const std::string big =
        "<plist><string>" + std::string(plat::json_input::kMaxBytes, 'x') + "</string></plist>";
    // The markup plus kMaxBytes characters puts this over the JSON byte limit, and the reason says
    // so.
    EXPECT_FALSE(plat::parsePropertyList(big, &error));
    EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
}
