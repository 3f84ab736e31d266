/*
 * Draws one settings row from an ADPersonCenterDTO. The constructor builds the icon, title, info
 * label, switch and red-dot layer once. setCellDto stores the shared row and refreshes every part
 * through updateCell, which then asks for a new layout. layoutSubviews places the parts at fixed
 * positions for a 44-point row, and the switch shows only when the row's type parses to 2.
 */
#include "widgets/AKRedPointCell.h"

#include <algorithm>

#include "platform/graphics/Image.h"
#include "style/Palette.h"
#include "widgets/ZXUIHelper.h"

using plat::Font;
using plat::Rect;
using plat::TextAlignment;

namespace {
// Vertical centring uses this constant, not the cell's actual height.
constexpr double kRowHeight = 44;
}

AKRedPointCell::AKRedPointCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier) {
    iconImageView_ = std::make_shared<plat::ImageView>(Rect());
    contentView().addSubview(iconImageView_);

    titLabel_ = ZXUIHelper::addUILabelWithText("", palette::titleText, TextAlignment::Left,
                                               Font::systemFont(16));
    contentView().addSubview(titLabel_);

    infoLabel_ = ZXUIHelper::addUILabelWithText("", palette::secondaryText, TextAlignment::Right,
                                                Font::systemFont(14));
    contentView().addSubview(infoLabel_);

    switchs_ = std::make_shared<plat::Switch>(Rect());
    switchs_->setOn(true);
    switchs_->setOnTintColor(palette::switchOnTint);
    // Forwards the switch's touch-up-inside to switchsSelectAction, casting the sender back to a
    // Switch.
    switchs_->addTarget(plat::ControlEvent::TouchUpInside, [this](plat::Control& sender) {
        switchsSelectAction(static_cast<plat::Switch&>(sender));
    });
    contentView().addSubview(switchs_);

    redDotLayer_ = plat::Layer::create();
    redDotLayer_->setBackgroundColor(palette::newItemDot);
    redDotLayer_->setCornerRadius(4);
    redDotLayer_->setHidden(false);
    contentView().layer().addSublayer(redDotLayer_);
}

void AKRedPointCell::setCellDto(std::shared_ptr<ADPersonCenterDTO> cellDto) {
    cellDto_ = std::move(cellDto);
    updateCell();
}

void AKRedPointCell::updateCell() {
    // Layers here never animate implicitly, so nothing needs switching off.
    const ADPersonCenterDTO empty;
    // Without a row, a default record stands in. Every text becomes empty, the dot shows because
    // isRedDotHidden defaults to false, and the switch hides because an unset type parses to 0.
    const ADPersonCenterDTO& dto = cellDto_ ? *cellDto_ : empty;
    iconImageView_->setImage(plat::Image::named(dto.icon.value_or("")));
    titLabel_->setText(dto.title.value_or(""));
    infoLabel_->setText(dto.info.value_or(""));
    redDotLayer_->setHidden(dto.isRedDotHidden);
    if (dto.typeValue() == ADPersonCenterDTO::kTypeSwitch) {
        switchs_->setHidden(false);
        switchs_->setOn(dto.isOn, false);
    } else {
        switchs_->setHidden(true);
    }
    setNeedsLayout();
}

void AKRedPointCell::switchsSelectAction(plat::Switch&) {}

void AKRedPointCell::setSwitchSelectState() {}

void AKRedPointCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    const double CW = contentView().width();

    // A 24-point icon at y 10 sits centred in 44 points (10 + 24 + 10).
    iconImageView_->setFrame(Rect(12, 10, 24, 24));

    titLabel_->sizeToFit();
    const double titleW = titLabel_->width(), titleH = titLabel_->height();
    titLabel_->setFrame(Rect(48, (kRowHeight - titleH) / 2, titleW, titleH));
    const double titleRight = titLabel_->right();

    infoLabel_->sizeToFit();
    // A title that leaves no room gives the info no width rather than a negative one.
    const double infoW = std::max(0.0, CW - titleW - 24 - 40);
    const double infoH = infoLabel_->height();
    infoLabel_->setFrame(Rect(titleRight + 12, (kRowHeight - infoH) / 2, infoW, infoH));

    // The dot takes the info label's x, 8×8 at y 18 so it is centred in 44 points; the corner
    // radius of 4 makes it round.
    redDotLayer_->setFrame(Rect(titleRight + 12, 18, 8, 8));

    const plat::Size s = switchs_->size();
    // The switch keeps its own size, its right edge 12 points from the content's right, centred in
    // 44 points.
    switchs_->setFrame(Rect(CW - s.width - 12, (kRowHeight - s.height) / 2, s.width, s.height));
}
