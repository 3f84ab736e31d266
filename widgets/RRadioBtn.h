#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// A radio row: an icon (an RImageBtn that follows the row's selection) and a white name.
// The item holds "btnImage", "selectedImage" and "name".
#include <memory>
#include <nlohmann/json.hpp>

#include "widgets/RImageBtn.h"

class RRadioBtn : public plat::Button {
  public:
    explicit RRadioBtn(const plat::Rect& frame);
    static std::shared_ptr<RRadioBtn> initWithFrame(const plat::Rect& frame,
                                                    const nlohmann::json& itemData);

    // Selects the row, then its icon.
    void setSelected(bool selected) override;

    const nlohmann::json& itemData() const { return itemData_; }
    void setItemData(nlohmann::json data) { itemData_ = std::move(data); }
    const std::shared_ptr<RImageBtn>& imageBtn() const { return imageBtn_; }
    void setImageBtn(std::shared_ptr<RImageBtn> b) { imageBtn_ = std::move(b); }
    const std::shared_ptr<plat::Label>& nameLabel() const { return nameLabel_; }

  private:
    nlohmann::json itemData_;
    std::shared_ptr<RImageBtn> imageBtn_;
    std::shared_ptr<plat::Label> nameLabel_;
};
