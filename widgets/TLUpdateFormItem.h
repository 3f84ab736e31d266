#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The editable sister of TLFormItem: the key in a fixed 80-point column, the value in a text
// field. Item data: {"LABEL_NAME", "LABEL_VALUE", "PLACE_HOLDER"}.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

class TLUpdateFormItem : public plat::View {
  public:
    static constexpr double kMinimumValueWidth = 40;

    TLUpdateFormItem(const plat::Rect& frame, nlohmann::json itemData);

    // The current text of the value field.
    std::string updateValue() const;

    const std::shared_ptr<plat::TextField>& valueTextField() const { return valueTextField_; }
    const nlohmann::json& itemData() const { return itemData_; }
    void setItemData(nlohmann::json d) { itemData_ = std::move(d); }
    plat::Rect itemFrame() const { return itemFrame_; }
    void setItemFrame(const plat::Rect& r) { itemFrame_ = r; }
    const std::shared_ptr<plat::View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<plat::View> v) { rightView_ = std::move(v); }

  private:
    std::shared_ptr<plat::TextField> valueTextField_;
    nlohmann::json itemData_;
    plat::Rect itemFrame_;
    std::shared_ptr<plat::View> rightView_;
};
