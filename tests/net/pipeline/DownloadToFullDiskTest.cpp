// A download that meets a full disk fails with the reason, after its retries, and leaves neither
// a cut-off picture nor a temporary file.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/pipeline/NetDownloader.h"
#include "tests/support/FileConditions.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::QueryServerTest;

TEST_F(QueryServerTest, DownloadToAFullDiskFailsAndLeavesNothing) {
    auto downloader = std::make_shared<NetDownloader>();
    const std::string dir = NetDownloader::downloadsDirectory() + "/full";
    fs::create_directories(dir);
    const std::string path = dir + "/D01.png";
    bool called = false;
    std::optional<std::string> location;
    std::optional<plat::HTTPError> error;
    {
        // The full-disk condition lasts only for this block, so it holds until the completion has
        // run and is lifted before the checks below.
        testing_support::FullDisk full(16);
        downloader->download(
            server.baseURL() + "/images/D01.png", path, nullptr,
            [&](const std::optional<std::string>& l, const std::optional<plat::HTTPError>& e) {
                called = true;
                location = l;
                error = e;
            });
        // The longer wait leaves time for the retries to run out.
        ASSERT_TRUE(testing_support::runUntil([&] { return called; }, 30));
    }
    ASSERT_TRUE(error);
    EXPECT_FALSE(location);
    // The error message must name the destination path.
    EXPECT_NE(error->message.find(path), std::string::npos) << error->message;
    // An empty folder means neither a partial picture nor a temporary file remains.
    EXPECT_TRUE(fs::is_empty(dir));
}
