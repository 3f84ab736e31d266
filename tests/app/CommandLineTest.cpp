// The tarvio binary's command line: --help lists exactly the options the parser takes, with
// their ranges, and every environment variable the app's code reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/CommandLine.h"

namespace {

// Builds argv as main receives it, with "tarvio" as the program name first; each char* points into
// the by-value copy of words, which lives until parseCommandLine has returned.
bool parse(std::vector<std::string> words, CommandLineOptions& options, std::string& error) {
    words.insert(words.begin(), "tarvio");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return parseCommandLine(int(argv.size()), argv.data(), options, error);
}

// A value each option takes.
std::string goodValue(const CommandLineOption& o) {
    // Every option whose value is named N gets 1.75, which lies inside both ranges
    // RangesAreTheOnesTheHelpStates accepts: a 0.25 step from 1 to 8, and above 0 up to 8.
    if (o.value == "N") return "1.75";
    if (o.value == "LAT,LON") return "22.543,114.057";
    return "x";
}

// Checks both directions: each table entry has its own head line in usageText and parses, and each
// "--" word the help text contains is a table entry.
TEST(CommandLine, HelpListsEveryOptionTheParserTakesAndNothingElse) {
    const std::string help = usageText();
    std::set<std::string> inTable;
    for (const auto& o : commandLineOptions()) {
        SCOPED_TRACE(o.name);
        inTable.insert(o.name);
        // Listed with its value's name, and taken with a value in its range.
        const std::string head = "  " + o.name + (o.alias.empty() ? "" : ", " + o.alias) +
                                 (o.value.empty() ? "" : " " + o.value) + "\n";
        // For a name "--x" with alias "-x" and value "N", the line searched for is "  --x, -x
        // N\n"; with neither alias nor value it is just "  --x\n".
        EXPECT_NE(help.find(head), std::string::npos) << help;
        CommandLineOptions options;
        std::string error;
        std::vector<std::string> words{o.name};
        if (!o.value.empty()) words.push_back(goodValue(o));
        EXPECT_TRUE(parse(words, options, error)) << error;
        if (!o.value.empty()) {
            // With its value left off, an option that takes one must fail with a message
            // containing "needs a value"; options is reused from the successful parse.
            EXPECT_FALSE(parse({o.name}, options, error));
            EXPECT_NE(error.find("needs a value"), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(inTable.count("--help"));
    // Every option the help text names is one the parser takes.
    std::regex word(R"((^|[\s,\[])(--[a-z][a-z-]*))");
    for (std::sregex_iterator it(help.begin(), help.end(), word), end; it != end; ++it)
        EXPECT_TRUE(inTable.count((*it)[2])) << (*it)[2] << " is in --help but not parsed";
    CommandLineOptions options;
    std::string error;
    EXPECT_TRUE(parse({"-h"}, options, error));
    EXPECT_TRUE(options.help);
    EXPECT_FALSE(parse({"--bogus"}, options, error));
    // Unknown options fail with exactly this text, naming the program and the word given.
    EXPECT_EQ(error, "tarvio: unknown option --bogus");
}

TEST(CommandLine, RangesAreTheOnesTheHelpStates) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        double windowScale, scale;
    } cases[] = {
        {{"--window-scale", "1"}, true, 1, 2},
        {{"--window-scale", "1.75"}, true, 1.75, 2},
        {{"--window-scale", "8"}, true, 8, 2},
        {{"--window-scale", "1.3"}, false, 0, 2},   // not a step of 0.25
        {{"--window-scale", "0.75"}, false, 0, 2},  // below 1
        {{"--window-scale", "8.25"}, false, 0, 2},  // above 8
        {{"--window-scale", "two"}, false, 0, 2},
        {{"--scale", "0.5"}, true, 0, 0.5},
        {{"--scale", "8"}, true, 0, 8},
        {{"--scale", "0"}, false, 0, 2},
        {{"--scale", "9"}, false, 0, 2},
        {{"--position", "91,0"}, false, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        CommandLineOptions options;
        std::string error;
        // On success both fields are compared, so the cases also pin the defaults: windowScale
        // stays 0 and scale stays 2 when their options are absent.
        EXPECT_EQ(parse(c.words, options, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(options.windowScale, c.windowScale);
            EXPECT_EQ(options.scale, c.scale);
        } else {
            // A rejected value must be named in the error, e.g. "1.3" for --window-scale 1.3; the
            // zero and two in failing cases are never compared.
            EXPECT_NE(error.find(c.words[1]), std::string::npos) << error;
        }
    }
    const std::string help = usageText();
    // Ties the accepted ranges above to the help's own wording, so changing one without the other
    // fails.
    EXPECT_NE(help.find("1 to 8 in steps of 0.25"), std::string::npos);
    EXPECT_NE(help.find("above 0 up to 8"), std::string::npos);
}

// Every getenv("NAME") in the app's and the platform's code is listed, so a variable added
// later without a word in --help fails here.
TEST(CommandLine, HelpListsEveryEnvironmentVariableTheCodeReads) {
    namespace fs = std::filesystem;
    const std::string help = usageText();
    std::set<std::string> listed;
    for (const auto& v : environmentVariables()) {
        listed.insert(v.name);
        // Each variable is a line of its own, indented by two spaces, with nothing after the name.
        EXPECT_NE(help.find("  " + v.name + "\n"), std::string::npos) << v.name;
    }
    for (const char* needed : {"TARVIO_SERVER", "TARVIO_HOME", "TARVIO_KEYCHAIN",
                               "TARVIO_CAMERA_DEVICE", "TARVIO_SETTING_<Key>"})
        EXPECT_TRUE(listed.count(needed)) << needed;

    // Only calls with a literal upper-case name are matched; a name built at run time, such as the
    // setting family's prefix plus key, is caught by the separate search for the quoted prefix.
    std::regex call(R"((getenv|envSet)\(\s*\"([A-Z_][A-Z0-9_]*)\")");
    std::set<std::string> read;
    for (const char* dir :
         {"app", "platform", "net", "store", "util", "widgets", "query", "records"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(std::string(TARVIO_SOURCE_DIR) + "/" + dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
                read.insert((*it)[2]);
            // The settings' family: "TARVIO_SETTING_" + key.
            if (s.find("\"TARVIO_SETTING_\"") != std::string::npos)
                read.insert("TARVIO_SETTING_<Key>");
        }
    }
    // An empty read set would let the check below pass without testing anything, so one name known
    // to be read must have been found.
    ASSERT_TRUE(read.count("TARVIO_HOME")) << "the sources were not found";
    for (const auto& name : read) EXPECT_TRUE(listed.count(name)) << name << " is not in --help";
}

}  // namespace
