#include "app/JK_TabBarItem.h"

JK_TabBarItem::JK_TabBarItem() = default;

void JK_TabBarItem::setHighlighted(bool) {}

void JK_TabBarItem::layoutSubviews() {
    plat::Button::layoutSubviews();
    const double w = width();
    const plat::EdgeInsets image{5, (w - 30) / 2, 16, (w - 30) / 2};
    const plat::EdgeInsets title{35, -30, 2, 0};
    if (imageEdgeInsets() != image) setImageEdgeInsets(image);
    if (titleEdgeInsets() != title) setTitleEdgeInsets(title);
}
