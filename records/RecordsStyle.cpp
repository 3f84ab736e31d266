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

std::shared_ptr<plat::TableView> makeTable(const plat::Rect& frame) {
    auto table = std::make_shared<plat::TableView>(frame, plat::TableViewStyle::Plain);
    table->setBackgroundColor(plat::Color::clear());
    table->setAutoresizingMask(plat::Autoresizing::FlexibleSize);
    return table;
}

}  // namespace records_style
