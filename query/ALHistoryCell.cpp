/*
 * Fills and places the three labels of a history row. setCellDto stores the record, and updateUI
 * runs fill on each label to set its text and its measured one-line size. setNeedsLayout then lets
 * layoutSubviews place the labels by those sizes, so size comes only from the text and position
 * only from layout.
 */
#include "query/ALHistoryCell.h"

#include "net/ALDrugInfoDTO.h"
#include "platform/core/Color.h"
#include "platform/graphics/TextMeasurer.h"
#include "style/Palette.h"

namespace {

// The same font draws the row labels and measures them in fill, so a label's measured size fits
// its text.
const plat::Font kRowFont = plat::Font::systemFont(14);

// The label shows the text on one line at exactly the text's size; an empty text leaves an
// empty label without width, so the other labels keep their places.
void fill(plat::Label& label, const std::optional<std::string>& text) {
    const std::string value = text.value_or("");
    label.setText(value);
    plat::Size size = plat::TextMeasurer::singleLineSize(value, kRowFont);
    if (value.empty()) size.width = 0;
    label.setSize(size);
}

}  // namespace

ALHistoryCell::ALHistoryCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier) {
    setupViews();
    auto background = std::make_shared<plat::View>(frame());
    background->setBackgroundColor(plat::Color::white());
    setBackgroundView(background);
}

void ALHistoryCell::setupViews() {
    setBackgroundColor(plat::Color::white());
    userNameLabel = std::make_shared<RUILabel>(plat::Rect(), "", kRowFont, palette::bodyText);
    codeLabel = std::make_shared<RUILabel>(plat::Rect(), "", kRowFont, palette::secondaryText);
    timeLabel = std::make_shared<RUILabel>(plat::Rect(), "", kRowFont, palette::secondaryText);
    contentView().addSubview(userNameLabel);
    contentView().addSubview(codeLabel);
    contentView().addSubview(timeLabel);
}

void ALHistoryCell::setCellDto(std::shared_ptr<ALDrugInfoDTO> cellDto) {
    cellDto_ = std::move(cellDto);
    updateUI();
}

void ALHistoryCell::updateUI() {
    // Without a record, every label is emptied and shrunk to zero width.
    const std::optional<std::string> none;
    fill(*userNameLabel, cellDto_ ? cellDto_->prodName : none);
    fill(*codeLabel, cellDto_ ? cellDto_->code : none);
    fill(*timeLabel, cellDto_ ? cellDto_->queryDate : none);
    setNeedsLayout();
}

void ALHistoryCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    userNameLabel->setOrigin(plat::Point(12, 6));
    codeLabel->setOrigin(plat::Point(12, userNameLabel->bottom() + 6));
    const double contentWidth = contentView().width();
    // The day sits flush with the content view's right edge, centred in the 55-point row: a
    // 17-point label gets y = (55 − 17) / 2 = 19.
    timeLabel->setOrigin(
        plat::Point(contentWidth - timeLabel->width(), (cellHeight() - timeLabel->height()) / 2));
}
