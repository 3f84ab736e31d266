/*
 * Holds the process-wide map services key behind a mutex, so it can be written and read from
 * different threads. setApiKey registers the key with the log before storing it.
 */
#include "platform/services/MapServices.h"

#include "platform/core/Log.h"

namespace plat {

MapServices& MapServices::sharedServices() {
    static MapServices services;
    return services;
}

void MapServices::setApiKey(const std::string& key) {
    log::addSecret(key);
    std::lock_guard<std::mutex> lock(mutex_);
    apiKey_ = key;
}

std::string MapServices::apiKey() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return apiKey_;
}

bool MapServices::hasApiKey() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !apiKey_.empty();
}

}  // namespace plat
