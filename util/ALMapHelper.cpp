#include "util/ALMapHelper.h"

ALMapHelper& ALMapHelper::sharedALMapHelper() {
    static ALMapHelper helper;
    return helper;
}

void ALMapHelper::getUserLocationCoordinate(CoordinateBlock block) {
    coordinateBlock_ = std::move(block);
    // The earlier view and client go now; neither reports anything more.
    if (mapView_) mapView_->setDelegate(nullptr);
    if (search_) search_->setDelegate(nullptr);
    mapView_ = std::make_shared<plat::MapView>();
    mapView_->setDelegate(this);
    mapView_->setShowsUserLocation(true);
    search_ = std::make_shared<plat::PlaceSearch>(plat::MapView::apiKey(), this);
}

void ALMapHelper::getUserLocationReGeocode(ReGeocodeBlock block) {
    reGeocodeBlock_ = std::move(block);
    // The helper is the process's one instance, so holding it by pointer is holding it weakly.
    getUserLocationCoordinate([this](double latitude, double longitude) {
        plat::ReGeocodeSearchRequest request;
        request.location = plat::Coordinate{latitude, longitude};
        request.requireExtension = true;
        if (search_) search_->ReGeocodeSearch(request);
    });
}

void ALMapHelper::getUserLocationProvince(ProvinceBlock block) {
    getUserLocationReGeocode([block = std::move(block)](const plat::ReGeocode& result) {
        if (block) block(result.addressComponent.province);
    });
}

void ALMapHelper::mapViewDidUpdateUserLocation(plat::MapView& mapView,
                                               const plat::UserLocation& userLocation,
                                               bool updatingLocation) {
    if (!updatingLocation || !userLocation.location) return;
    // One fix is enough.
    mapView.setShowsUserLocation(false);
    if (coordinateBlock_) {
        auto block = coordinateBlock_;  // a copy: the block may start a new request
        block(userLocation.location->latitude, userLocation.location->longitude);
    }
}

void ALMapHelper::onReGeocodeSearchDone(plat::PlaceSearch& /*search*/,
                                        const plat::ReGeocodeSearchRequest& /*request*/,
                                        const plat::ReGeocodeSearchResponse& response) {
    if (response.regeocode && reGeocodeBlock_) {
        auto block = reGeocodeBlock_;
        block(*response.regeocode);
    }
}
