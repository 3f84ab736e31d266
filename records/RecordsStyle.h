#pragma once
// Looks shared by the records screens: the 12-point section gap, the delete bar's sizes, row
// backgrounds and section footers. Their colours (the delete button's, a near expiry date's) are
// the app's palette (style/Palette.h). Main thread only, as every view.
#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace records_style {

inline constexpr double kSectionGap = 12;
inline constexpr double kDeleteBarHeight = 50;
inline constexpr double kDeleteButtonWidth = 80;

// A plain white view for a row's background.
std::shared_ptr<plat::View> whiteBackground();
// An empty, transparent footer view (the gap under a section).
std::shared_ptr<plat::View> emptyFooter();

}  // namespace records_style
