#pragma once
// The limit keeper of ZXTextField: as the field's delegate it refuses any edit that would make
// the text longer than largeTextLength UTF-16 units (0 or less: no limit). Deletions always
// pass. A refused paste (two or more units) also closes the keyboard and says why in a toast.
#include <cstdint>

#include "platform/ui/TextField.h"

class ZXTextField;

class ZXTextFieldDelegateHelper : public plat::TextFieldDelegate {
  public:
    std::int64_t largeTextLength() const { return largeTextLength_; }
    void setLargeTextLength(std::int64_t n) { largeTextLength_ = n; }
    ZXTextField* textField() const { return textField_; }
    void setTextField(ZXTextField* f) { textField_ = f; }

    bool textFieldShouldChangeCharactersInRange(plat::TextField& textField, plat::TextRange range,
                                                const std::string& replacement) override;

  private:
    std::int64_t largeTextLength_ = 0;
    ZXTextField* textField_ = nullptr;  // the field owns this keeper, not the reverse
};
