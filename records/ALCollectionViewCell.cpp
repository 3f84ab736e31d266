/*
 * Draws a favourites row: the label is sized to its single-line title when the row's data is set,
 * then placed vertically centred when the cell lays out, followed by the mark.
 */
#include "records/ALCollectionViewCell.h"

#include "platform/graphics/TextMeasurer.h"
#include "style/Palette.h"

namespace {

const plat::Font kTitleFont = plat::Font::boldSystemFont(16);

}  // namespace

ALCollectionViewCell::ALCollectionViewCell(plat::TableViewCellStyle style,
                                           const std::string& reuseIdentifier)
    : RecordMarkCell(style, reuseIdentifier) {
    userNameLabel = std::make_shared<RUILabel>(plat::Rect(), "", kTitleFont, palette::bodyText);
    contentView().addSubview(userNameLabel);
    contentView().addSubview(selectImageView);
}

void ALCollectionViewCell::updateUI() {
    // With no data, or data without a title, the label is empty.
    const std::string title = cellDto_ ? cellDto_->title.value_or("") : "";
    userNameLabel->setText(title);
    userNameLabel->setSize(plat::TextMeasurer::singleLineSize(title, kTitleFont));
    setNeedsLayout();
}

void ALCollectionViewCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    // As wide as the whole cell (a long title runs under the accessory rather than wrapping).
    const double h = userNameLabel->height();
    // Centred using the measured height: a title measured 20 high sits at y = (65 − 20) / 2 =
    // 22.5.
    userNameLabel->setFrame(plat::Rect(textX(), (cellHeight() - h) / 2, width(), h));
    layoutMark();
}
