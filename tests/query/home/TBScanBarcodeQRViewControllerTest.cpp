// The scan screen: what it hands the scanner, its bar, masks and hint, the code text of each
// kind, and photos of codes read through the scanner on the sample server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/Settings.h"
#include "platform/services/BarcodeKinds.h"
#include "query/ALHandleSearchViewController.h"
#include "query/TBScanBarcodeQRViewController.h"
#include "tests/query/ALDrugDetailViewControllerTestPeer.h"
#include "tests/query/home/CodeImages.h"
#include "tests/query/home/HomeTestSupport.h"

using querytest::HomeTest;

namespace {

plat::BarcodeScanResult result(plat::CodeKind kind, const std::string& text,
                               std::optional<std::string> hidden = std::nullopt) {
    plat::BarcodeScanResult r;
    r.kind = kind;
    r.text = text;
    r.hiddenData = std::move(hidden);
    return r;
}

class ScanTest : public HomeTest {
  protected:
    // "none": photos only, no camera is opened and no camera alert shows.
    virtual const char* cameraDevice() const { return "none"; }
    void SetUp() override {
        setenv("TARVIO_CAMERA_DEVICE", cameraDevice(), 1);
        HomeTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(tapView(*home->scanButton));
        scanner = std::dynamic_pointer_cast<TBScanBarcodeQRViewController>(top());
        ASSERT_TRUE(scanner);
        settle(0.2);
    }
    void TearDown() override {
        scanner.reset();
        HomeTest::TearDown();
    }

    // Hands the scanner a photo of the code and waits until something answers.
    void scanPhoto(const std::string& path) {
        scanner->scanImageFile(path);
        ASSERT_TRUE(testing_support::runUntil(
            [&] { return top() != scanner || scanner->currentAlert(); }, 10));
    }
    std::string photo(ZXing::BarcodeFormat format, const std::string& text, int w = 400,
                      int h = 160) {
        const std::string path = testing_support::makeTempDir("codes") + "/code.png";
        EXPECT_TRUE(querytest::writeCodePNG(format, text, path, w, h));
        return path;
    }

    std::shared_ptr<TBScanBarcodeQRViewController> scanner;
};

}  // namespace

TEST(ScanCodeText, EachKindPassesOnThePartBetweenTheFirstAndSecondColon) {
    using plat::CodeKind;
    struct Case {
        plat::BarcodeScanResult result;
        std::string kindText;
        std::string code;
    };
    const Case cases[] = {
        {result(CodeKind::Goods, "6901234000016"), "barcode:6901234000016", "6901234000016"},
        {result(CodeKind::Express, "81000101250312000011"), "express:81000101250312000011",
         "81000101250312000011"},
        {result(CodeKind::DataMatrix, "81000202250420000015"), "dm:81000202250420000015",
         "81000202250420000015"},
        {result(CodeKind::Gen3, "G3"), "gen3:G3", "G3"},
        // A colon inside the text cuts it there.
        {result(CodeKind::Express, "AB:CD"), "express:AB:CD", "AB"},
        // A QR code passes on its decoded text whole, colons and all ...
        {result(CodeKind::QRCode, "ABC"), "qrcode:ABC, hiddenData:(null)", "ABC"},
        // ... but a short link of the hidden-data prefix passes on its hidden data, the code.
        {result(CodeKind::QRCode, "http://m.tarvio.example/x1", "x1"),
         "qrcode:http://m.tarvio.example/x1, hiddenData:x1", "x1"},
        {result(CodeKind::QRCode, "http://m.tarvio.example/", ""),
         "qrcode:http://m.tarvio.example/, hiddenData:", "http://m.tarvio.example/"},
        {result(CodeKind::QRCode, "a:b:c"), "qrcode:a:b:c, hiddenData:(null)", "a:b:c"},
        {result(CodeKind::FourG, "4G1"), "4g:4G1, bitstream length:0", "4G1, bitstream length"},
        // No prefix: the part between the first and second colon of the text itself ...
        {result(CodeKind::Other, "a:b:c"), "a:b:c", "b"},
        {result(CodeKind::Other, "a:bc"), "a:bc", "bc"},
        // ... and a text without one (an ITF-14) passes on whole.
        {result(CodeKind::Other, "16901234000013"), "16901234000013", "16901234000013"},
        {result(CodeKind::Goods, ""), "barcode:", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindText);
        EXPECT_EQ(TBScanBarcodeQRViewController::kindText(c.result), c.kindText);
        EXPECT_EQ(TBScanBarcodeQRViewController::codeText(c.result), c.code);
    }
}

