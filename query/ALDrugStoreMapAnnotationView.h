#pragma once
// The numbered pin of a pharmacy: the pin picture with the number on it; selected, it turns to
// the highlighted picture, shows a location mark under itself and hops once.
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapViewView.h"

class ALDrugStoreMapAnnotationView : public plat::AnnotationView {
  public:
    static constexpr const char* kNormalImage = "ico_map_2";
    static constexpr const char* kSelectedImage = "ico_map_1";
    static constexpr const char* kPointImage = "dw_dxf";
    static constexpr double kHopHeight = 15;
    static constexpr double kHopSeconds = 0.2;

    ALDrugStoreMapAnnotationView(std::shared_ptr<plat::MapAnnotation> annotation,
                                 const std::string& reuseIdentifier);

    using plat::AnnotationView::setSelected;
    void setSelected(bool selected, bool animated) override;

    // Moves the view's layer from the first point to the second and back once (recorded on the
    // layer; its model position stays).
    void shakeMyLocaitonView(plat::View& view, plat::Point pointX, plat::Point pointY);

    std::shared_ptr<plat::ImageView> backgroundImageView;
    std::shared_ptr<plat::Label> indexLabel;
    std::shared_ptr<plat::ImageView> pointImageView;
    // Kept for callers that name their pictures; the pin itself does not read them.
    std::string imageName;
    std::string imageSelectedName;
};
