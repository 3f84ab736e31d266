/*
 * Keeps observers in a vector in registration order. A post snapshots the matching observers under
 * the mutex, then calls them with the mutex released. Each block lives in a shared_ptr, so a
 * snapshot keeps a callable alive even if its observer is removed while the post runs. The
 * keyboard helpers write frames as four-number JSON arrays and read them back.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace plat {

nlohmann::json rectToJson(const Rect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

Rect rectFromJson(const nlohmann::json& j) {
    // Anything but an array of exactly four numbers reads as the default Rect. A missing key in
    // frameFor() gives the same result.
    if (!j.is_array() || j.size() != 4) return {};
    for (const auto& v : j)
        if (!v.is_number()) return {};
    return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>(), j[3].get<double>()};
}

nlohmann::json keyboardUserInfo(const Rect& beginFrame, const Rect& endFrame, double duration) {
    return {{kKeyboardFrameBeginUserInfoKey, rectToJson(beginFrame)},
            {kKeyboardFrameEndUserInfoKey, rectToJson(endFrame)},
            {kKeyboardAnimationDurationUserInfoKey, duration}};
}

namespace {
Rect frameFor(const Notification& n, const char* key) {
    if (!n.userInfo.is_object()) return {};
    auto it = n.userInfo.find(key);
    return it == n.userInfo.end() ? Rect() : rectFromJson(*it);
}
}  // namespace

Rect keyboardFrameEnd(const Notification& n) {
    return frameFor(n, kKeyboardFrameEndUserInfoKey);
}
Rect keyboardFrameBegin(const Notification& n) {
    return frameFor(n, kKeyboardFrameBeginUserInfoKey);
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, Block block,
                                                          const void* object, const void* owner) {
    // Token 0 is never issued, because next_ starts at 1, so callers and ObserverToken can use 0
    // to mean no observer.
    if (!block) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const Token t = next_++;
    observers_.push_back({t, name, object, owner, std::make_shared<Block>(std::move(block))});
    return t;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard<std::mutex> lock(mutex_);
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const Observer& o) { return o.token == token; }),
                     observers_.end());
}

void NotificationCenter::removeObservers(const void* owner) {
    // A null owner is ignored, so observers added without an owner cannot be removed in bulk by
    // passing null.
    if (!owner) return;
    std::lock_guard<std::mutex> lock(mutex_);
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const Observer& o) { return o.owner == owner; }),
                     observers_.end());
}

void NotificationCenter::removeObservers(const void* owner, const std::string& name) {
    if (!owner) return;
    std::lock_guard<std::mutex> lock(mutex_);
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(),
                       [&](const Observer& o) { return o.owner == owner && o.name == name; }),
        observers_.end());
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::size_t(std::count_if(observers_.begin(), observers_.end(),
                                     [&](const Observer& o) { return o.name == name; }));
}

void NotificationCenter::post(const Notification& posted) {
    // Observers may read userInfo without checking for null.
    Notification n = posted;
    // A null or non-object userInfo, such as the default argument of the other overload, becomes
    // {}.
    if (!n.userInfo.is_object()) n.userInfo = nlohmann::json::object();
    std::vector<std::pair<Token, std::shared_ptr<Block>>> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A null object on the observer matches every sender; otherwise the sender addresses must
        // be equal.
        for (const auto& o : observers_)
            if (o.name == n.name && (!o.object || o.object == n.object))
                targets.emplace_back(o.token, o.block);
    }
    // Blocks run outside the lock, so a block may add or remove observers, or post again, without
    // deadlocking on the non-recursive mutex. Observers added during this loop are not in the
    // snapshot and so are not called.
    for (auto& target : targets) {
        // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
        const auto token = target.first;
        const auto& block = target.second;
        bool still = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Each target is looked up again just before its call, so an observer removed by an
            // earlier block in this same post is skipped.
            still = std::any_of(observers_.begin(), observers_.end(),
                                [&](const Observer& o) { return o.token == token; });
        }
        if (still && *block) (*block)(n);
    }
}

void NotificationCenter::post(const std::string& name, const void* object,
                              nlohmann::json userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

}  // namespace plat
