/*
 * Tests the barcode decoder on frames built by the fixtures, where codeFrame draws a code of a
 * given size at a given offset in a blank frame of a given size. Each symbology in kCases is read
 * with its kind, text and symbology name, and the bit mask given to setCodeTypes decides which
 * symbologies are read at all. Further tests cover the scan rectangle, blank and malformed frames,
 * several codes in one frame, colour pixel formats, hidden data taken after a configured prefix of
 * a QR text, PNG and JPEG files with their unreadable flag, oversized headers, and the names of
 * the code kinds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/services/BarcodeDecoder.h"
#include "tests/platform/services/BarcodeFixtures.h"
#include "tests/support/TestSupport.h"

using barcode_fixtures::codeFrame;
using plat::BarcodeDecoder;
using plat::CodeKind;
using ZXing::BarcodeFormat;
namespace code_type = plat::code_type;

namespace {

// One row per symbology: what to draw, the code's size, the expected kind, text and symbology
// name, and its bit in the code type mask.
struct SymbologyCase {
    const char* name;
    BarcodeFormat format;
    std::string text;
    int width, height;
    CodeKind kind;
    std::string expectedText;
    std::string symbology;
    std::uint32_t bit;
};

const SymbologyCase kCases[] = {
    {"EAN13", BarcodeFormat::EAN13, "6901234567892", 300, 120, CodeKind::Goods, "6901234567892",
     "EAN-13", code_type::kEAN13},
    {"EAN8", BarcodeFormat::EAN8, "96385074", 240, 100, CodeKind::Goods, "96385074", "EAN-8",
     code_type::kEAN8},
    {"UPCA", BarcodeFormat::UPCA, "036000291452", 300, 120, CodeKind::Goods, "036000291452",
     "UPC-A", code_type::kUPCA},
    {"UPCE", BarcodeFormat::UPCE, "01234565", 240, 100, CodeKind::Goods, "01234565", "UPC-E",
     code_type::kUPCE},
    {"Code39", BarcodeFormat::Code39, "TARVIO-39", 400, 100, CodeKind::Express, "TARVIO-39",
     "Code39", code_type::kCode39},
    // A drug supervision code is 20 digits in Code 128.
    {"Code128", BarcodeFormat::Code128, "81234567890123456789", 400, 100, CodeKind::Express,
     "81234567890123456789", "Code128", code_type::kCode128},
    {"ITF14", BarcodeFormat::ITF, "15400141288763", 420, 100, CodeKind::Other, "15400141288763",
     "ITF", code_type::kITF},
    {"QRCode", BarcodeFormat::QRCode, "https://www.example.org/drug?id=7", 200, 200,
     CodeKind::QRCode, "https://www.example.org/drug?id=7", "QRCode", code_type::kQRCode},
    {"DataMatrix", BarcodeFormat::DataMatrix, "TARVIO DM 0042", 160, 160, CodeKind::DataMatrix,
     "TARVIO DM 0042", "DataMatrix", code_type::kDataMatrix},
};

// A decoder with a single hidden-data prefix, returned by value so each caller has its own.
BarcodeDecoder decoderWithPrefix(const std::string& prefix = "http://m.tarvio.example/") {
    BarcodeDecoder decoder;
    decoder.setHiddenDataPrefixes({prefix});
    return decoder;
}

}  // namespace

TEST(BarcodeDecoder, EachSymbologyDecodesWithItsKindAndText) {
    const BarcodeDecoder decoder = decoderWithPrefix();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The code is drawn at (100, 80) in a 640 x 360 frame, so the bounds checks below expect
        // nothing left of x 100 or above y 80.
        const auto frame = codeFrame(c.format, c.text, c.width, c.height, 640, 360, 100, 80);
        const auto result = decoder.decode(frame);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->kind, c.kind);
        EXPECT_EQ(result->text, c.expectedText);
        EXPECT_EQ(result->extraData.at("symbology"), c.symbology);
        EXPECT_EQ(result->extraData.at("decoder"), "zxing");
        EXPECT_FALSE(result->hiddenData.has_value());  // no prefix match anywhere here
        // Found where it was drawn.
        EXPECT_GE(result->bounds.minX(), 100);
        EXPECT_GE(result->bounds.minY(), 80);
    }
}

TEST(BarcodeDecoder, DefaultSelectionIs8EFFAndEnablesEveryListedSymbology) {
    // 0x8EFF written in decimal is 36607, so the default selection is exactly kAllCodeTypes.
    EXPECT_EQ(code_type::kAllCodeTypes, 36607u);
    const BarcodeDecoder decoder;
    EXPECT_EQ(decoder.codeTypes(), 0x8EFFu);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(code_type::kAllCodeTypes & c.bit, 0u);
    }
}

TEST(BarcodeDecoder, SelectionWithoutASymbologyDoesNotReadIt) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        BarcodeDecoder decoder = decoderWithPrefix();
        // Every bit except this case's own.
        decoder.setCodeTypes(code_type::kAllCodeTypes & ~c.bit);
        const auto frame = codeFrame(c.format, c.text, c.width, c.height, 640, 360, 100, 80);
        const auto result = decoder.decode(frame);
        // A UPC-A is an EAN-13 with a leading zero: without the UPC-A bit it still reads, as
        // EAN-13. Every other symbology must go unread.
        if (c.format == BarcodeFormat::UPCA) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->extraData.at("symbology"), "EAN-13");
            // For example, 036000291452 reads as 0036000291452, the 13 digits of an EAN-13.
            EXPECT_EQ(result->text, "0" + c.text);
            EXPECT_EQ(result->kind, CodeKind::Goods);
        } else {
            // The message after << is built only when the expectation fails, that is when result
            // holds a value, so dereferencing it there is valid.
            EXPECT_FALSE(result.has_value())
                << result->text << " " << result->extraData.at("symbology");
        }
    }
}

TEST(BarcodeDecoder, SelectionWithNothingDecodableReadsNothing) {
    // zxing takes an empty format set for "all formats"; these selections must not.
    const auto frame =
        codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 640, 360, 100, 80);
    // Neither mask selects a symbology the decoder can read, and the decoder must return nothing
    // for them instead of trying all formats.
    for (std::uint32_t mask : {0u, code_type::kVendorCodes}) {
        BarcodeDecoder decoder;
        decoder.setCodeTypes(mask);
        EXPECT_FALSE(decoder.decode(frame).has_value()) << mask;
    }
    BarcodeDecoder goodsOnly;
    goodsOnly.setCodeTypes(code_type::kGoods);
    // kGoods alone still reads the EAN-13, which shows the empty results above come from the masks
    // and not from the frame.
    EXPECT_TRUE(goodsOnly.decode(frame).has_value());
}

TEST(BarcodeDecoder, ScanRectangleLimitsWhereCodesAreRead) {
    // A 1280 x 720 frame with the EAN-13 in its left half.
    const auto frame =
        codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 1280, 720, 60, 300);
    BarcodeDecoder decoder;

    // The code spans x 60-360 and y 300-420; the right half, from x 640, holds none of it.
    decoder.setScanRect(plat::Rect(640, 0, 640, 720));  // right half: nothing there
    EXPECT_FALSE(decoder.decode(frame).has_value());

    // This rectangle spans x 40-440 and y 280-480 and encloses the whole code.
    decoder.setScanRect(plat::Rect(40, 280, 400, 200));  // around the code
    auto inside = decoder.decode(frame);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->text, "6901234567892");
    // Bounds are in pixels of the whole frame, not of the rectangle.
    EXPECT_GE(inside->bounds.minX(), 60);
    EXPECT_GE(inside->bounds.minY(), 300);
    // 60 + 420 leaves slack past the drawn right edge at 360.
    EXPECT_LE(inside->bounds.maxX(), 60 + 420);

    decoder.setScanRect(plat::Rect(2000, 2000, 100, 100));  // off the frame
    EXPECT_FALSE(decoder.decode(frame).has_value());

    decoder.setScanRect(plat::Rect(-100, -100, 5000, 5000));  // larger than the frame: clipped
    EXPECT_TRUE(decoder.decode(frame).has_value());
}

TEST(BarcodeDecoder, ScanRectangleCuttingThroughACodeDoesNotReadIt) {
    const auto frame = codeFrame(BarcodeFormat::QRCode, "TARVIO-QR", 200, 200, 640, 480, 300, 150);
    BarcodeDecoder decoder;
    // The QR spans x 300-500; a rectangle ending at 360 keeps only 60 of its 200 columns.
    decoder.setScanRect(plat::Rect(0, 0, 360, 480));  // only the left edge of the code
    EXPECT_FALSE(decoder.decode(frame).has_value());
}

TEST(BarcodeDecoder, BlankAndInvalidFramesGiveNoCode) {
    const BarcodeDecoder decoder;
    EXPECT_FALSE(decoder.decode(plat::ScanFrame::blank(1280, 720)).has_value());
    // A default ScanFrame has no pixels.
    EXPECT_FALSE(decoder.decode(plat::ScanFrame{}).has_value());
    const std::uint8_t px[4] = {0, 0, 0, 0};
    // A row stride shorter than a row is refused rather than read past the buffer.
    EXPECT_FALSE(
        decoder.decode(plat::FrameView{px, 4, 1, 2, plat::PixelFormat::Gray8}).has_value());
}

TEST(BarcodeDecoder, CameraSizedFramesDecodeWithoutAborting) {
    // The decoding library asserts when one linear code shows up at two scales of a large
    // frame; neither a single read nor collecting all codes may get there.
    const BarcodeDecoder decoder;
    for (auto [format, text] : {std::pair{BarcodeFormat::EAN13, "6901234567892"},
                                std::pair{BarcodeFormat::Code128, "81234567890123456789"}}) {
        SCOPED_TRACE(text);
        const auto frame = codeFrame(format, text, 400, 160, 1280, 720, 440, 280);
        auto first = decoder.decode(frame);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->text, text);
        auto all = decoder.decodeAll(frame.view());
        // Exactly one result: the code is not reported a second time at another scale.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].text, text);
    }
}

TEST(BarcodeDecoder, DecodeAllFindsEveryCodeOfAFrame) {
    // The EAN-13 sits at (60, 60) and spans x 60-360, y 60-180.
    auto frame = codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 1280, 720, 60, 60);
    const auto qr = codeFrame(BarcodeFormat::QRCode, "TARVIO-QR", 200, 200);
    for (int y = 0; y < qr.height; ++y) {
        for (int x = 0; x < qr.width; ++x) {
            // Copies the QR frame row by row into the large frame at (800, 400); pixels are
            // row-major with one value each, at index y * width + x, and the copy starts well
            // clear of the EAN-13.
            frame.pixels[static_cast<std::size_t>(400 + y) * frame.width + 800 + x] =
                qr.pixels[static_cast<std::size_t>(y) * qr.width + x];
        }
    }
    std::set<std::string> texts;
    for (const auto& r : BarcodeDecoder().decodeAll(frame.view())) texts.insert(r.text);
    // A set, so the order in which decodeAll reports its results does not matter.
    EXPECT_EQ(texts, (std::set<std::string>{"6901234567892", "TARVIO-QR"}));
}

TEST(BarcodeDecoder, ColourFramesDecode) {
    const auto gray = codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 400, 200, 40, 40);
    const BarcodeDecoder decoder;
    for (auto format :
         {plat::PixelFormat::RGB24, plat::PixelFormat::RGBA32, plat::PixelFormat::BGRA32}) {
        // The same gray picture converted to each colour layout.
        const auto frame = barcode_fixtures::convert(gray, format);
        auto result = decoder.decode(frame);
        ASSERT_TRUE(result.has_value()) << static_cast<int>(format);
        EXPECT_EQ(result->text, "6901234567892");
    }
}

TEST(BarcodeDecoder, QRHiddenDataIsTheTextAfterTheConfiguredPrefix) {
    const BarcodeDecoder decoder = decoderWithPrefix("http://m.tarvio.example/");
    // The case with nothing after the prefix gives empty hidden data rather than none; https does
    // not match the http prefix, and a text without the prefix gives none.
    struct Case {
        std::string text;
        std::optional<std::string> hidden;
    } cases[] = {
        {"http://m.tarvio.example/abc123", "abc123"},
        // Capitals keep the code in QR's compact alphanumeric mode; the prefix still matches.
        {"HTTP://M.TARVIO.EXAMPLE/ABC", "ABC"},
        {"http://m.tarvio.example/", ""},
        {"https://m.tarvio.example/abc", std::nullopt},
        {"81234567890123456789", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto frame = codeFrame(BarcodeFormat::QRCode, c.text, 240, 240, 400, 400, 60, 60);
        auto result = decoder.decode(frame);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->kind, CodeKind::QRCode);
        EXPECT_EQ(result->text, c.text);
        EXPECT_EQ(result->hiddenData, c.hidden);
    }
}

TEST(BarcodeDecoder, HiddenDataOnlyForQRCodes) {
    // A Code 128 carrying an address with the prefix is still no QR code.
    const auto frame =
        codeFrame(BarcodeFormat::Code128, "http://m.tarvio.example/x", 600, 100, 800, 200, 50, 50);
    auto result = decoderWithPrefix().decode(frame);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->kind, CodeKind::Express);
    EXPECT_FALSE(result->hiddenData.has_value());
}

TEST(BarcodeDecoder, HiddenDataPrefixRules) {
    using P = std::vector<std::string>;
    EXPECT_EQ(BarcodeDecoder::hiddenDataFor("http://a/b", P{"http://a/"}), "b");
    EXPECT_EQ(BarcodeDecoder::hiddenDataFor("http://a/b", P{"http://x/", "http://a/"}), "b");
    EXPECT_EQ(BarcodeDecoder::hiddenDataFor("http://a", P{"http://a/"}), std::nullopt);
    // An empty prefix would make every QR text hidden data: it matches nothing.
    EXPECT_EQ(BarcodeDecoder::hiddenDataFor("anything", P{""}), std::nullopt);
    EXPECT_EQ(BarcodeDecoder::hiddenDataFor("anything", P{}), std::nullopt);

    BarcodeDecoder decoder;
    decoder.setHiddenDataPrefixes({"", "http://a/"});
    EXPECT_EQ(decoder.hiddenDataPrefixes(), P{"http://a/"});
}

TEST(BarcodeDecoder, HiddenDataPrefixComesFromTheSettings) {
    // A default decoder takes its one prefix from the shared settings; a changed setting applies
    // to decoders made afterwards, and clearOverrides restores it for later tests.
    EXPECT_EQ(BarcodeDecoder().hiddenDataPrefixes(),
              std::vector<std::string>{
                  plat::Settings::shared().value(plat::setting::kQRHiddenDataPrefix)});
    plat::Settings::shared().set(plat::setting::kQRHiddenDataPrefix, "https://q.example/");
    EXPECT_EQ(BarcodeDecoder().hiddenDataPrefixes(),
              std::vector<std::string>{"https://q.example/"});
    plat::Settings::shared().clearOverrides();
}

TEST(BarcodeDecoder, ImageFiles) {
    const std::string dir = testing_support::makeTempDir("scan");
    const BarcodeDecoder decoder;
    const auto ean = codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 400, 200, 40, 40);

    ASSERT_TRUE(barcode_fixtures::writePNG(ean, dir + "/ean.png"));
    // Set to true first so the test can see decodeImageFile clear it.
    bool unreadable = true;
    auto result = decoder.decodeImageFile(dir + "/ean.png", &unreadable);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, "6901234567892");
    EXPECT_FALSE(unreadable);

    // Transparent paper counts as white, not as black.
    ASSERT_TRUE(barcode_fixtures::writePNG(ean, dir + "/cutout.png", true));
    result = decoder.decodeImageFile(dir + "/cutout.png");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, "6901234567892");

    ASSERT_TRUE(barcode_fixtures::writePNG(plat::ScanFrame::blank(320, 240), dir + "/blank.png"));
    EXPECT_FALSE(decoder.decodeImageFile(dir + "/blank.png", &unreadable).has_value());
    // A readable picture without a code gives no result but is not unreadable; only a file that is
    // no picture, or does not exist, sets the flag.
    EXPECT_FALSE(unreadable);

    std::ofstream(dir + "/not.png") << "this is no picture";
    EXPECT_FALSE(decoder.decodeImageFile(dir + "/not.png", &unreadable).has_value());
    EXPECT_TRUE(unreadable);
    EXPECT_FALSE(decoder.decodeImageFile(dir + "/missing.png", &unreadable).has_value());
    EXPECT_TRUE(unreadable);
}

TEST(BarcodeDecoder, JPEGPhotos) {
    const std::string dir = testing_support::makeTempDir("jpeg");
    const BarcodeDecoder decoder;
    const auto qr = codeFrame(BarcodeFormat::QRCode, "http://m.tarvio.example/p7", 240, 240, 640,
                              480, 200, 120);
    ASSERT_TRUE(barcode_fixtures::writeJPEG(qr, dir + "/qr.jpg", 80));
    bool unreadable = true;
    auto result = decoder.decodeImageFile(dir + "/qr.jpg", &unreadable);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(result->text, "http://m.tarvio.example/p7");

    // fromImageFile gives the whole 640 x 480 frame of the JPEG.
    auto frame = plat::ScanFrame::fromImageFile(dir + "/qr.jpg");
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 480);

    ASSERT_TRUE(barcode_fixtures::writeJPEG(plat::ScanFrame::blank(320, 240), dir + "/blank.jpg"));
    EXPECT_FALSE(decoder.decodeImageFile(dir + "/blank.jpg", &unreadable).has_value());
    EXPECT_FALSE(unreadable);

    // A JPEG cut short after its header, and one that is only the start marker.
    std::ifstream in(dir + "/qr.jpg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir + "/cut.jpg", std::ios::binary) << bytes.substr(0, 400);
    std::ofstream(dir + "/soi.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF", 3);
    for (const std::string name : {"cut.jpg", "soi.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(decoder.decodeImageFile(dir + "/" + name, &unreadable).has_value());
    }
    // After the loop the flag holds the value from the last file, soi.jpg.
    EXPECT_TRUE(unreadable);  // the bare marker has no picture at all
}

TEST(BarcodeDecoder, OversizedPicturesAreRefusedBeforeDecoding) {
    const std::string dir = testing_support::makeTempDir("huge");
    // Headers that announce 30000 x 30000 pixels (900 million) with no picture behind them.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    png += std::string("\0\0\x75\x30\0\0\x75\x30\x08\0\0\0\0", 13);
    std::ofstream(dir + "/huge.png", std::ios::binary) << png;
    std::string jpeg("\xFF\xD8\xFF\xC0\0\x0b\x08\x75\x30\x75\x30\x01\x01\x11\0", 15);
    std::ofstream(dir + "/huge.jpg", std::ios::binary) << jpeg;
    for (const std::string name : {"huge.png", "huge.jpg"}) {
        SCOPED_TRACE(name);
        std::string error;
        // Both files are refused from the header alone and report the same error text.
        EXPECT_FALSE(plat::ScanFrame::fromImageFile(dir + "/" + name, &error).has_value());
        EXPECT_EQ(error, "picture size not accepted");
    }
}

TEST(BarcodeDecoder, KindNamesAreTheOwnersPrefixes) {
    EXPECT_STREQ(plat::codeKindName(CodeKind::QRCode), "qrcode");
    EXPECT_STREQ(plat::codeKindName(CodeKind::Gen3), "gen3");
    EXPECT_STREQ(plat::codeKindName(CodeKind::Goods), "barcode");
    EXPECT_STREQ(plat::codeKindName(CodeKind::DataMatrix), "dm");
    EXPECT_STREQ(plat::codeKindName(CodeKind::Express), "express");
    EXPECT_STREQ(plat::codeKindName(CodeKind::FourG), "4g");
    EXPECT_STREQ(plat::codeKindName(CodeKind::Other), "");
}

TEST(BarcodeDecoder, PlatformImagesDecode) {
    const auto gray =
        codeFrame(BarcodeFormat::DataMatrix, "TARVIO DM 0042", 160, 160, 300, 300, 70, 70);
    for (bool transparentPaper : {false, true}) {
        SCOPED_TRACE(transparentPaper);
        std::vector<uint32_t> argb(gray.pixels.size());
        for (std::size_t i = 0; i < argb.size(); ++i) {
            const uint32_t v = gray.pixels[i];
            // Packs gray v as opaque ARGB 0xFFvvvvvv; with transparentPaper, pure white becomes
            // 0x00FFFFFF, fully transparent, which the decoder has to treat as white paper.
            argb[i] =
                (transparentPaper && v == 255) ? 0x00ffffffu : (0xff000000u | v << 16 | v << 8 | v);
        }
        auto image = plat::Image::fromPixels(gray.width, gray.height, std::move(argb), 2);
        ASSERT_TRUE(image);
        auto result = BarcodeDecoder().decode(*image);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->kind, CodeKind::DataMatrix);
        EXPECT_EQ(result->text, "TARVIO DM 0042");
    }
}
