#pragma once
// The app's own colours, shared by its screens and widgets. The platform draws whatever colour
// it is given and keeps no palette of its own; the app's look is decided here and nowhere else.
#include "platform/core/Color.h"
#include "platform/ui/WebViewColors.h"

namespace palette {

inline constexpr plat::Color bodyText{95, 100, 110, 1};
inline constexpr plat::Color accent{57, 186, 191, 1};
inline constexpr plat::Color lightBackground{238, 238, 238, 1};
inline constexpr plat::Color secondaryText{170, 170, 170, 1};

// The app's pages (about, tips, recall notices, charts) in the app's colours.
inline constexpr plat::WebViewColors webPage{bodyText, accent, lightBackground, accent};

}  // namespace palette
