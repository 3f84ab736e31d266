#pragma once
// The limit keeper of ZXTextView: as the view's delegate it refuses any edit that would make the
// text longer than largeTextLength UTF-16 units (0 or less: no limit). Deletions always pass; a
// refused paste (two or more units) leaves the keyboard open and says why in a toast.
#include <cstdint>

#include "platform/ui/TextView.h"

class ZXTextViewHelper : public plat::TextViewDelegate {
  public:
    std::int64_t largeTextLength() const { return largeTextLength_; }
    void setLargeTextLength(std::int64_t n) { largeTextLength_ = n; }

    bool textViewShouldChangeTextInRange(plat::TextView& textView, plat::TextRange range,
                                         const std::string& replacement) override;

  private:
    std::int64_t largeTextLength_ = 0;
};
