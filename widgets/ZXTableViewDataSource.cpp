/*
 * Answers the table's data-source and delegate questions from two row stores: per-section row
 * providers, asked first, and gridData_, a vector of shared row lists, with section dictionaries
 * taken from sections_. Every question about a row goes through itemAt, which checks the path
 * against whichever store serves that section, so item callbacks only ever run with an existing
 * row. The section count comes from sections_ alone, while row counts come from the provider or
 * the grid, so a section with a dictionary but no row list shows zero rows. Missing callbacks fall
 * back to a blank cell, fixed heights and a thin empty footer.
 */
#include "widgets/ZXTableViewDataSource.h"

using plat::IndexPath;
using plat::TableView;

ZXTableViewDataSource::ZXTableViewDataSource() = default;

ZXTableViewDataSource::ZXTableViewDataSource(std::shared_ptr<TableView> tableView,
                                             ZXTableItemData itemData)
    : tableView_(std::move(tableView)) {
    // The table is wired up before gridData_ and sections_ are filled, so any question the table
    // asks from inside these setters sees zero sections.
    if (tableView_) {
        tableView_->setDelegate(this);
        tableView_->setDataSource(this);
    }
    // Unlike the default constructor, which leaves rows not editable.
    canEditRow_ = true;
    itemData_ = std::move(itemData);
    // Copies only the outer vector of shared pointers, so each row list stays shared with
    // itemData_ and with the caller.
    if (itemData_.gridData) gridData_ = *itemData_.gridData;
    if (itemData_.sectionData) sections_ = *itemData_.sectionData;
}

ZXTableViewDataSource::~ZXTableViewDataSource() {
    // The table only points at this object; it must not ask a data source that is gone.
    if (tableView_) {
        // Each link is cleared only if it still points here, so a table already handed to another
        // source keeps that source.
        if (tableView_->dataSource() == this) tableView_->setDataSource(nullptr);
        if (tableView_->delegate() == this) tableView_->setDelegate(nullptr);
    }
}

// The screens always hand over at least one row list per section; should one be missing, or
// shorter than the table believes, the row simply is not there: the grid is never read past its
// end.
std::optional<ZXRowItem> ZXTableViewDataSource::itemAt(const IndexPath& p) const {
    // Needed for the grid path: row -1 passes the check against rows->size() because it compares
    // as signed, and would then be cast to a huge index.
    if (p.row < 0) return std::nullopt;
    // A non-null provider overrides the section's grid row list, even when that list exists.
    if (const ZXRowProvider* provider = providerAt(p.section)) {
        if (std::size_t(p.row) >= provider->rowCount()) return std::nullopt;
        return provider->rowItem(std::size_t(p.row));
    }
    if (p.section < 0 || p.section >= std::int64_t(gridData_.size())) return std::nullopt;
    const auto& rows = gridData_[std::size_t(p.section)];
    // A null row list reads as an empty section.
    if (!rows || p.row >= std::int64_t(rows->size())) return std::nullopt;
    return (*rows)[std::size_t(p.row)];
}

const ZXRowProvider* ZXTableViewDataSource::providerAt(std::int64_t section) const {
    if (section < 0 || section >= std::int64_t(rowProviders_.size())) return nullptr;
    // A null element also yields null, which sends the section back to gridData_.
    return rowProviders_[std::size_t(section)].get();
}

ZXSectionDictionary ZXTableViewDataSource::sectionAt(std::int64_t section) const {
    if (section < 0 || section >= std::int64_t(sections_.size())) return nullptr;
    return sections_[std::size_t(section)];
}

std::int64_t ZXTableViewDataSource::numberOfSections(TableView&) {
    return std::int64_t(sections_.size());
}

std::int64_t ZXTableViewDataSource::numberOfRows(TableView&, std::int64_t section) {
    if (const ZXRowProvider* provider = providerAt(section)) {
        return std::int64_t(provider->rowCount());
    }
    // For example, with 3 section dictionaries but only 2 row lists, section 2 reports 0 rows.
    if (section < 0 || section >= std::int64_t(gridData_.size())) return 0;
    const auto& rows = gridData_[std::size_t(section)];
    return rows ? std::int64_t(rows->size()) : 0;
}

