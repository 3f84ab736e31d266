/*
 * Connects a view to the shared LocationSource while showsUserLocation is on and forwards each
 * update to the delegate. listener_ doubles as the on/off state, with 0 meaning off. alive_ lets
 * posted work detect a view that has gone.
 */
#include "platform/services/MapView.h"

#include "platform/core/RunLoop.h"
#include "platform/services/MapServices.h"

namespace plat {

MapView::MapView() = default;

// The listener is removed, and alive_ dies with the view, so tasks already posted find their weak
// pointer expired.
MapView::~MapView() {
    setShowsUserLocation(false);
}

std::string MapView::apiKey() {
    return MapServices::sharedServices().apiKey();
}

void MapView::setShowsUserLocation(bool shows) {
    // Turning it on twice does not register a second listener.
    if (shows == showsUserLocation()) return;
    auto& source = LocationSource::shared();
    if (!shows) {
        source.removeListener(listener_);
        listener_ = 0;
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    listener_ = source.addListener([this, alive](const LocationSource::Update& update) {
        if (alive.lock()) handle(update);
    });
    // The first report comes from the run loop, never from inside this call.
    LocationSource::Update first;
    // This may decide the permission now. A denial is reported; otherwise a known position is
    // reported at once.
    if (source.requestAuthorization() == LocationAuthorization::Denied) {
        first.kind = LocationSource::Update::Kind::Denied;
    } else if (auto position = source.position()) {
        first.coordinate = *position;
    } else {
        return;  // the fix comes with the next position
    }
    // If the view is turned off and on again before the post runs, listener_ no longer equals id
    // and this stale first report is dropped.
    const auto id = listener_;
    RunLoop::main().post([this, alive, id, first] {
        if (alive.lock() && listener_ == id) handle(first);
    });
}

void MapView::handle(const LocationSource::Update& update) {
    if (!showsUserLocation()) return;
    switch (update.kind) {
        case LocationSource::Update::Kind::Denied:
            if (delegate_)
                delegate_->mapViewDidFailToLocateUser(*this, "location permission refused");
            return;
        case LocationSource::Update::Kind::Heading:
            userLocation_.heading = update.heading;
            if (delegate_) delegate_->mapViewDidUpdateUserLocation(*this, userLocation_, false);
            return;
        case LocationSource::Update::Kind::Position:
            // Positions arriving while permission is denied are ignored.
            if (LocationSource::shared().authorization() == LocationAuthorization::Denied) return;
            userLocation_.location = update.coordinate;
            if (delegate_) delegate_->mapViewDidUpdateUserLocation(*this, userLocation_, true);
            return;
    }
}

}  // namespace plat
