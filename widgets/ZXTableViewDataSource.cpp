#include "widgets/ZXTableViewDataSource.h"

using plat::IndexPath;
using plat::TableView;

ZXTableViewDataSource::ZXTableViewDataSource() = default;

ZXTableViewDataSource::ZXTableViewDataSource(std::shared_ptr<TableView> tableView,
                                             ZXTableItemData itemData)
    : tableView_(std::move(tableView)) {
    if (tableView_) {
        tableView_->setDelegate(this);
        tableView_->setDataSource(this);
    }
    canEditRow_ = true;
    itemData_ = std::move(itemData);
    if (itemData_.gridData) gridData_ = *itemData_.gridData;
    if (itemData_.sectionData) sections_ = *itemData_.sectionData;
}

ZXTableViewDataSource::~ZXTableViewDataSource() {
    // The table only points at this object; it must not ask a data source that is gone.
    if (tableView_) {
        if (tableView_->dataSource() == this) tableView_->setDataSource(nullptr);
        if (tableView_->delegate() == this) tableView_->setDelegate(nullptr);
    }
}

// The screens always hand over at least one row list per section; should one be missing, or
// shorter than the table believes, the row simply is not there: the grid is never read past its
// end.
const ZXRowItem* ZXTableViewDataSource::itemAt(const IndexPath& p) const {
    if (p.section < 0 || p.section >= std::int64_t(gridData_.size())) return nullptr;
    const auto& rows = gridData_[std::size_t(p.section)];
    if (!rows || p.row < 0 || p.row >= std::int64_t(rows->size())) return nullptr;
    return &(*rows)[std::size_t(p.row)];
}

ZXSectionDictionary ZXTableViewDataSource::sectionAt(std::int64_t section) const {
    if (section < 0 || section >= std::int64_t(sections_.size())) return nullptr;
    return sections_[std::size_t(section)];
}

std::int64_t ZXTableViewDataSource::numberOfSections(TableView&) {
    return std::int64_t(sections_.size());
}

std::int64_t ZXTableViewDataSource::numberOfRows(TableView&, std::int64_t section) {
    if (section < 0 || section >= std::int64_t(gridData_.size())) return 0;
    const auto& rows = gridData_[std::size_t(section)];
    return rows ? std::int64_t(rows->size()) : 0;
}

std::shared_ptr<plat::TableViewCell> ZXTableViewDataSource::cellForRow(TableView& table,
                                                                       const IndexPath& p) {
    const ZXRowItem* item = itemAt(p);
    if (cellBlock_ && item) return cellBlock_(*item, sectionAt(p.section), table);
    auto cell = table.dequeueReusableCell(kDefaultCellIdentifier);
    if (!cell) {
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default,
                                                     kDefaultCellIdentifier);
        cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    }
    return cell;
}

bool ZXTableViewDataSource::canEditRow(TableView&, const IndexPath&) {
    return canEditRow_;
}

void ZXTableViewDataSource::commitEditingStyle(TableView&, plat::TableViewCellEditingStyle style,
                                               const IndexPath& p) {
    if (style != plat::TableViewCellEditingStyle::Delete) return;
    // The screen deletes the record and reloads; the row stays until it does.
    const ZXRowItem* item = itemAt(p);
    if (itemDeleteBlock_ && item) {
        const ZXRowItem keep = *item;  // the callback may replace the grid
        itemDeleteBlock_(keep);
    }
}

double ZXTableViewDataSource::heightForRow(TableView&, const IndexPath&) {
    return cellHeightBlock_ ? cellHeightBlock_() : kDefaultRowHeight;
}

double ZXTableViewDataSource::heightForHeader(TableView& table, std::int64_t section) {
    if (!headerBlock_) return 0;
    auto view = headerBlock_(sectionAt(section), table);
    return view ? view->height() : 0;
}

std::shared_ptr<plat::View> ZXTableViewDataSource::viewForHeader(TableView& table,
                                                                 std::int64_t section) {
    if (!headerBlock_) return nullptr;
    return headerBlock_(sectionAt(section), table);
}

double ZXTableViewDataSource::heightForFooter(TableView&, std::int64_t) {
    return kFooterHeight;
}

std::shared_ptr<plat::View> ZXTableViewDataSource::viewForFooter(TableView& table, std::int64_t) {
    return std::make_shared<plat::View>(plat::Rect(0, 0, table.bounds().width(), kFooterHeight));
}

void ZXTableViewDataSource::didSelectRow(TableView&, const IndexPath& p) {
    // The row stays selected: the screens decide what a tap leaves behind.
    const ZXRowItem* item = itemAt(p);
    if (itemSelectedBlock_ && item) {
        const ZXRowItem keep = *item;
        itemSelectedBlock_(keep);
    }
}

plat::TableViewCellEditingStyle ZXTableViewDataSource::editingStyle(TableView&, const IndexPath&) {
    return plat::TableViewCellEditingStyle::Delete;
}

std::string ZXTableViewDataSource::titleForDeleteConfirmationButton(TableView&, const IndexPath&) {
    return kDeleteButtonTitle;
}
