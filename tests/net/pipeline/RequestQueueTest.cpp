/*
 * Checks the request queue of the shared DataManager. asyncRequestByType returns a double tag, and
 * the queue holds an entry under it while the request is in flight, dropping it after the single
 * callback. cancelAsyncRequestByTag answers true only while that entry exists. Because the manager
 * is reached through sharedManager, the second test puts back an empty queue when it is done.
 */
#include <gtest/gtest.h>

#include "net/CodeQueryRequestDTO.h"
#include "net/DataManager.h"
#include "net/NetAdapterIndex.h"
#include "net/NetHttpClient.h"
#include "net/NetRecords.h"
#include "net/ResponseDTO.h"
#include "net/UpdateInfoRequestDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "tests/net/pipeline/RequestOutcome.h"
#include "tests/support/AppServer.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Outcome = nettest::RequestOutcome;

double send(DataManager& manager, std::int32_t type, Outcome& o,
            std::shared_ptr<RequestDTO> record = std::make_shared<UpdateInfoRequestDTO>()) {
    // Returns a tag even when nothing gets queued; the record defaults to a fresh
    // UpdateInfoRequestDTO.
    return manager.asyncRequestByType(type, std::move(record), o.onSuccess(), o.onFailure());
}

}  // namespace

TEST(RequestQueue, QueuedRequestsEndInOneCallbackAndLeaveTheQueue) {
    registerNetRecords();
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    DataManager& manager = DataManager::sharedManager();
    testing_support::useServer(server);

    Outcome update;
    double tag = send(manager, NetAdapterUpdateInfo, update);
    // The entry is in place as soon as the call returns, before the run loop has delivered
    // anything.
    EXPECT_EQ(manager.requestQueue().count(tag), 1u);
    ASSERT_TRUE(testing_support::runUntil([&] { return update.done(); }));
    ASSERT_EQ(update.succeeded, 1);
    EXPECT_NE(std::dynamic_pointer_cast<UpdateInfoResponseDTO>(update.record), nullptr);
    EXPECT_TRUE(manager.requestQueue().empty());
    // Once the request has finished, its tag has no entry, so cancelling it reports false.
    EXPECT_FALSE(manager.cancelAsyncRequestByTag(tag));
    EXPECT_TRUE(server.lastRequest("/update/check").has_value());

    // A negative position sends nothing and runs no callback.
    Outcome negative;
    // A negative position still yields a tag but adds no entry and never calls back.
    double negativeTag = send(manager, -1, negative);
    EXPECT_EQ(manager.requestQueue().count(negativeTag), 0u);
    EXPECT_FALSE(negative.done());

    // A cancelled request fails with the cancellation code and leaves the queue. It asks for
    // an answer the server holds back, so the cancel always comes first.
    auto stall = std::make_shared<CodeQueryRequestDTO>();
    stall->code = "99999999999999999902";
    stall->format = "1";
    stall->type = "2";
    Outcome cancelled;
    double cancelTag = send(manager, NetAdapterDrugInfo, cancelled, stall);
    EXPECT_TRUE(manager.cancelAsyncRequestByTag(cancelTag));
    ASSERT_TRUE(testing_support::runUntil([&] { return cancelled.done(); }));
    ASSERT_EQ(cancelled.failed, 1);
    EXPECT_EQ(cancelled.failure->resultCode, "-999");
    // The queue may let go after the callback has run, so this waits rather than checking at once.
    EXPECT_TRUE(testing_support::runUntil([&] { return manager.requestQueue().empty(); }));

    // An arbitrary tag with no queue entry is refused.
    EXPECT_FALSE(manager.cancelAsyncRequestByTag(12345.0));
}

TEST(RequestQueue, TagsStayUniqueWhileQueued) {
    DataManager& manager = DataManager::sharedManager();
    DataManager::RequestQueue queue;
    double first = manager.generateRequestTag();
    // Installing a queue that holds first forces the next tag to differ from it. The manager is
    // shared, hence the reset to an empty queue afterwards.
    queue[first] = nullptr;
    manager.setRequestQueue(queue);
    EXPECT_NE(manager.generateRequestTag(), first);
    manager.setRequestQueue({});
}
