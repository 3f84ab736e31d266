// A queue taken apart by one of its own jobs: the job held the last reference to the queue's
// owner (as a session's end-of-task job holds its session).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/core/DispatchQueue.h"

namespace {

// Says from its destructor that the owner it belongs to is gone, queue and all.
struct Gone {
    std::promise<void> done;
    ~Gone() { done.set_value(); }
};

struct Owner {
    Gone gone;  // declared first, so destroyed after the queue
    plat::DispatchQueue queue{"test.owner"};
};

TEST(DispatchQueueTest, JobLettingGoOfTheLastReferenceEndsItsQueueAndTheQueuedWorkStillRuns) {
    auto owner = std::make_shared<Owner>();
    auto destroyed = owner->gone.done.get_future();
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    std::promise<void> laterRan;
    auto later = laterRan.get_future();

    // The job keeps the owner until the test has let go of its own reference.
    owner->queue.async([owner, released] { released.wait(); });
    owner->queue.async([&laterRan] { laterRan.set_value(); });
    owner.reset();
    letGo.set_value();

    EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(later.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
