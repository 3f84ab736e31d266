// The real app: the tab frame creates the pharmacy tab by name, and the pharmacy script places the
// device, searches once, swipes the strip and shoots both states.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/AppRegistration.h"
#include "platform/ui/ScreenRegistry.h"
#include "query/QueryScreens.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

#ifdef TARVIO_BINARY
// Runs the app binary headless on docs/pharmacy.script inside a fresh directory. DISPLAY is unset,
// the home directory is new and the server points at the fixture. It expects a clean exit, one
// search at 22.543 and the two screenshots written into that directory.
TEST(PharmacyScript, TheTabSearchesAroundTheScriptedPositionAndShootsTheMap) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("pharmacy");
    const std::string home = testing_support::makeTempDir("home");
    const std::string command = "cd '" + dir + "' && env -u DISPLAY TARVIO_HOME='" + home +
                                "' TARVIO_SERVER='" + server.baseURL() + "' '" + TARVIO_BINARY +
                                "' --headless --script '" + TARVIO_SOURCE_DIR +
                                "/docs/pharmacy.script' 2>&1";
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int status = pclose(p);
    // pclose returns a wait status, so the process must have exited normally with status 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    const auto searches = server.requests("/geo/around");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_NEAR(std::stod(searches[0]["query"]["lat"].get<std::string>()), 22.543, 1e-6);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/pharmacy-map.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/pharmacy-page-2.png"));
}
#endif

// After a reset, the app's class registration leaves the pharmacy screen as a placeholder.
// Registering the query screens replaces it, and create then builds an object whose class name
// matches.
TEST(PharmacyScreenRegistration, ThePharmacyTabReplacesTheFramePlaceholder) {
    plat::ScreenRegistry::shared().reset();  // as a new process starts
    registerAppClasses();
    auto& screens = plat::ScreenRegistry::shared();
    EXPECT_TRUE(screens.isPlaceholder("ALDrugStoreViewController"));
    registerQueryScreens();
    EXPECT_FALSE(screens.isPlaceholder("ALDrugStoreViewController"));
    auto screen = screens.create("ALDrugStoreViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->className(), "ALDrugStoreViewController");
}