TEST_F(ScanTest, SettingsBarMasksAndHint) {
    EXPECT_EQ(scanner->delegate(), scanner.get());
    EXPECT_EQ(scanner->codeTypes(), 36607u);
    ASSERT_EQ(scanner->hiddenDataPrefixes().size(), 1u);
    EXPECT_TRUE(scanner->isTipHidden());
    EXPECT_FALSE(scanner->isCodeCatchFrameEnabled());
    EXPECT_EQ(scanner->waitingText(), "");
    EXPECT_EQ(scanner->bottomWaitingText(), "");
    EXPECT_EQ(scanner->scanRect(), plat::Rect(10, 156, 300, 200));

    ASSERT_TRUE(scanner->navView);
    EXPECT_EQ(scanner->navView->frame(), plat::Rect(0, 0, 320, 64));
    EXPECT_EQ(scanner->navView->superview(), scanner->containerView().get());
    EXPECT_TRUE(find("扫码"));
    EXPECT_TRUE(find(" 返回"));
    EXPECT_EQ(scanner->upperMask()->frame(), plat::Rect(0, 64, 320, 80));
    EXPECT_EQ(scanner->lowerMask()->frame(), plat::Rect(0, 368, 320, 568 - 368));
    EXPECT_EQ(scanner->upperMask()->backgroundColor(), plat::Color::black(0.3));
    auto hint = scanner->hintLabel();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), TBScanBarcodeQRViewController::kHint);
    EXPECT_EQ(hint->x(), 12);
    EXPECT_LE(hint->width(), 320 - 24);
    EXPECT_DOUBLE_EQ(hint->bottom(), scanner->lowerMask()->height() - 12);
    EXPECT_TRUE(find(TBScanBarcodeQRViewController::kHint));
}

TEST_F(ScanTest, BackButtonPopsAndManualEntryStacksAbove) {
    ASSERT_TRUE(tapText("手动输入"));
    auto manual = std::dynamic_pointer_cast<ALHandleSearchViewController>(top());
    ASSERT_TRUE(manual);
    EXPECT_FALSE(manual->backButton()->isHidden());
    ASSERT_TRUE(tapView(*manual->backButton()));
    settle(0.1);
    EXPECT_EQ(top(), scanner);
    ASSERT_TRUE(tapText(" 返回"));
    settle(0.1);
    EXPECT_EQ(top(), home);
}

TEST_F(ScanTest, EAN13PhotoOpensTheProductBarcode) {
    scanPhoto(photo(ZXing::BarcodeFormat::EAN13, "6901234000016"));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "6901234000016");
    EXPECT_EQ(detail->operType, "1");
    EXPECT_EQ(nav->viewControllers().size(), 3u);  // home, scan screen, detail
    EXPECT_TRUE(find("舒和感冒颗粒"));
    EXPECT_TRUE(find("药品信息"));
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["format"], "0");
}

TEST_F(ScanTest, Code128PhotoOfASupervisionCodeOpensItsTwentyDigits) {
    scanPhoto(photo(ZXing::BarcodeFormat::Code128, "81000202250420000015", 500, 160));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "81000202250420000015");
    EXPECT_TRUE(find("维康阿莫西林胶囊"));
    EXPECT_TRUE(find("药品流向"));
}

TEST_F(ScanTest, QRCodeWithAWebAddressOpensTheWholeAddress) {
    const std::string address = "http://www.example.org/drug/81000101250312000011";
    scanPhoto(photo(ZXing::BarcodeFormat::QRCode, address, 240, 240));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, address);
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["code"], address);
    // The server knows no such code: no result layout, nothing saved to the history.
    EXPECT_FALSE(peer(*detail).segmente());
    EXPECT_FALSE(peer(*detail).drugImageView());
}

