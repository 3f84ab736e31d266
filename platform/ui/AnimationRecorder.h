#pragma once
// Internal: how view setters tell the running animations closure what they change.
#include "platform/ui/Animation.h"

namespace plat::animation::detail {

// True while an animations closure runs (and recording is on).
bool recording();
void recordFrame(View* view, const Rect& from, const Rect& to);
void recordAlpha(View* view, double from, double to);
void recordColor(View* view, const Color& from, const Color& to);

}  // namespace plat::animation::detail
