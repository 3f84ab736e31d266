#pragma once
// A key/value row: the key on one line at the left, the value wrapped over as many lines as it
// needs at the right. It works out the frame it needs (itemFrame) once, at creation; the caller
// applies it. Item data: {"LABEL_NAME": key, "LABEL_VALUE": value}. A key wider than its share
// of the row (kMaximumKeyShare of the room key and value split) wraps in a column of that width,
// so the value keeps the rest of the row inside its right margin; the row is then as tall as the
// taller of the two.
#include <nlohmann/json.hpp>

#include "platform/core/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

class TLFormItem : public plat::View {
  public:
    // The most of the row's text room (its width less the 40 points of margins and gap) that
    // the key column takes.
    static constexpr double kMaximumKeyShare = 0.5;

    TLFormItem(const plat::Rect& frame, nlohmann::json itemData);
    TLFormItem(const plat::Rect& frame, nlohmann::json itemData, const plat::Font& keyFont,
               const plat::Font& valueFont, const plat::Color& keyColor,
               const plat::Color& valueColor);

    const nlohmann::json& itemData() const { return itemData_; }
    void setItemData(nlohmann::json d) { itemData_ = std::move(d); }
    plat::Rect itemFrame() const { return itemFrame_; }
    void setItemFrame(const plat::Rect& r) { itemFrame_ = r; }
    const plat::Font& keyFont() const { return keyFont_; }
    void setKeyFont(const plat::Font& f) { keyFont_ = f; }
    plat::Color keyColor() const { return keyColor_; }
    void setKeyColor(const plat::Color& c) { keyColor_ = c; }
    const plat::Font& valueFont() const { return valueFont_; }
    void setValueFont(const plat::Font& f) { valueFont_ = f; }
    plat::Color valueColor() const { return valueColor_; }
    void setValueColor(const plat::Color& c) { valueColor_ = c; }

  private:
    void layoutItem(const plat::Rect& frame);

    nlohmann::json itemData_;
    plat::Rect itemFrame_;
    plat::Font keyFont_ = plat::Font::systemFont(14);
    plat::Color keyColor_ = plat::Color::black();
    plat::Font valueFont_ = plat::Font::systemFont(14);
    plat::Color valueColor_ = plat::Color::black();
};
