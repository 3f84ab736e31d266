#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/BackgroundWrites.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HTTPEngine.h"

namespace fs = std::filesystem;

namespace testing_support {

const std::string& tempRoot() {
    static const std::string root = [] {
        std::string tmpl = (fs::temp_directory_path() / "tarvio-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        return std::string(made ? made : "/tmp");
    }();
    return root;
}

std::string makeTempDir(const std::string& prefix) {
    static std::atomic<int> n{0};
    fs::path p = fs::path(tempRoot()) / (prefix + "-" + std::to_string(++n));
    fs::create_directories(p);
    return p.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool runUntil(const std::function<bool()>& done, double seconds) {
    return plat::RunLoop::main().runUntil(done, seconds);
}

}  // namespace testing_support

// Every test process keeps its app data, keychain and user defaults in a temporary folder of its
// own, so tests never touch a user's files and never see each other's.
int main(int argc, char** argv) {
    const std::string& root = testing_support::tempRoot();
    setenv("TARVIO_HOME", (root + "/home").c_str(), 1);
    setenv("TARVIO_KEYCHAIN", (root + "/keychain/keychain.json").c_str(), 1);
    setenv("TZ", "Asia/Shanghai", 0);
    // Tests never hand web addresses to the desktop's browser, display or not.
    setenv("TARVIO_NO_OPEN", "1", 1);
    plat::RunLoop::main().bindToCurrentThread();
    plat::HTTPEngine::setUpLibraries();  // on the main thread, as the app does
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    // Saves still on their way would make the folders again after they are removed.
    plat::file::flushPendingWrites();
    std::error_code ec;
    if (!std::getenv("TARVIO_KEEP_TEST_FILES")) fs::remove_all(root, ec);
    return rc;
}
