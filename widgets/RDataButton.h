#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// A plain button that carries one object for its caller.
#include <any>

#include "platform/ui/Button.h"

class RDataButton : public plat::Button {
  public:
    using plat::Button::Button;

    const std::any& itemData() const { return itemData_; }
    void setItemData(std::any data) { itemData_ = std::move(data); }

  private:
    std::any itemData_;
};
