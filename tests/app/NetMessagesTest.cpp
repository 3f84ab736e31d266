// The request pipeline's messages on the screen: once the app has launched, a request of the
// pipeline that times out shows the time-out text as a toast in the window.
#include <gtest/gtest.h>

#include "net/CodeQueryRequestDTO.h"
#include "net/DataManager.h"
#include "net/NetAdapterIndex.h"
#include "net/NetHttpClient.h"
#include "net/ResponseDTO.h"
#include "platform/net/NetworkReachability.h"
#include "platform/ui/Toast.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/AppServer.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class NetMessagesTest : public apptest::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(server.start()) << server.error();
        launch();
        // A client of its own with a short time-out (the shared one waits 120 seconds).
        client = testing_support::useServer(server);
        client->requestSerializer()->setTimeoutInterval(0.5);
    }
    void TearDown() override {
        plat::NetworkReachability::shared().setStatus(plat::ReachabilityStatus::Unknown);
        AppTest::TearDown();
    }

    // Sends the drug query whose answer the sample server holds back, and waits for its end.
    std::shared_ptr<ResponseDTO> sendStalledQuery() {
        auto stall = std::make_shared<CodeQueryRequestDTO>();
        stall->code = "99999999999999999902";
        stall->format = "1";
        stall->type = "2";
        std::shared_ptr<ResponseDTO> failure;
        bool ended = false;
        DataManager::sharedManager().asyncRequestByType(
            NetAdapterDrugInfo, stall, [&](auto) { ended = true; },
            [&](std::shared_ptr<ResponseDTO> f) {
                failure = std::move(f);
                ended = true;
            });
        EXPECT_TRUE(testing_support::runUntil([&] { return ended; }, 10));
        return failure;
    }

    bool showsToast(const std::string& text) {
        auto v = find(text);
        return v && plat::isEffectivelyVisible(*v);
    }

    testing_support::QueryServerFixture server;
    std::shared_ptr<NetHttpClient> client;
};

}  // namespace

TEST_F(NetMessagesTest, ATimedOutRequestShowsTheTimeOutToast) {
    auto failure = sendStalledQuery();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->resultCode, "-1001");
    auto toasts = plat::ToastPresenter::shared().visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->superview(), &window->overlay());
    EXPECT_TRUE(showsToast("网络连接超时，请稍后重试"));
    // A toast like any other: gone after its time.
    plat::Clock::advance(1.5 + plat::ToastPresenter::kFadeSeconds + 0.01);
    EXPECT_FALSE(showsToast("网络连接超时，请稍后重试"));
}

TEST_F(NetMessagesTest, ANetworkReportedAsGoneShowsTheConnectionToast) {
    plat::NetworkReachability::shared().setStatus(plat::ReachabilityStatus::NotReachable);
    auto failure = sendStalledQuery();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->resultCode, "10");
    EXPECT_TRUE(showsToast("网络连接失败，请检查网络设置"));
    EXPECT_TRUE(server.requests("/drug/query").empty());
}
