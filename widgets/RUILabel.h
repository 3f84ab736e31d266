#pragma once
// A label that takes the size of its one-line text: whatever frame it is made with, it ends at
// the origin (0, 0) with exactly the text's size in the font. Callers place it afterwards.
#include <string>

#include "platform/core/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

class RUILabel : public plat::Label {
  public:
    RUILabel(const plat::Rect& frame, const std::string& str, const plat::Font& font,
             const plat::Color& color);
};
