#include "records/ALCollectionViewCell.h"

#include "net/ALLittleDataDTO.h"
#include "platform/core/Color.h"
#include "platform/graphics/TextMeasurer.h"
#include "records/RecordMarkButton.h"
#include "widgets/Palette.h"

namespace {

const plat::Font kTitleFont = plat::Font::boldSystemFont(16);

}  // namespace

ALCollectionViewCell::ALCollectionViewCell(plat::TableViewCellStyle style,
                                           const std::string& reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier) {
    setBackgroundColor(plat::Color::white());
    auto background = std::make_shared<plat::View>(frame());
    background->setBackgroundColor(plat::Color::white());
    setBackgroundView(background);
    userNameLabel = std::make_shared<RUILabel>(plat::Rect(), "", kTitleFont, palette::bodyText);
    selectImageView = record_mark::makeMarkButton();
    contentView().addSubview(userNameLabel);
    contentView().addSubview(selectImageView);
}

void ALCollectionViewCell::setCellDto(std::shared_ptr<ALLittleDataDTO> cellDto) {
    cellDto_ = std::move(cellDto);
    updateUI();
}

void ALCollectionViewCell::setIsEditting(bool isEditting) {
    isEditting_ = isEditting;
    selectImageView->setHidden(!isEditting);
    setNeedsLayout();
}

void ALCollectionViewCell::updateUI() {
    const std::string title = cellDto_ ? cellDto_->title.value_or("") : "";
    userNameLabel->setText(title);
    userNameLabel->setSize(plat::TextMeasurer::singleLineSize(title, kTitleFont));
    setNeedsLayout();
}

void ALCollectionViewCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    const double x0 = isEditting_ ? 54 : 12;
    // As wide as the whole cell (a long title runs under the accessory rather than wrapping).
    const double h = userNameLabel->height();
    userNameLabel->setFrame(plat::Rect(x0, (cellHeight() - h) / 2, width(), h));
    selectImageView->setHidden(!isEditting_);
    selectImageView->setSelected(cellDto_ && cellDto_->isSelected && *cellDto_->isSelected == "1");
}
