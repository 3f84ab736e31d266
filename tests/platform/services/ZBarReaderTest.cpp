/*
 * Checks ZBarReader::scanFirst on frames drawn by codeFrame. Each symbology maps to a CodeKind
 * (EAN-13 to Goods, Code 128 to Express, QR to QRCode), and a result carries its text, bounds and
 * extraData naming the symbology and decoder. setCodeTypes and setHiddenDataPrefixes change what
 * is read, and colour, blank and empty frames are covered as well.
 */
#include <gtest/gtest.h>

#include "platform/services/ZBarReader.h"
#include "tests/platform/services/BarcodeFixtures.h"

using barcode_fixtures::codeFrame;
using plat::CodeKind;
using ZXing::BarcodeFormat;

TEST(ZBarReader, ReadsAnEAN13AsAGoodsCode) {
    plat::ZBarReader reader;
    const auto frame =
        codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 640, 360, 100, 80);
    auto result = reader.scanFirst(frame.view());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->kind, CodeKind::Goods);
    EXPECT_EQ(result->text, "6901234567892");
    EXPECT_EQ(result->extraData.at("symbology"), "EAN-13");
    EXPECT_EQ(result->extraData.at("decoder"), "zbar");
    EXPECT_GE(result->bounds.minX(), 100);

    // The same reader reads the same picture again: nothing carries over between pictures.
    EXPECT_TRUE(reader.scanFirst(frame.view()).has_value());
}

TEST(ZBarReader, ReadsCode128AndQRWithTheSameKinds) {
    plat::ZBarReader reader;
    reader.setHiddenDataPrefixes({"http://m.tarvio.example/"});
    auto express = reader.scanFirst(
        codeFrame(BarcodeFormat::Code128, "81234567890123456789", 400, 100, 640, 240, 60, 60)
            .view());
    ASSERT_TRUE(express.has_value());
    EXPECT_EQ(express->kind, CodeKind::Express);
    EXPECT_EQ(express->text, "81234567890123456789");

    auto qr = reader.scanFirst(
        codeFrame(BarcodeFormat::QRCode, "http://m.tarvio.example/abc", 240, 240, 400, 400, 60, 60)
            .view());
    ASSERT_TRUE(qr.has_value());
    EXPECT_EQ(qr->kind, CodeKind::QRCode);
    EXPECT_EQ(qr->hiddenData, std::optional<std::string>("abc"));
}

TEST(ZBarReader, ColourFramesAndSelectionAndBlank) {
    plat::ZBarReader reader;
    const auto gray = codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 400, 200, 40, 40);
    const auto rgba = barcode_fixtures::convert(gray, plat::PixelFormat::BGRA32);
    EXPECT_TRUE(reader.scanFirst(rgba.view()).has_value());

    // Clearing the kEAN13 bit from the mask makes the same picture read as nothing; restoring the
    // full mask reads it again.
    reader.setCodeTypes(plat::code_type::kAllCodeTypes & ~plat::code_type::kEAN13);
    EXPECT_FALSE(reader.scanFirst(gray.view()).has_value());
    reader.setCodeTypes(plat::code_type::kAllCodeTypes);
    EXPECT_TRUE(reader.scanFirst(gray.view()).has_value());

    EXPECT_FALSE(reader.scanFirst(plat::ScanFrame::blank(640, 480).view()).has_value());
    // A default FrameView has no pixels and must give an empty result, not an error.
    EXPECT_FALSE(reader.scanFirst(plat::FrameView{}).has_value());
}
