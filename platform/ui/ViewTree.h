#pragma once
// Finding views the way a user sees them, and dumping a tree, for the driver and tests.
// A view is visible when it and every ancestor are not hidden, their alphas multiply to more than
// 0.01, and some of it lies inside the root's bounds and inside every clipping ancestor.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

// The visible part of the view in root (window) coordinates; empty when it is not visible.
Rect visibleRectInWindow(const View& view);
bool isEffectivelyVisible(const View& view);

// Lays out root first. The front-most (last drawn) visible view whose accessibleText() equals
// text, or null.
std::shared_ptr<View> findViewWithText(View& root, const std::string& text);
// Every visible view showing the text, back to front.
std::vector<std::shared_ptr<View>> findViewsWithText(View& root, const std::string& text);
// The texts of all visible views, back to front (for failure messages).
std::vector<std::string> visibleTexts(View& root);

// {"class", "frame": [x, y, w, h] in root points, "hidden", "text" (when not empty), "alpha"
// (when < 1), "tag" (when not 0), "selected"/"enabled"/"highlighted" (controls),
// "children": [...]}. Lays out root first.
nlohmann::json dumpViewTree(View& root);

}  // namespace plat
