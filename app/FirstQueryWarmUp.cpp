#include "app/FirstQueryWarmUp.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "net/ZXCryptUtils.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"

namespace first_query_warm_up {

namespace {

// The segment buttons' backgrounds, the unverified mark, the verified heading and the product
// picture's placeholder.
constexpr const char* kImageNames[] = {"yhj_yq-b1", "yhj_yq-b2", "yhj_yq-a2",          "yhj_yq-a1",
                                       "icon_wjg",  "icon_jg",   "drug_default_image", nullptr};

std::mutex runningMutex;
std::condition_variable runningChanged;
int running = 0;  // guarded by runningMutex

}  // namespace

void waitUntilFinished() {
    std::unique_lock lock(runningMutex);
    runningChanged.wait(lock, [] { return running == 0; });
}

const char* const* imageNames() {
    return kImageNames;
}

void start(std::function<void()> done) {
    {
        std::lock_guard lock(runningMutex);
        ++running;
    }
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Low)
        .async([done = std::move(done)]() mutable {
            // One block through the query's cipher fetches it; the text is thrown away.
            const ZXCryptUtils::Bytes block(16, 0);
            (void)ZXCryptUtils::encryptForScanCodeWithData(block, block, block);
            for (const char* const* name = kImageNames; *name; ++name)
                (void)plat::Image::named(*name);
            if (done) plat::RunLoop::main().post(std::move(done));
            std::lock_guard lock(runningMutex);
            --running;
            runningChanged.notify_all();
        });
}

}  // namespace first_query_warm_up
