/*
 * Wraps a shared place-search point for the map: coordinate, title and subtitle read its location,
 * name and address, and return empty values when no point is held. initWithPOI only makes a shared
 * instance.
 */
#include "query/ALPOIAnnotation.h"

ALPOIAnnotation::ALPOIAnnotation(std::shared_ptr<plat::PointOfInterest> poi)
    : poi_(std::move(poi)) {}

std::shared_ptr<ALPOIAnnotation> ALPOIAnnotation::initWithPOI(
    std::shared_ptr<plat::PointOfInterest> poi) {
    return std::make_shared<ALPOIAnnotation>(std::move(poi));
}

plat::Coordinate ALPOIAnnotation::coordinate() const {
    return poi_ ? poi_->location : plat::Coordinate{};
}

std::string ALPOIAnnotation::title() const {
    return poi_ ? poi_->name : std::string();
}

std::string ALPOIAnnotation::subtitle() const {
    return poi_ ? poi_->address : std::string();
}
