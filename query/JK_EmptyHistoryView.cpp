/*
 * Builds the picture and the two labels once, at construction, and places them again on each
 * layout pass, so the block stays centred in whatever frame the view is given.
 */
#include "query/JK_EmptyHistoryView.h"

#include <string>

#include "platform/core/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "style/Palette.h"

JK_EmptyHistoryView::JK_EmptyHistoryView(const plat::Rect& frame) : plat::View(frame) {
    initContentView();
}

void JK_EmptyHistoryView::initContentView() {
    imageView = std::make_shared<plat::ImageView>(plat::Image::named("nomessage"));
    addSubview(imageView);

    titleLabel = std::make_shared<plat::Label>();
    titleLabel->setFont(plat::Font::systemFont(16));
    titleLabel->setTextAlignment(plat::TextAlignment::Center);
    titleLabel->setTextColor(palette::secondaryText);
    titleLabel->setText(kTitle);
    addSubview(titleLabel);

    infoLabel = std::make_shared<plat::Label>();
    infoLabel->setFont(plat::Font::systemFont(14));
    infoLabel->setTextAlignment(plat::TextAlignment::Left);
    infoLabel->setTextColor(palette::secondaryText);
    infoLabel->setNumberOfLines(3);
    infoLabel->setLineBreakMode(plat::LineBreakMode::WordWrap);
    infoLabel->setText(std::string(kInfoLine1) + "\n" + kInfoLine2 + "\n" + kInfoLine3);
    addSubview(infoLabel);
}

void JK_EmptyHistoryView::layoutSubviews() {
    plat::View::layoutSubviews();
    const double W = width(), H = height();
    // The picture is centred on a block height of 108. For example, in a view 400 high its top is
    // at (400 - 108) / 2 = 146, and the title sits 12 below it.
    imageView->setFrame(plat::Rect((W - 30) / 2, (H - 30 - 60 - 12 - 6) / 2, 30, 30));
    titleLabel->setFrame(plat::Rect(0, imageView->bottom() + 12, W, 20));
    // The hint's width is the single-line width of its second line. That makes the left-aligned
    // lines a block that is centred as a whole.
    const double w =
        plat::TextMeasurer::singleLineSize(kInfoLine2, plat::Font::systemFont(14)).width;
    infoLabel->setFrame(plat::Rect((W - w) / 2, titleLabel->bottom(), w, 60));
}
