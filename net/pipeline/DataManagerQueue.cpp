/*
 * Runs asynchronous requests for the data manager. Each request gets a tag that is unique among
 * pending requests. A helper holding the request's callbacks is kept in requestQueue_ under that
 * tag until the HTTP client's end callback erases it. While the helper is in the queue, a caller
 * can use the tag to cancel the helper's task.
 */
#include <cmath>

#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "net/pipeline/NetRequestHelper.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

double DataManager::generateRequestTag() const {
    // Two requests in the same clock reading would otherwise share a tag and the second would
    // drop the first's holder from the queue.
    double tag = plat::Clock::now();
    while (requestQueue_.count(tag)) tag = std::nextafter(tag, tag + 1);
    return tag;
}

double DataManager::asyncRequestByType(std::int32_t type, std::shared_ptr<RequestDTO> object,
                                       SuccessBlock success, FailureBlock failure) {
    const double tag = generateRequestTag();
    auto helper = std::make_shared<NetRequestHelper>(tag, std::move(success), std::move(failure));
    // The helper is stored before the request is handed to the client, so the end callback's erase
    // of this tag always finds an entry to remove.
    requestQueue_[tag] = helper;
    httpClient_->requestByType(type, std::move(object), helper,
                               [this, tag](bool) { requestQueue_.erase(tag); });
    return tag;
}

bool DataManager::cancelAsyncRequestByTag(double tag) {
    auto it = requestQueue_.find(tag);
    // A tag that is unknown, or already erased because its request ended, gives false and cancels
    // nothing.
    if (it == requestQueue_.end() || !it->second) return false;
    httpClient_->cancelTask(it->second->task());
    return true;
}

void DataManager::preloadInfoWhenLogin() {
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Default).async([] {});
}
