/*
 * Builds plain views for row backgrounds and section footers; each call makes a new view, so no
 * view is shared between rows or sections.
 */
#include "records/RecordsStyle.h"

namespace records_style {

std::shared_ptr<plat::View> whiteBackground() {
    auto v = std::make_shared<plat::View>();
    v->setBackgroundColor(plat::Color::white());
    return v;
}

std::shared_ptr<plat::View> emptyFooter() {
    auto v = std::make_shared<plat::View>();
    v->setBackgroundColor(plat::Color::clear());
    return v;
}

}  // namespace records_style
