// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "query/ALDrugInfoCell.h"

#include <cstdlib>

#include "net/DrugInfoItemDTO.h"
#include "platform/core/Color.h"
#include "platform/graphics/TextMeasurer.h"
#include "style/Palette.h"

namespace {

const plat::Font kRowFont = plat::Font::boldSystemFont(16);

// "showType" read as an integer: text that is no number reads as 0.
int showType(const DrugInfoItemDTO* item) {
    if (!item || !item->showType) return 0;
    return std::atoi(item->showType->c_str());
}

plat::Size wrappedSize(const std::string& text, double width) {
    plat::TextLayoutOptions options;
    options.font = kRowFont;
    options.maxWidth = width;
    options.numberOfLines = 0;
    options.lineBreak = plat::LineBreakMode::WordWrap;
    return plat::TextMeasurer::sizeOf(text, options);
}

}  // namespace

ALDrugInfoCell::ALDrugInfoCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier) {
    setupViews();
}

bool ALDrugInfoCell::hasChildren(const DrugInfoItemDTO& item) {
    return item.children && item.children->is_array() && !item.children->empty();
}

double ALDrugInfoCell::rowHeight(const DrugInfoItemDTO& item, double treeWidth) {
    if (showType(&item) == 1) return cellHeight();
    return wrappedSize(item.value.value_or(""), treeWidth - 24).height + 24;
}

void ALDrugInfoCell::setupViews() {
    setBackgroundColor(palette::lightBackground);
    userNameLabel = std::make_shared<RUILabel>(plat::Rect(), "", kRowFont, palette::bodyText);
    contentView().addSubview(userNameLabel);
}

void ALDrugInfoCell::setCellDto(std::shared_ptr<DrugInfoItemDTO> cellDto) {
    cellDto_ = std::move(cellDto);
    updateUI();
}

void ALDrugInfoCell::updateUI() {
    std::string text;
    if (cellDto_) {
        const std::string value = cellDto_->value.value_or("");
        if (hasChildren(*cellDto_)) {
            // A heading without a name (the sample heading keeps its text in the value) shows
            // its value, rather than a bare " + ".
            text = " + " + cellDto_->name.value_or(value);
        } else if (cellDto_->name) {
            text = "   " + *cellDto_->name + "：" + value;
        } else {
            text = "   " + value;  // no name: no stray colon in front of the value
        }
    }
    userNameLabel->setText(text);
    userNameLabel->setNumberOfLines(1);
    userNameLabel->setSize(plat::TextMeasurer::singleLineSize(text, kRowFont));
    switch (showType(cellDto_.get())) {
        case 1:
            setBackgroundColor(palette::lightBackground);
            userNameLabel->setTextColor(plat::Color::white());
            break;
        case 2:
            setBackgroundColor(plat::Color::white());
            userNameLabel->setTextColor(palette::bodyText);
            break;
        default:
            break;
    }
    setNeedsLayout();
}

void ALDrugInfoCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    if (showType(cellDto_.get()) != 2) {
        const double h = userNameLabel->height();
        userNameLabel->setFrame(plat::Rect(12, (cellHeight() - h) / 2, width(), h));
        return;
    }
    setBackgroundColor(plat::Color::white());
    userNameLabel->setTextColor(palette::bodyText);
    // A paragraph wraps over as many lines as its value needs.
    userNameLabel->setNumberOfLines(0);
    userNameLabel->setLineBreakMode(plat::LineBreakMode::WordWrap);
    const plat::Size size = wrappedSize(cellDto_->value.value_or(""), contentView().width() - 24);
    userNameLabel->setFrame(plat::Rect(12, 12, size.width, size.height));
}
