/*
 * Builds a key/value row from item data at creation. layoutItem measures the key, caps its width
 * at a share of the row, and wraps the value in the width left over. It then records the needed
 * frame in itemFrame and adds the two labels. The short constructor uses black system-14 text for
 * both.
 */
#include "widgets/TLFormItem.h"

#include <algorithm>

#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"
#include "widgets/FormItemText.h"

using namespace plat;

TLFormItem::TLFormItem(const Rect& frame, nlohmann::json itemData)
    : TLFormItem(frame, std::move(itemData), Font::systemFont(14), Font::systemFont(14),
                 Color::black(), Color::black()) {}

TLFormItem::TLFormItem(const Rect& frame, nlohmann::json itemData, const Font& keyFont,
                       const Font& valueFont, const Color& keyColor, const Color& valueColor)
    : View(frame),
      itemData_(std::move(itemData)),
      keyFont_(keyFont),
      keyColor_(keyColor),
      valueFont_(valueFont),
      valueColor_(valueColor) {
    setBackgroundColor(Color::white(0.5));
    layoutItem(frame);
}

void TLFormItem::layoutItem(const Rect& frame) {
    const std::string key = form_item_text::textOf(itemData_, form_item_text::kLabelName);
    const std::string value = form_item_text::textOf(itemData_, form_item_text::kLabelValue);
    // An empty key takes no width, so the value starts at x = 30.
    Size keySize = key.empty() ? Size{} : TextMeasurer::singleLineSize(key, keyFont_);
    // A key longer than its share of the row wraps in a capped column, so the value always keeps
    // the rest of the row and stays on screen.
    const double keyCap = std::max(0.0, (frame.width() - 40) * kMaximumKeyShare);
    // E.g. a 320-point row gives keyCap = (320 - 40) * 0.5 = 140, so a key 180 wide wraps at 140.
    const bool keyWraps = keySize.width > keyCap;
    if (keyWraps) {
        keySize.width = keyCap;
        keySize.height = form_item_text::wrappedHeight(key, keyFont_, keyCap);
    }
    // The value runs from the key's width + 30 to 10 points short of the right edge; with a key of
    // 140 in a 320 row, vw = 320 - 160 - 20 = 140.
    const double vw = std::max(0.0, frame.width() - (keySize.width + 20) - 20);
    const double vh = form_item_text::wrappedHeight(value, valueFont_, vw);
    // The row's height is the taller text plus 10-point top and bottom margins. Only a wrapped key
    // can make the row taller than the value.
    itemFrame_ = Rect(frame.x(), frame.y(), frame.width(),
                      (keyWraps ? std::max(vh, keySize.height) : vh) + 20);

    auto keyLabel = std::make_shared<Label>(Rect(10, 10, keySize.width, keySize.height));
    keyLabel->setFont(keyFont_);
    keyLabel->setText(key);
    keyLabel->setTextColor(keyColor_);
    // With 0 lines, a wrapped key takes as many lines as its measured height allows.
    keyLabel->setNumberOfLines(keyWraps ? 0 : 1);
    if (keyWraps) keyLabel->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(keyLabel);

    auto valueLabel = std::make_shared<Label>(Rect(keySize.width + 30, 10, vw, vh));
    valueLabel->setFont(valueFont_);
    valueLabel->setText(value);
    valueLabel->setTextColor(valueColor_);
    valueLabel->setNumberOfLines(0);
    valueLabel->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(valueLabel);
}
