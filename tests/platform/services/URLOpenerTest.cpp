/*
 * Exercises URLOpener. schemeOf lower-cases a valid scheme or gives an empty string; openURL
 * records every address it gets, then passes it to a handler registered for its scheme or launches
 * the desktop opener program named by a setting. The fixture clears DISPLAY, WAYLAND_DISPLAY and
 * TARVIO_NO_OPEN before each test so desktop opening starts off, and clears the opener setting
 * afterwards because Settings::shared outlives a test. fakeOpener writes a shell script that logs
 * its arguments to a file, and argsSeen polls that file because the program runs apart from the
 * test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Settings.h"
#include "platform/services/URLOpener.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using plat::URLOpener;

namespace {

class URLOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("TARVIO_NO_OPEN");
    }
    void TearDown() override { plat::Settings::shared().set(URLOpener::kOpenerCommandSetting, ""); }

    // A stand-in for the desktop opener that writes each argument it gets on a line of its own.
    std::string fakeOpener() {
        const std::string dir = testing_support::makeTempDir("opener");
        argsFile_ = dir + "/args.txt";
        const std::string script = dir + "/fake-open";
        // The script appends one line per argument and then an argc line last, so argsSeen can
        // take the argc line as proof that the script finished writing.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                              << argsFile_ << "'; done\nprintf 'argc=%s\\n' \"$#\" >> '"
                              << argsFile_ << "'\n";
        // owner_all replaces the file's permissions with read, write and execute for the owner,
        // which makes the script runnable.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    std::string argsSeen() {
        // Up to 500 tries 10 ms apart, about five seconds; the empty string returned on timeout
        // makes the caller's comparison fail.
        for (int i = 0; i < 500; ++i) {  // the opener runs on its own; give it a moment
            std::ifstream in(argsFile_);
            std::stringstream s;
            s << in.rdbuf();
            if (s.str().find("argc=") != std::string::npos) return s.str();
            usleep(10000);
        }
        return {};
    }

    std::string argsFile_;
};

TEST_F(URLOpenerTest, ValidatesTheSchemeAndRefusesControlCharacters) {
    struct Case {
        const char* url;
        const char* scheme;
    };
    // Schemes come back lower-cased and may hold letters, digits, '.', '+' and '-' after a first
    // letter. An empty scheme part, a leading digit, a space or no colon give an empty scheme, and
    // so does a control character (newline, tab, DEL) anywhere in the address, even after a valid
    // scheme.
    const std::vector<Case> cases = {
        {"https://example.org/a?b=c", "https"},
        {"HTTP://Example.org", "http"},
        {"itms-apps://store.example/app/id123", "itms-apps"},
        {"telprompt:010-12345678", "telprompt"},
        {"x.y+z-w:rest", "x.y+z-w"},
        {"", ""},
        {"no scheme here", ""},
        {":nothing", ""},
        {"1http://x", ""},
        {"ht tp://x", ""},
        {"https://example.org/\nX-Injected: 1", ""},
        {"https://example.org/\x7f", ""},
        {"https://example.org/\t", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(URLOpener::schemeOf(c.url), c.scheme);
    }
}

TEST_F(URLOpenerTest, RecordsEveryCallAndAnswersOtherSchemesOnlyThroughAHandler) {
    URLOpener opener;
    // With no handlers, only web addresses have anywhere to go, and they fail too because SetUp
    // removed every display variable.
    EXPECT_FALSE(opener.openURL("itms-apps://store.example/app/id123"));
    EXPECT_FALSE(opener.openURL("telprompt:010-12345678"));
    EXPECT_FALSE(opener.openURL("not a url"));
    EXPECT_FALSE(opener.openURL("https://example.org"));  // no display here

    std::vector<std::string> handled;
    // Registered in upper case yet matched by "telprompt:", so handler lookup ignores case.
    opener.registerHandler("TELPROMPT", [&](const std::string& url) {
        handled.push_back(url);
        return true;
    });
    EXPECT_TRUE(opener.openURL("telprompt:010-12345678"));
    EXPECT_FALSE(opener.openURL("telprompt:\n010"));  // refused before any handler sees it
    EXPECT_EQ(handled, std::vector<std::string>{"telprompt:010-12345678"});
    // An empty function unregisters the handler, so the same address fails again.
    opener.registerHandler("telprompt", {});
    EXPECT_FALSE(opener.openURL("telprompt:010-12345678"));

    // Every call is recorded in call order, refused and failed ones included: seven calls, seven
    // entries.
    EXPECT_EQ(
        opener.openedURLs(),
        (std::vector<std::string>{"itms-apps://store.example/app/id123", "telprompt:010-12345678",
                                  "not a url", "https://example.org", "telprompt:010-12345678",
                                  "telprompt:\n010", "telprompt:010-12345678"}));
    opener.clearOpenedURLs();
    EXPECT_TRUE(opener.openedURLs().empty());
}

TEST_F(URLOpenerTest, HandsWebAddressesToTheDesktopOpenerAsOneArgument) {
    plat::Settings::shared().set(URLOpener::kOpenerCommandSetting, fakeOpener());
    setenv("DISPLAY", ":99", 1);
    URLOpener opener;
    // Shell-looking text stays one plain argument: nothing is run through a shell. It goes in
    // the form the pages would ask for it (spaces and quotes encoded).
    const std::string url = "https://example.org/a?b=1&c=$(touch /tmp/x);d='e' \"f\"";
    EXPECT_TRUE(opener.openURL(url));
    // Each space becomes %20 and each double quote %22, while $, (, ), & and single quotes pass
    // unchanged; argc=1 confirms one argument.
    EXPECT_EQ(argsSeen(),
              "https://example.org/a?b=1&c=$(touch%20/tmp/x);d='e'%20%22f%22\nargc=1\n");
}

TEST_F(URLOpenerTest, DesktopOpeningIsOffWithoutADisplayOrWhenSwitchedOff) {
    plat::Settings::shared().set(URLOpener::kOpenerCommandSetting, fakeOpener());
    URLOpener opener;
    EXPECT_FALSE(opener.openURL("https://example.org"));  // no display

    // WAYLAND_DISPLAY alone counts as a display, so this failure comes from TARVIO_NO_OPEN.
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    setenv("TARVIO_NO_OPEN", "1", 1);
    EXPECT_FALSE(opener.openURL("https://example.org"));
    unsetenv("TARVIO_NO_OPEN");
    opener.setDesktopOpenEnabled(false);
    EXPECT_FALSE(opener.openURL("https://example.org"));
    opener.setDesktopOpenEnabled(true);

    // A registered handler answers even for web addresses (tests intercept them this way).
    opener.registerHandler("https", [](const std::string&) { return true; });
    EXPECT_TRUE(opener.openURL("https://example.org"));
    // All four openURL calls are recorded, the three refused ones included.
    EXPECT_EQ(opener.openedURLs().size(), 4u);
    // Only the script creates the args file, so its absence shows the program never started.
    EXPECT_FALSE(fs::exists(argsFile_));  // the desktop opener never ran
}

TEST_F(URLOpenerTest, AMissingOpenerProgramAnswersNotOpened) {
    plat::Settings::shared().set(URLOpener::kOpenerCommandSetting, "/nonexistent/opener");
    setenv("DISPLAY", ":99", 1);
    URLOpener opener;
    // With a display present, a program that cannot be started still makes openURL answer false.
    EXPECT_FALSE(opener.openURL("https://example.org"));
}

TEST_F(URLOpenerTest, SaysWhetherAnythingAnswersAnAddressesScheme) {
    URLOpener opener;
    struct Case {
        const char* url;
        bool answered;
    } before[] = {
        {"telprompt:13800000000", false},                                 // no dialler on a desktop
        {"tel:13800000000", false},       {"https://example.org", true},  // the desktop's opener
        {"HTTP://example.org", true},     {"13800000000", false},         // no scheme
    };
    // https answers true although SetUp cleared the display variables, so hasHandlerFor does not
    // check for a display as openURL does.
    for (const auto& c : before) EXPECT_EQ(opener.hasHandlerFor(c.url), c.answered) << c.url;
    opener.registerHandler("TelPrompt", [](const std::string&) { return false; });
    // A handler counts as answering even though it would return false; only the scheme is
    // compared.
    EXPECT_TRUE(opener.hasHandlerFor("telprompt:13800000000"));
    EXPECT_FALSE(opener.hasHandlerFor("tel:13800000000"));
    opener.registerHandler("telprompt", {});
    EXPECT_FALSE(opener.hasHandlerFor("telprompt:13800000000"));
    EXPECT_TRUE(opener.openedURLs().empty());  // asking opens nothing
}

}  // namespace
