// The first-query warm-up: it finishes off the main thread, finds every picture it names, and
// leaves the query's cipher and the texts it measured giving what they gave before.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "AppTestSupport.h"
#include "app/FirstQueryWarmUp.h"
#include "net/ZXCryptUtils.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"

namespace {

class FirstQueryWarmUpTest : public apptest::AppTest {};

TEST_F(FirstQueryWarmUpTest, FinishesOnAWorkerAndReportsOnTheMainThread) {
    const ZXCryptUtils::Bytes block(16, 0);
    const ZXCryptUtils::Bytes key{'k', 'e', 'y'};
    bool done = false;
    std::thread::id doneOn;
    first_query_warm_up::start([&] {
        done = true;
        doneOn = std::this_thread::get_id();
    });
    plat::RunLoop::main().runUntil([&] { return done; }, 10);
    ASSERT_TRUE(done);
    EXPECT_EQ(doneOn, std::this_thread::get_id());

    // Sixteen zero bytes under AES-128-CBC with the key "key" (zero-padded) and a zero vector,
    // PKCS#7: two blocks.
    const std::string sealed = ZXCryptUtils::encryptForScanCodeWithData(block, key, block);
    EXPECT_EQ(sealed, "83d9961739b87f2ed6c212012a91b839d8352854d32854ec0370c0885a720067");

    // The texts it laid out in advance measure as the detail screen expects them: its title
    // at 18 pt is four ideographs of one em.
    EXPECT_EQ(plat::TextMeasurer::singleLineSize("查询结果", plat::Font::systemFont(18)).width, 72);
}

// The launch leaves the warm-up for after the first frame: it would only compete with it.
TEST_F(FirstQueryWarmUpTest, TheLaunchStartsItOnceTheFirstFrameIsUp) {
    launch();
    EXPECT_EQ(app->workWaitingForFirstFrame(), 1u);
    app->firstFrameShown();
    EXPECT_EQ(app->workWaitingForFirstFrame(), 0u);
    first_query_warm_up::waitUntilFinished();
    // Its pictures are decoded and kept: asking again gives the very same image.
    const char* first = first_query_warm_up::imageNames()[0];
    EXPECT_EQ(plat::Image::named(first), plat::Image::named(first));
}

TEST_F(FirstQueryWarmUpTest, EveryPictureItNamesIsInTheBundle) {
    int count = 0;
    for (const char* const* name = first_query_warm_up::imageNames(); *name; ++name, ++count) {
        SCOPED_TRACE(*name);
        EXPECT_NE(plat::Image::named(*name), nullptr);
    }
    EXPECT_EQ(count, 7);
}

}  // namespace
