#pragma once
// One pharmacy on the map: a point of the place search's answer and its position in that answer
// (from 0; its pin shows index + 1).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/PlaceSearchTypes.h"
#include "platform/ui/MapViewView.h"

class ALPOIAnnotation : public plat::MapAnnotation {
  public:
    explicit ALPOIAnnotation(std::shared_ptr<plat::PointOfInterest> poi);
    static std::shared_ptr<ALPOIAnnotation> initWithPOI(std::shared_ptr<plat::PointOfInterest> poi);

    const std::shared_ptr<plat::PointOfInterest>& poi() const { return poi_; }
    void setPoi(std::shared_ptr<plat::PointOfInterest> poi) { poi_ = std::move(poi); }
    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t index) { index_ = index; }

    // The point's position, name and address (nothing without a point).
    plat::Coordinate coordinate() const override;
    std::string title() const override;
    std::string subtitle() const override;

  private:
    std::shared_ptr<plat::PointOfInterest> poi_;
    std::int64_t index_ = 0;
};
