// Work that waits for the first frame: none of it runs at launch, all of it runs in order once
// the main loop says the frame is up, and what comes later runs at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"

namespace {

class Recorder : public plat::ApplicationDelegate {
  public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    bool applicationDidFinishLaunchingWithOptions(plat::Application& application,
                                                  const nlohmann::json&) override {
        log_.push_back("launch");
        application.runAfterFirstFrame([this] { log_.push_back("warm-up 1"); });
        application.runAfterFirstFrame([this] { log_.push_back("warm-up 2"); });
        return true;
    }

  private:
    std::vector<std::string>& log_;
};

TEST(FirstFrame, WorkWaitsForTheFrameThenRunsInOrderOnce) {
    std::vector<std::string> log;
    plat::Application application;
    application.setDelegate(std::make_shared<Recorder>(log));
    application.launch();
    EXPECT_EQ(log, std::vector<std::string>{"launch"});
    EXPECT_FALSE(application.hasShownFirstFrame());
    EXPECT_EQ(application.workWaitingForFirstFrame(), 2u);

    application.firstFrameShown();
    EXPECT_EQ(log, (std::vector<std::string>{"launch", "warm-up 1", "warm-up 2"}));
    EXPECT_TRUE(application.hasShownFirstFrame());
    EXPECT_EQ(application.workWaitingForFirstFrame(), 0u);

    // A later frame runs nothing again; work given once the frame is up runs at once.
    application.firstFrameShown();
    application.runAfterFirstFrame([&] { log.push_back("later"); });
    EXPECT_EQ(log, (std::vector<std::string>{"launch", "warm-up 1", "warm-up 2", "later"}));
    application.terminate();
}

TEST(FirstFrame, WorkGivenWhileTheWaitingWorkRunsRunsToo) {
    std::vector<std::string> log;
    plat::Application application;
    application.runAfterFirstFrame([&] {
        log.push_back("first");
        application.runAfterFirstFrame([&] { log.push_back("given by the first"); });
    });
    application.firstFrameShown();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "given by the first"}));
}

}  // namespace
