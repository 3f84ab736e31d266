/*
 * Draws a query-history row on top of RecordMarkCell. The constructor adds three labels and the
 * inherited selectImageView. updateUI sizes each label to the one-line text of the cell's DTO.
 * layoutSubviews then places the labels from textX, so they follow the mark in edit mode. A null
 * DTO empties every label.
 */
#include "records/ALHistoryCellTableViewCell.h"

#include "platform/graphics/TextMeasurer.h"
#include "style/Palette.h"

namespace {

const plat::Font kNameFont = plat::Font::systemFont(16);
const plat::Font kDetailFont = plat::Font::systemFont(14);

// Each label takes the one-line size of its text in its font.
void fill(plat::Label& label, const std::optional<std::string>& text, const plat::Font& font) {
    const std::string value = text.value_or("");
    label.setText(value);
    plat::Size size = plat::TextMeasurer::singleLineSize(value, font);
    // An empty text gets zero width so it takes no room, while its height stays as measured.
    if (value.empty()) size.width = 0;
    label.setSize(size);
}

}  // namespace

ALHistoryCellTableViewCell::ALHistoryCellTableViewCell(plat::TableViewCellStyle style,
                                                       const std::string& reuseIdentifier)
    : RecordMarkCell(style, reuseIdentifier) {
    userNameLabel = std::make_shared<RUILabel>(plat::Rect(), "", kNameFont, palette::bodyText);
    codeLabel = std::make_shared<RUILabel>(plat::Rect(), "", kDetailFont, palette::secondaryText);
    timeLabel = std::make_shared<RUILabel>(plat::Rect(), "", kDetailFont, palette::secondaryText);
    contentView().addSubview(userNameLabel);
    contentView().addSubview(codeLabel);
    contentView().addSubview(timeLabel);
    contentView().addSubview(selectImageView);
}

void ALHistoryCellTableViewCell::updateUI() {
    const std::optional<std::string> none;
    fill(*userNameLabel, cellDto_ ? cellDto_->prodName : none, kNameFont);
    fill(*codeLabel, cellDto_ ? cellDto_->code : none, kDetailFont);
    fill(*timeLabel, cellDto_ ? cellDto_->queryDate : none, kDetailFont);
    // The positions depend on the new sizes (the time label is right-aligned by its own width), so
    // a layout pass is requested.
    setNeedsLayout();
}

void ALHistoryCellTableViewCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    const double x0 = textX();
    userNameLabel->setOrigin(plat::Point(x0, 6));
    // The code sits 12 points under the name's bottom edge, which depends on the size set in
    // updateUI.
    codeLabel->setOrigin(plat::Point(x0, userNameLabel->bottom() + 12));
    // Right-aligned with a 12-point margin and centred in the 65-point row: a label 17 points high
    // sits at y 24.
    timeLabel->setOrigin(plat::Point(contentView().width() - 12 - timeLabel->width(),
                                     (cellHeight() - timeLabel->height()) / 2));
    layoutMark();
}
