#include "app/JK_TabBarItem.h"

JK_TabBarItem::JK_TabBarItem() = default;

void JK_TabBarItem::setHighlighted(bool) {}

void JK_TabBarItem::layoutSubviews() {
    const double w = width();
    const plat::EdgeInsets image{5, (w - 30) / 2, 16, (w - 30) / 2};
    const plat::EdgeInsets title{35, -30, 2, 0};
    if (imageEdgeInsets() != image) setImageEdgeInsets(image);
    if (titleEdgeInsets() != title) setTitleEdgeInsets(title);
    plat::Button::layoutSubviews();
    // The button lays image and title out as one row, so a picture narrower than its 30-point
    // box starts at the box's left edge and the title follows it off-centre. A tab shows both
    // centred on the button, one over the other.
    for (plat::View* part :
         {static_cast<plat::View*>(&imageView()), static_cast<plat::View*>(&titleLabel())}) {
        plat::Rect f = part->frame();
        f.origin.x = (w - f.width()) / 2;
        part->setFrame(f);
    }
}
