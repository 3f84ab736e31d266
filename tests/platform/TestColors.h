#pragma once
// Colours the platform tests draw and compare with. The platform has no palette of its own; these
// are the values the reference images were drawn in, so they stay as they are.
#include "platform/core/Color.h"

namespace test_colors {

inline constexpr plat::Color ink{95, 100, 110, 1};
inline constexpr plat::Color teal{57, 186, 191, 1};
inline constexpr plat::Color pale{238, 238, 238, 1};
inline constexpr plat::Color grey{170, 170, 170, 1};

}  // namespace test_colors
