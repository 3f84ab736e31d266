/*
 * Builds a pharmacy pin sized to its normal picture, with a hidden location mark below the pin and
 * a centred number label on the picture. Selecting swaps in the selected picture, shows the mark
 * and hops the picture once; deselecting restores the normal picture and hides the mark. The
 * base's selection step runs after either branch.
 */
#include "query/ALDrugStoreMapAnnotationView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Layer.h"

ALDrugStoreMapAnnotationView::ALDrugStoreMapAnnotationView(
    std::shared_ptr<plat::MapAnnotation> annotation, const std::string& reuseIdentifier)
    : plat::AnnotationView(std::move(annotation), reuseIdentifier) {
    setBackgroundColor(plat::Color::clear());
    auto pinImage = plat::Image::named(kNormalImage);
    // Without the picture the pin still gets a 30 by 38 frame.
    const plat::Size pinSize = pinImage ? pinImage->size() : plat::Size{30, 38};
    setFrame(plat::Rect(0, 0, pinSize.width, pinSize.height));

    backgroundImageView = std::make_shared<plat::ImageView>(bounds());
    backgroundImageView->setImage(pinImage);
    addSubview(backgroundImageView);

    auto pointImage = plat::Image::named(kPointImage);
    const plat::Size pointSize = pointImage ? pointImage->size() : plat::Size{};
    // The mark's top sits at the pin's bottom edge, outside its bounds; for a 30-wide pin and a
    // 10-wide mark, x = (30 - 10) / 2 = 10.
    pointImageView = std::make_shared<plat::ImageView>(
        plat::Rect((width() - pointSize.width) / 2, height(), pointSize.width, pointSize.height));
    pointImageView->setImage(pointImage);
    pointImageView->setHidden(true);
    addSubview(pointImageView);

    plat::Rect labelFrame = bounds();
    // Raising the label by 18% of the height lifts the number toward the pin's head; for a
    // 38-point pin that is 6.84 points.
    labelFrame.origin.y -= 0.18 * height();
    indexLabel = std::make_shared<plat::Label>(labelFrame);
    indexLabel->setTextAlignment(plat::TextAlignment::Center);
    indexLabel->setFont(plat::Font::systemFont(12));
    indexLabel->setTextColor(plat::Color::white());
    indexLabel->setAdjustsFontSizeToFitWidth(true);
    indexLabel->setBackgroundColor(plat::Color::clear());
    // The number moves with the picture when it hops.
    backgroundImageView->addSubview(indexLabel);
}

void ALDrugStoreMapAnnotationView::setSelected(bool selected, bool animated) {
    if (selected) {
        backgroundImageView->setImage(plat::Image::named(kSelectedImage));
        pointImageView->setHidden(false);
        const plat::Point from = backgroundImageView->layer().position();
        // The hop starts at the picture's current layer position and rises kHopHeight (15) points.
        shakeMyLocaitonView(*backgroundImageView, from, {from.x, from.y - kHopHeight});
    } else {
        backgroundImageView->setImage(plat::Image::named(kNormalImage));
        pointImageView->setHidden(true);
    }
    plat::AnnotationView::setSelected(selected, animated);
}

void ALDrugStoreMapAnnotationView::shakeMyLocaitonView(plat::View& view, plat::Point pointX,
                                                       plat::Point pointY) {
    plat::LayerAnimation hop;
    hop.keyPath = "position";
    hop.fromValue = pointX;
    hop.toValue = pointY;
    hop.timingFunction = "linear";
    hop.autoreverses = true;
    hop.duration = kHopSeconds;
    hop.repeatCount = 1;
    view.layer().addAnimation(hop, "");
}
