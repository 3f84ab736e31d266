// The real app driven by scripts: the tab frame creates the home tab by name, the demo script
// types codes, and the scan step hands the scan screen a picture of a barcode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppRegistration.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ScreenRegistry.h"
#include "query/QueryScreens.h"
#include "query/TLHomeViewController.h"
#include "tests/query/home/CodeImages.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::TarvioRun;

// Runs tarvio headless in dir with data of its own, against the server, photos only.
TarvioRun runTarvio(const std::string& dir, const std::string& server, const std::string& script) {
    // The script path is single-quoted into the command line. TARVIO_CAMERA_DEVICE=none keeps the
    // run to photos, with no camera opened.
    return testing_support::runTarvio(
        TARVIO_BINARY, "--headless --script '" + script + "'",
        {.dir = dir, .server = server, .env = "TARVIO_CAMERA_DEVICE=none"});
}

// Lists the codes in the order the server received /drug/query requests, with an empty string for
// a request without one, so a missing code shows up in the comparison.
std::vector<std::string> queriedCodes(const testing_support::QueryServerFixture& server) {
    std::vector<std::string> codes;
    for (const auto& r : server.requests("/drug/query"))
        codes.push_back(r["requestdata"].value("code", ""));
    return codes;
}

}  // namespace

TEST(QueryScreensRegistration, TheHomeTabReplacesTheFramePlaceholder) {
    plat::ScreenRegistry::shared().reset();  // as a new process starts
    // Before the query screens are registered, the app's own registration leaves only a
    // placeholder for the home tab.
    registerAppClasses();
    auto& screens = plat::ScreenRegistry::shared();
    EXPECT_TRUE(screens.isPlaceholder("TLHomeViewController"));
    registerQueryScreens();
    registerAppClasses();  // a placeholder never replaces a real screen
    for (const char* name : {"TLHomeViewController", "TBScanBarcodeQRViewController",
                             "ALHandleSearchViewController", "ALDrugDetailViewController"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(screens.isRegistered(name));
        EXPECT_FALSE(screens.isPlaceholder(name));
        // create must build the real class, which reports the same class name it was registered
        // under.
        auto screen = screens.create(name);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->className(), name);
    }
}

TEST(QueryScripts, DemoScriptTypesCodesAndShootsTheScreens) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("demo");
    const TarvioRun r =
        runTarvio(dir, server.baseURL(), std::string(TARVIO_SOURCE_DIR) + "/docs/demo.script");
    ASSERT_EQ(r.code, 0) << r.output;
    // The five queries in script order. 81000101250312000011 is queried twice, so the whole list
    // is compared, order and repeats included.
    EXPECT_EQ(
        queriedCodes(server),
        (std::vector<std::string>{"81000101250312000011", "6901234000016", "81000101250312000011",
                                  "6923456000070", "81000707250310000017"}));
    for (const char* shot : {"detail-product-barcode.png", "detail-supervision-code.png",
                             "detail-recalled.png", "home-history.png"}) {
        // Each screenshot must exist in the run directory and be 640 × 1136 pixels.
        auto image = plat::Image::fromFile(dir + "/" + shot);
        ASSERT_TRUE(image) << shot;
        EXPECT_EQ(image->pixelWidth(), 640);
        EXPECT_EQ(image->pixelHeight(), 1136);
    }
}

TEST(QueryScripts, ScanStepOpensTheDetailOfAnEAN13Picture) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("scan");
    // Both pictures go into the run directory, so the script can name them by file name alone.
    ASSERT_TRUE(
        querytest::writeCodePNG(ZXing::BarcodeFormat::EAN13, "6904567000036", dir + "/ean13.png"));
    ASSERT_TRUE(querytest::writeBlankPNG(dir + "/blank.png"));
    // The blank picture comes first: it raises the no-code alert, which is dismissed, and then the
    // EAN-13 picture opens the detail. Two backs return through the manual-entry screen to the
    // home tab, where the drug's name is expected again.
    std::ofstream(dir + "/scan.txt") << "wait \"点击扫码\"\n"
                                        "tap \"点击扫码\"\n"
                                        "wait \"扫码\"\n"
                                        "scan blank.png\n"
                                        "wait \"未在图片中发现条形码或二维码\"\n"
                                        "tap \"确定\"\n"
                                        "scan ean13.png\n"
                                        "wait \"安宁布洛芬缓释胶囊\"\n"
                                        "wait \"药品信息\"\n"
                                        "back\n"
                                        "wait \"手动输入\"\n"
                                        "back\n"
                                        "wait \"安宁布洛芬缓释胶囊\"\n";
    const TarvioRun r = runTarvio(dir, server.baseURL(), dir + "/scan.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    // Only one query reaches the server, so the blank picture sent none.
    EXPECT_EQ(queriedCodes(server), std::vector<std::string>{"6904567000036"});
}
