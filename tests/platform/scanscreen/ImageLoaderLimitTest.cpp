// A "picture" far past the loader's limit is cut off on the network as it arrives, or from its
// declared length, and the view keeps its placeholder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using plat::Image;
using plat::ImageLoader;
using testing_support::QueryServerTest;

TEST_F(QueryServerTest, GigabytePictureIsCutOffOnTheNetworkAndThePlaceholderStays) {
    std::vector<std::string> lines;
    // Collects every log line so the loader's cut-off message can be looked for; the sink is reset
    // at the end.
    plat::log::setSink([&](plat::log::Level, const std::string& line) { lines.push_back(line); });
    ImageLoader loader;
    const auto placeholder = Image::fromPixels(2, 2, std::vector<uint32_t>(4, 0xff00ff00u));
    // Both ways the server can send the body are tried: with its length declared up front, and
    // chunked without a length.
    for (const char* length : {"declared", "chunked"}) {
        SCOPED_TRACE(length);
        lines.clear();
        const std::string url =
            server.baseURL() + "/sample/huge?type=png&bytes=1073741824&length=" + length;
        auto view = std::make_shared<plat::ImageView>(plat::Rect(0, 0, 120, 90));
        loader.setImageWithURL(view, url, placeholder);
        bool answered = false;
        std::shared_ptr<const Image> got;
        loader.loadImage(url, [&](std::shared_ptr<const Image> image, const std::string&) {
            answered = true;
            got = image;
        });
        ASSERT_TRUE(testing_support::runUntil([&] { return answered; }, 20));
        plat::RunLoop::main().drain();
        // The loader answers with no image, and after the drain the view still holds the same
        // placeholder object.
        EXPECT_FALSE(got);
        EXPECT_EQ(view->image(), placeholder);
        const std::string limit = std::to_string(ImageLoader::kDefaultMaxBodyBytes);
        bool cutOff = false;
        for (const auto& line : lines)
            cutOff = cutOff || line.find("larger than " + limit + " bytes") != std::string::npos;
        EXPECT_TRUE(cutOff);
    }
    plat::log::setSink(nullptr);
}
