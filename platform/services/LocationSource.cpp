/*
 * Keeps the process-wide position, permission state and listener table behind one mutex, loaded
 * from the settings at construction and again by reset. Setters change state under the lock and
 * call notify only after releasing it, because notify takes the same non-recursive mutex. notify
 * posts one task per listener to the main run loop, and each task looks its listener up again
 * before calling it.
 */
#include "platform/services/LocationSource.h"

#include <cstdio>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace plat {

LocationSource& LocationSource::shared() {
    // Never destroyed: map views held by other process-wide objects unregister from it at exit.
    static LocationSource* source = new LocationSource;
    return *source;
}

LocationSource::LocationSource() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadFromSettingsLocked();
}

// The caller holds mutex_. Authorization goes back to NotDetermined, so the next
// requestAuthorization decides again. Any permission setting other than "denied", an empty or
// missing one included, means allow.
void LocationSource::loadFromSettingsLocked() {
    position_.reset();
    authorization_ = LocationAuthorization::NotDetermined;
    position_ = parsePosition(Settings::shared().value(kPositionSetting));
    answerWhenAsked_ = Settings::shared().value(kPermissionSetting) != "denied";
}

std::optional<Coordinate> LocationSource::parsePosition(const std::string& text) {
    double lat = 0, lon = 0;
    // Example: " 52.5 , 13.4" reads both numbers, while "91,0" fails the range test. A NaN fails
    // every comparison, so it is refused too.
    if (std::sscanf(text.c_str(), " %lf , %lf", &lat, &lon) == 2 && lat >= -90 && lat <= 90 &&
        lon >= -180 && lon <= 180)
        return Coordinate{lat, lon};
    return std::nullopt;
}

std::optional<Coordinate> LocationSource::position() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return position_;
}

void LocationSource::setPosition(double latitude, double longitude) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        position_ = Coordinate{latitude, longitude};
    }
    notify(Update{Update::Kind::Position, Coordinate{latitude, longitude}, 0});
}

void LocationSource::clearPosition() {
    std::lock_guard<std::mutex> lock(mutex_);
    position_.reset();
}

// The heading is not stored; it only reaches listeners.
void LocationSource::setHeading(double degrees) {
    notify(Update{Update::Kind::Heading, {}, degrees});
}

LocationAuthorization LocationSource::authorization() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return authorization_;
}

void LocationSource::setAuthorization(LocationAuthorization authorization) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        authorization_ = authorization;
    }
    // Only a denial is announced; a change to Authorized or NotDetermined is silent.
    if (authorization == LocationAuthorization::Denied) notify(Update{Update::Kind::Denied, {}, 0});
}

void LocationSource::setAnswerWhenAsked(bool allow) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerWhenAsked_ = allow;
}

LocationAuthorization LocationSource::requestAuthorization() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Once decided, the answer stays: later setAnswerWhenAsked calls change nothing until reset or
    // setAuthorization.
    if (authorization_ == LocationAuthorization::NotDetermined) {
        authorization_ =
            answerWhenAsked_ ? LocationAuthorization::Authorized : LocationAuthorization::Denied;
    }
    return authorization_;
}

LocationSource::ListenerId LocationSource::addListener(Listener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids start at 1 and only grow, so 0 is never handed out and a removed id is not reused.
    const ListenerId id = nextId_++;
    listeners_[id] = std::move(listener);
    return id;
}

void LocationSource::removeListener(ListenerId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(id);
}

void LocationSource::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.clear();
    loadFromSettingsLocked();
}

void LocationSource::notify(const Update& update) {
    // Looked up again on the main loop: a listener removed in between hears nothing.
    std::vector<ListenerId> ids;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [id, listener] : listeners_) ids.push_back(id);
    }
    for (ListenerId id : ids) {
        // The listener is copied out and called without the lock, so it may add or remove
        // listeners itself.
        RunLoop::main().post([this, id, update] {
            Listener listener;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = listeners_.find(id);
                if (it == listeners_.end()) return;
                listener = it->second;
            }
            if (listener) listener(update);
        });
    }
}

}  // namespace plat