std::shared_ptr<plat::TableViewCell> ZXTableViewDataSource::cellForRow(TableView& table,
                                                                       const IndexPath& p) {
    const auto item = itemAt(p);
    // The cell block runs only for an existing row. Otherwise a plain default cell is reused or
    // made, and its selection style is set only when it is first made.
    if (cellBlock_ && item) return cellBlock_(*item, sectionAt(p.section), table);
    auto cell = table.dequeueReusableCell(kDefaultCellIdentifier);
    if (!cell) {
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default,
                                                     kDefaultCellIdentifier);
        cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    }
    return cell;
}

bool ZXTableViewDataSource::canEditRow(TableView&, const IndexPath& p) {
    if (!canEditRow_) return false;
    // With no per-item test, every row is editable once the flag allows it. With a test, a missing
    // row is never editable.
    if (!canEditItemBlock_) return true;
    const auto item = itemAt(p);
    return item && canEditItemBlock_(*item);
}

void ZXTableViewDataSource::commitEditingStyle(TableView&, plat::TableViewCellEditingStyle style,
                                               const IndexPath& p) {
    if (style != plat::TableViewCellEditingStyle::Delete) return;
    // The screen deletes the record and reloads; the row stays until it does.
    const auto item = itemAt(p);  // a copy: the callback may replace the grid
    if (itemDeleteBlock_ && item) itemDeleteBlock_(*item);
}

double ZXTableViewDataSource::heightForRow(TableView&, const IndexPath& p) {
    // Height precedence is the per-item block, then the shared cell-height block, then 88. A
    // missing row skips the per-item block.
    if (itemHeightBlock_) {
        if (const auto item = itemAt(p)) return itemHeightBlock_(*item);
    }
    return cellHeightBlock_ ? cellHeightBlock_() : kDefaultRowHeight;
}

double ZXTableViewDataSource::heightForHeader(TableView& table, std::int64_t section) {
    if (!headerBlock_) return 0;
    // The header view is built here only to read its height, and built again in viewForHeader, so
    // the block must give the same height on both calls.
    auto view = headerBlock_(sectionAt(section), table);
    return view ? view->height() : 0;
}

std::shared_ptr<plat::View> ZXTableViewDataSource::viewForHeader(TableView& table,
                                                                 std::int64_t section) {
    if (!headerBlock_) return nullptr;
    return headerBlock_(sectionAt(section), table);
}

double ZXTableViewDataSource::heightForFooter(TableView&, std::int64_t) {
    // Returns 0.01 unless setFooterBlock was called, which sets the height and the block together.
    return footerHeight_;
}

std::shared_ptr<plat::View> ZXTableViewDataSource::viewForFooter(TableView& table,
                                                                 std::int64_t section) {
    if (footerBlock_) return footerBlock_(sectionAt(section), table);
    // Without a footer block, this blank view matches the table's width and the 0.01 height that
    // heightForFooter then reports.
    return std::make_shared<plat::View>(plat::Rect(0, 0, table.bounds().width(), kFooterHeight));
}

void ZXTableViewDataSource::didSelectRow(TableView&, const IndexPath& p) {
    // The row stays selected: the screens decide what a tap leaves behind.
    const auto item = itemAt(p);
    if (itemSelectedBlock_ && item) itemSelectedBlock_(*item);
}

plat::TableViewCellEditingStyle ZXTableViewDataSource::editingStyle(TableView&, const IndexPath&) {
    // Every row gets the delete style; canEditRow alone decides which rows can be edited.
    return plat::TableViewCellEditingStyle::Delete;
}

std::string ZXTableViewDataSource::titleForDeleteConfirmationButton(TableView&, const IndexPath&) {
    return kDeleteButtonTitle;
}
