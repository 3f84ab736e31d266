/*
 * Returns a new button on each call, hidden and with touches off, whose two state images let a row
 * show its mark simply by setting the button as selected.
 */
#include "records/RecordMarkButton.h"

#include "platform/graphics/Image.h"

namespace record_mark {

std::shared_ptr<plat::Button> makeMarkButton() {
    auto b = std::make_shared<plat::Button>(plat::Rect(12, 17.5, 30, 30));
    b->setImage(plat::Image::named("tl_contact_unselected"), plat::ControlState::Normal);
    b->setImage(plat::Image::named("tl_contact_selected"), plat::ControlState::Selected);
    b->setUserInteractionEnabled(false);
    b->setHidden(true);
    return b;
}

}  // namespace record_mark
