#pragma once
// Looks shared by the records screens: row colours, the 12-point section gap, the delete bar.
#include <memory>

#include "platform/core/Color.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace records_style {

inline constexpr plat::Color kDeleteRed = plat::Color::rgb(233, 80, 63);
inline constexpr plat::Color kExpiryOrange = plat::Color::rgb(255, 85, 0);
inline constexpr double kSectionGap = 12;
inline constexpr double kDeleteBarHeight = 50;
inline constexpr double kDeleteButtonWidth = 80;

// A plain white view for a row's background.
std::shared_ptr<plat::View> whiteBackground();
// An empty, transparent footer view (the gap under a section).
std::shared_ptr<plat::View> emptyFooter();

}  // namespace records_style
