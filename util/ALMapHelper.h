#pragma once
// Turns the user's current position into a province name: one fix from a map view that is
// never shown, then reverse geocoding through the place-search client. Each request replaces
// the previous one (its map view and client go and report nothing more). When no fix comes or
// the geocoding fails, nothing is called. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/services/MapView.h"
#include "platform/services/PlaceSearch.h"

class ALMapHelper : public plat::MapViewDelegate, public plat::PlaceSearchDelegate {
  public:
    using CoordinateBlock = std::function<void(double latitude, double longitude)>;
    using ReGeocodeBlock = std::function<void(const plat::ReGeocode& result)>;
    using ProvinceBlock = std::function<void(const std::string& province)>;

    static ALMapHelper& sharedALMapHelper();

    ALMapHelper() = default;
    ALMapHelper(const ALMapHelper&) = delete;
    ALMapHelper& operator=(const ALMapHelper&) = delete;

    // One position fix, handed to the callback.
    void getUserLocationCoordinate(CoordinateBlock block);
    // One fix, reverse-geocoded with extended results.
    void getUserLocationReGeocode(ReGeocodeBlock block);
    // The province of the current position, on success only.
    void getUserLocationProvince(ProvinceBlock block);

    // Of the current request.
    const std::shared_ptr<plat::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<plat::PlaceSearch>& search() const { return search_; }
    const CoordinateBlock& coordinateBlock() const { return coordinateBlock_; }
    const ReGeocodeBlock& reGeocodeBlock() const { return reGeocodeBlock_; }

    // plat::MapViewDelegate
    void mapViewDidUpdateUserLocation(plat::MapView& mapView,
                                      const plat::UserLocation& userLocation,
                                      bool updatingLocation) override;
    // plat::PlaceSearchDelegate
    void onReGeocodeSearchDone(plat::PlaceSearch& search,
                               const plat::ReGeocodeSearchRequest& request,
                               const plat::ReGeocodeSearchResponse& response) override;

  private:
    std::shared_ptr<plat::MapView> mapView_;
    std::shared_ptr<plat::PlaceSearch> search_;
    CoordinateBlock coordinateBlock_;
    ReGeocodeBlock reGeocodeBlock_;
};
