/*
 * Tests the image loader against a local query server: pictures fetched into image views, the
 * cache that keeps them, and the cases where the placeholder has to stay. loadIntoView sets a
 * view's address and then asks for the same address again with a callback, which tells the test
 * when the transfer has ended; the second request joins the first instead of starting another
 * transfer. The main loop is then drained so the view has its result before it is checked. The
 * last test decodes PNG and JPEG bytes directly, with no server.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using plat::Image;
using plat::ImageLoader;

namespace {

// A single static image, so every call returns the same pointer and views can be compared with it
// by identity.
std::shared_ptr<const Image> placeholder() {
    static auto image = Image::fromPixels(2, 2, std::vector<uint32_t>(4, 0xff00ff00u));
    return image;
}

class ImageLoaderTest : public testing_support::QueryServerTest {
  protected:
    // Loads into a fresh view and waits until the loader has answered.
    std::shared_ptr<plat::ImageView> loadIntoView(const std::string& url) {
        auto view = std::make_shared<plat::ImageView>(plat::Rect(12, 12, 120, 90));
        loader.setImageWithURL(view, url, placeholder());
        EXPECT_EQ(view->image(), placeholder());  // at once
        bool answered = false;
        loader.loadImage(
            url, [&](std::shared_ptr<const Image>, const std::string&) { answered = true; });
        EXPECT_TRUE(testing_support::runUntil([&] { return answered; }, 10));
        plat::RunLoop::main().drain();
        return view;
    }

    ImageLoader loader;
};

}  // namespace

TEST_F(ImageLoaderTest, LoadsThePictureIntoTheViewAndKeepsItInTheCache) {
    const std::string url = server.baseURL() + "/images/D01.png";
    auto view = loadIntoView(url);
    ASSERT_TRUE(view->image());
    EXPECT_NE(view->image(), placeholder());
    EXPECT_EQ(view->image()->pixelWidth(), 240);
    EXPECT_EQ(view->image()->pixelHeight(), 180);
    EXPECT_EQ(loader.transfersStarted(), 1u);  // the second request joined the first
    EXPECT_EQ(server.requests("/images/D01.png").size(), 1u);

    // From the cache: no second transfer, but still answered later, never inside the call.
    bool answered = false;
    loader.loadImage(url, [&](std::shared_ptr<const Image> image, const std::string& asked) {
        answered = image != nullptr && asked == url;
    });
    EXPECT_FALSE(answered);
    plat::RunLoop::main().drain();
    EXPECT_TRUE(answered);
    EXPECT_EQ(loader.transfersStarted(), 1u);
    EXPECT_EQ(loader.cachedImage(url), view->image());
}

TEST_F(ImageLoaderTest, PlaceholderStaysWhenThereIsNoPictureToShow) {
    const std::string base = server.baseURL();
    // Of these, only the 404 and the HTML page are http addresses of the test server; the last is
    // http but points at port 1 of the loopback address, where nothing answers.
    const std::vector<std::string> urls = {
        "",                           // the drug without a picture
        base + "/images/NOPE.png",    // 404
        base + "/recall/ZH2026-017",  // an HTML page, not a picture
        "file:///etc/passwd",         // only http and https are fetched
        "ftp://127.0.0.1/images/D01.png",
        "javascript:alert(1)",
        "http://127.0.0.1:1/images/D01.png",  // nobody listens
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto view = loadIntoView(url);
        EXPECT_EQ(view->image(), placeholder());
        EXPECT_FALSE(loader.cachedImage(url));
    }
    // Nothing but the two http addresses of the server reached it.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(ImageLoaderTest, BodyOverTheLimitIsNotShown) {
    loader.setMaxBodyBytes(100);  // the sample pictures are a few kilobytes
    auto view = loadIntoView(server.baseURL() + "/images/D02.png");
    EXPECT_EQ(view->image(), placeholder());
    // A refused body is not cached either.
    EXPECT_EQ(loader.cacheCount(), 0u);
}

TEST_F(ImageLoaderTest, AViewGivenAnotherAddressMeanwhileKeepsTheLaterOne) {
    auto view = std::make_shared<plat::ImageView>(plat::Rect(0, 0, 120, 90));
    loader.setImageWithURL(view, server.baseURL() + "/images/D03.png", placeholder());
    // The empty address replaces the first one before its transfer ends; the D03 picture still
    // arrives and is cached, so cacheCount reaches 1, but the view keeps the placeholder.
    loader.setImageWithURL(view, "", placeholder());  // reused for a drug without a picture
    ASSERT_TRUE(testing_support::runUntil([&] { return loader.cacheCount() == 1; }, 10));
    plat::RunLoop::main().drain();
    EXPECT_EQ(view->image(), placeholder());

    // A view that went away is simply not filled.
    auto gone = std::make_shared<plat::ImageView>(plat::Rect(0, 0, 120, 90));
    loader.setImageWithURL(gone, server.baseURL() + "/images/D04.png", placeholder());
    // The view is released before its picture arrives; the transfer still completes into the
    // cache, which raises the count to 2.
    gone.reset();
    ASSERT_TRUE(testing_support::runUntil([&] { return loader.cacheCount() == 2; }, 10));
}

TEST_F(ImageLoaderTest, CacheKeepsTheNewestPictures) {
    // With room for two, loading D01, D02 and D03 in turn evicts D01, the oldest.
    loader.setCacheCapacity(2);
    for (const char* id : {"D01", "D02", "D03"}) {
        const std::string url = server.baseURL() + "/images/" + id + ".png";
        bool done = false;
        loader.loadImage(url,
                         [&](std::shared_ptr<const Image>, const std::string&) { done = true; });
        ASSERT_TRUE(testing_support::runUntil([&] { return done; }, 10));
    }
    EXPECT_EQ(loader.cacheCount(), 2u);
    EXPECT_FALSE(loader.cachedImage(server.baseURL() + "/images/D01.png"));
    EXPECT_TRUE(loader.cachedImage(server.baseURL() + "/images/D03.png"));
}

// ---- Decoding, without a server -----------------------------------------------------------

#include <fstream>
#include <sstream>

#include "tests/platform/services/BarcodeFixtures.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST(ImageDecoding, PngAndJpegPicturesOthersRefused) {
    const std::string dir = testing_support::makeTempDir("pictures");
    const auto frame = plat::ScanFrame::blank(64, 48);
    ASSERT_TRUE(barcode_fixtures::writePNG(frame, dir + "/p.png"));
    ASSERT_TRUE(barcode_fixtures::writeJPEG(frame, dir + "/p.jpg"));
    for (const char* name : {"/p.png", "/p.jpg"}) {
        SCOPED_TRACE(name);
        auto image = ImageLoader::decodePicture(readFile(dir + name));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 64);
        EXPECT_EQ(image->pixelHeight(), 48);
    }
    const std::string jpeg = readFile(dir + "/p.jpg");
    EXPECT_FALSE(ImageLoader::decodePicture(jpeg.substr(0, jpeg.size() / 3)));  // cut short
    EXPECT_FALSE(ImageLoader::decodePicture("<html>not a picture</html>"));
    EXPECT_FALSE(ImageLoader::decodePicture(""));

    // A PNG whose header claims 100000 x 100000 pixels is refused before decoding.
    std::string huge = readFile(dir + "/p.png");
    // Writes 100000 big-endian into the PNG header's width field at byte 16 (i = 0) and its height
    // field at byte 20 (i = 1); 100000 is 0x000186A0, so each field becomes 00 01 86 A0.
    for (int i = 0; i < 2; ++i) {
        const std::uint32_t v = 100000;
        for (int b = 0; b < 4; ++b)
            huge[16 + i * 4 + b] = static_cast<char>((v >> (24 - 8 * b)) & 0xFF);
    }
    EXPECT_FALSE(ImageLoader::decodePicture(huge));
}
