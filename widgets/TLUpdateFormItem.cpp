// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/TLUpdateFormItem.h"

#include <algorithm>

#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"
#include "style/Palette.h"
#include "widgets/FormItemText.h"

using namespace plat;

TLUpdateFormItem::TLUpdateFormItem(const Rect& frame, nlohmann::json itemData)
    : View(frame), itemData_(std::move(itemData)) {
    setBackgroundColor(Color::white(0.5));
    const std::string key = form_item_text::textOf(itemData_, form_item_text::kLabelName);
    const std::string value = form_item_text::textOf(itemData_, form_item_text::kLabelValue);
    const std::string placeholder = form_item_text::textOf(itemData_, form_item_text::kPlaceHolder);
    const Font font = Font::systemFont(14);
    const double kh = TextMeasurer::singleLineSize(key, font).height;
    // As in TLFormItem, a row too narrow for its columns keeps a narrow value column.
    const double vw = std::max(kMinimumValueWidth, frame.width() - 100 - 20);
    const double vh = form_item_text::wrappedHeight(value, font, vw);
    itemFrame_ = Rect(frame.x(), frame.y(), frame.width(), vh + 20);

    auto keyLabel = std::make_shared<Label>(Rect(10, 10, 80, kh));
    keyLabel->setText(key);
    keyLabel->setFont(font);
    keyLabel->setTextColor(palette::bodyText);
    addSubview(keyLabel);

    rightView_ = std::make_shared<View>(Rect(110, 10, vw, vh));
    addSubview(rightView_);
    valueTextField_ = std::make_shared<TextField>(Rect(0, 0, vw, vh));
    valueTextField_->setPlaceholder(placeholder);
    valueTextField_->setText(value);
    valueTextField_->setFont(font);
    valueTextField_->setTextColor(palette::bodyText);
    rightView_->addSubview(valueTextField_);
}

std::string TLUpdateFormItem::updateValue() const {
    return valueTextField_->text();
}
