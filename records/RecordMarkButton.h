#pragma once
// The mark button of a row in the lists' edit mode: the unselected and selected contact images,
// 30 x 30 at (12, 17.5), letting touches through to the row.
#include <memory>

#include "platform/ui/Button.h"

namespace record_mark {

std::shared_ptr<plat::Button> makeMarkButton();

}  // namespace record_mark
