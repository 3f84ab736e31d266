#pragma once
// The map view's location side: with showsUserLocation on it follows the position source and
// tells its delegate of each position or heading update, or that locating failed (permission
// refused). Turning it on asks for permission when none has been decided. Main thread only;
// delegate calls arrive on the main run loop.
#include <memory>
#include <optional>
#include <string>

#include "platform/services/LocationSource.h"

namespace plat {

class MapView;

struct UserLocation {
    std::optional<Coordinate> location;  // none until the first fix
    std::optional<double> heading;
};

class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;
    // updatingLocation: true for a new position, false for a heading change.
    virtual void mapViewDidUpdateUserLocation(MapView& /*mapView*/,
                                              const UserLocation& /*userLocation*/,
                                              bool /*updatingLocation*/) {}
    virtual void mapViewDidFailToLocateUser(MapView& /*mapView*/, const std::string& /*error*/) {}
};

class MapView {
  public:
    MapView();
    ~MapView();
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    // The delegate is not owned; clear it (or drop the view) before it goes.
    void setDelegate(MapViewDelegate* delegate) { delegate_ = delegate; }
    MapViewDelegate* delegate() const { return delegate_; }

    void setShowsUserLocation(bool shows);
    bool showsUserLocation() const { return listener_ != 0; }
    const UserLocation& userLocation() const { return userLocation_; }

    // The map services key given at launch.
    static std::string apiKey();

  private:
    void handle(const LocationSource::Update& update);

    MapViewDelegate* delegate_ = nullptr;
    LocationSource::ListenerId listener_ = 0;
    UserLocation userLocation_;
    // Checked by posted work, so nothing reaches a view that has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
