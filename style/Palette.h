#pragma once
// The app's own colours, shared by its screens and widgets. The platform draws whatever colour
// it is given and keeps no palette of its own; the app's look is decided here and nowhere else.
// Each colour is named for what it is used for, once; a screen or widget uses the name, never
// the numbers. Two names may hold the same numbers when they are different uses (changing one
// must not change the other). Constants only: usable from any thread.
#include "platform/core/Color.h"
#include "platform/ui/WebViewColors.h"

namespace palette {

// Text and the app's main colours.
inline constexpr plat::Color bodyText{95, 100, 110, 1};
inline constexpr plat::Color accent{57, 186, 191, 1};
inline constexpr plat::Color lightBackground{238, 238, 238, 1};
inline constexpr plat::Color secondaryText{170, 170, 170, 1};
// Titles: the bar's title, the scan screen's bar, a settings row's title.
inline constexpr plat::Color titleText{51, 51, 51, 1};

// Messages and marks.
// The sliding message banner's background (a toast at the top of the screen).
inline constexpr plat::Color messageBanner{227, 68, 40, 1};
// The pale-yellow strip of a tip (AssociateTipView).
inline constexpr plat::Color tipBackground{255, 254, 196, 1};
// The red dot on a settings row that has something new.
inline constexpr plat::Color newItemDot{255, 0, 0, 1};
// The drug detail's recall notice: its background, its red heading and the rule under it.
inline constexpr plat::Color recallBackground{247, 229, 229, 1};
inline constexpr plat::Color recallHeading{221, 0, 0, 1};
inline constexpr plat::Color recallRule{242, 183, 183, 1};
// An expiry date that has passed or is near: 30 days or fewer are left.
inline constexpr plat::Color expirySoon{255, 85, 0, 1};

// Controls.
// The delete button of the records lists' delete bar.
inline constexpr plat::Color deleteAction{233, 80, 63, 1};
// A three-colour button's fill while disabled (the standard grey).
inline constexpr plat::Color disabledButton{127.5, 127.5, 127.5, 1};
// A switch's track when on.
inline constexpr plat::Color switchOnTint{251, 149, 0, 1};
// The app's text field: the caret's tint, the border (white level 0.1 at alpha 0.2) and the
// shadow drawn under a bordered field.
inline constexpr plat::Color fieldTint{0, 122, 255, 1};
inline constexpr plat::Color fieldBorder{25.5, 25.5, 25.5, 0.2};
inline constexpr plat::Color fieldShadow{255, 0, 0, 1};

// Screens' own parts.
// The scan screen's aiming line across the frame.
inline constexpr plat::Color scanAimingLine{255, 0, 0, 1};
// The drug detail's information tree: the grey box it sits in and its own background.
inline constexpr plat::Color infoTreeFrame{127.5, 127.5, 127.5, 1};
inline constexpr plat::Color infoTreeBackground{247, 247, 247, 1};

// The app's pages (about, tips, recall notices, charts) in the app's colours.
inline constexpr plat::WebViewColors webPage{bodyText, accent, lightBackground, accent};

}  // namespace palette
