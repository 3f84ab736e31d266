// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "records/ALHomeLittleCell.h"

#include "net/ALLittleDataDTO.h"
#include "platform/core/Color.h"
#include "platform/graphics/TextMeasurer.h"
#include "records/RecordsStyle.h"
#include "style/Palette.h"

namespace {

const plat::Font kTitleFont = plat::Font::boldSystemFont(16);

}  // namespace

ALHomeLittleCell::ALHomeLittleCell(plat::TableViewCellStyle style,
                                   const std::string& reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier) {
    setBackgroundColor(plat::Color::white());
    setBackgroundView(records_style::whiteBackground());
    // The label starts with an empty frame; updateUI gives it its size.
    userNameLabel = std::make_shared<RUILabel>(plat::Rect(), "", kTitleFont, palette::bodyText);
    contentView().addSubview(userNameLabel);
}

void ALHomeLittleCell::setCellDto(std::shared_ptr<ALLittleDataDTO> cellDto) {
    // The labels update as soon as the DTO is set, so a reused cell shows its new row at once.
    cellDto_ = std::move(cellDto);
    updateUI();
}

void ALHomeLittleCell::updateUI() {
    // A null DTO and a missing title both give an empty title, which is measured like any other
    // text.
    const std::string title = cellDto_ ? cellDto_->title.value_or("") : "";
    userNameLabel->setText(title);
    userNameLabel->setSize(plat::TextMeasurer::singleLineSize(title, kTitleFont));
    setNeedsLayout();
}

void ALHomeLittleCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    const double h = userNameLabel->height();
    // Centred vertically in the 40-point row at x 12, keeping the measured height but taking the
    // whole cell's width: a 19-point label sits at y 10.5.
    userNameLabel->setFrame(plat::Rect(12, (cellHeight() - h) / 2, width(), h));
}