// A short link whose address starts with the configured hidden-data prefix carries the drug's
// code behind it: the code is queried, and the drug is shown, not "no such drug" for the link.
TEST_F(ScanTest, QRCodeWithTheHiddenDataPrefixQueriesItsCode) {
    const std::string code = "81000101250312000011";
    const std::string prefix = plat::Settings::shared().value(plat::setting::kQRHiddenDataPrefix);
    ASSERT_EQ(prefix, "http://m.tarvio.example/");
    scanPhoto(photo(ZXing::BarcodeFormat::QRCode, prefix + code, 240, 240));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, code);
    EXPECT_EQ((*server.lastRequest("/drug/query"))["requestdata"]["code"], code);
    EXPECT_TRUE(peer(*detail).segmente());
    EXPECT_FALSE(find("未查询到该药品信息，请核对后重新查询"));
}

// A QR code holding a supervision code queries that code: for the recalled drug the detail
// screen opens with its recall banner.
TEST_F(ScanTest, QRCodeOfTheRecalledDrugsSupervisionCodeOpensTheRecallBanner) {
    const std::string code = "81000707250310000017";  // D07, recalled
    scanPhoto(photo(ZXing::BarcodeFormat::QRCode, code, 240, 240));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, code);
    EXPECT_EQ((*server.lastRequest("/drug/query"))["requestdata"]["code"], code);
    EXPECT_TRUE(peer(*detail).isDrugCallBack());
    ASSERT_TRUE(peer(*detail).callBackView());
    EXPECT_TRUE(shows("被召回药品"));
    EXPECT_TRUE(shows("康立氯雷他定片"));
    EXPECT_FALSE(find("未查询到该药品信息，请核对后重新查询"));
}

TEST_F(ScanTest, DataMatrixPhotoOpensItsText) {
    scanPhoto(photo(ZXing::BarcodeFormat::DataMatrix, "81000303250105000019", 200, 200));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "81000303250105000019");
    EXPECT_TRUE(find("安宁布洛芬缓释胶囊"));
}

TEST_F(ScanTest, ITFPhotoWithoutAColonOpensItsWholeText) {
    scanPhoto(photo(ZXing::BarcodeFormat::ITF, "16901234000013", 500, 160));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "16901234000013");
}

TEST_F(ScanTest, BlankPhotoGivesTheNoCodeAlertAndScanningIsNotResumedByTheScreen) {
    const std::string path = testing_support::makeTempDir("codes") + "/blank.png";
    ASSERT_TRUE(querytest::writeBlankPNG(path));
    // Paused first, so that a resume after the alert would show.
    scanner->pauseScanning();
    scanPhoto(path);
    ASSERT_TRUE(scanner->currentAlert());
    EXPECT_EQ(scanner->currentAlert()->tag(), 1688);
    EXPECT_TRUE(find("未在图片中发现条形码或二维码"));
    EXPECT_EQ(top(), scanner);
    ASSERT_TRUE(tapText("确定"));
    settle(0.3);
    EXPECT_FALSE(scanner->currentAlert());
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_EQ(top(), scanner);
    EXPECT_TRUE(server.requests("/drug/query").empty());
}

namespace {

// A camera that is not there: the scanner's camera alert shows when the screen appears.
class MissingCameraScanTest : public ScanTest {
  protected:
    const char* cameraDevice() const override { return "/nonexistent/video9"; }
};

}  // namespace

TEST_F(MissingCameraScanTest, CameraAlertIsNotFollowedByAResume) {
    ASSERT_TRUE(testing_support::runUntil([&] { return bool(scanner->currentAlert()); }, 5));
    EXPECT_EQ(scanner->currentAlert()->tag(), 1689);
    scanner->pauseScanning();
    ASSERT_TRUE(tapText("确定"));
    settle(0.3);
    EXPECT_FALSE(scanner->currentAlert());
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_EQ(top(), scanner);
}
