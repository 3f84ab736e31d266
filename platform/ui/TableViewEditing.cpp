/*
 * Implements the table's edit mode, swipe-to-delete and the touch callbacks its rows make.
 * swipedRow_ holds the one row whose delete button is uncovered. showDeleteConfirmation and
 * hideDeleteConfirmation set and clear it together with the cell's own button. Rows report through
 * cellTouchBegan, cellTapped, cellSwiped, deleteButtonTapped and editingControlTapped, which map
 * the cell to its index path and then ask the data source or tell the delegate.
 */
#include "platform/ui/TableView.h"

// The table's editing half: edit mode, swipe-to-delete and the touches its rows pass up. The
// rows' geometry and layout are in TableView.cpp (its opening map shows how the two meet).

namespace plat {

// ---- Editing -----------------------------------------------------------------------------

void TableView::setEditing(bool editing, bool animated) {
    // This runs before the same-value check, so even a repeated call covers an open delete button.
    hideDeleteConfirmation();
    if (editing == editing_) return;
    editing_ = editing;
    for (auto& [path, cell] : visible_) cell->setEditing(editing, animated);
    setNeedsLayout();
}

bool TableView::rowCanDelete(const IndexPath& path) {
    if (!dataSource_ || !isValidRow(path)) return false;
    if (!dataSource_->canEditRow(*this, path)) return false;
    const auto style =
        delegate_ ? delegate_->editingStyle(*this, path) : TableViewCellEditingStyle::Delete;
    return style == TableViewCellEditingStyle::Delete;
}

std::string TableView::deleteTitle(const IndexPath& path) {
    return delegate_ ? delegate_->titleForDeleteConfirmationButton(*this, path)
                     : kDefaultDeleteTitle;
}

std::string TableViewDelegate::titleForDeleteConfirmationButton(TableView&, const IndexPath&) {
    return TableView::kDefaultDeleteTitle;
}

bool TableView::showDeleteConfirmation(const IndexPath& path) {
    // Geometry is ensured first so that the row checks and the visible-cell lookup are current. A
    // row with no visible cell gets no button, and the call returns false.
    ensureGeometry();
    if (!rowCanDelete(path)) return false;
    auto cell = cellForRow(path);
    if (!cell) return false;
    hideDeleteConfirmation();
    swipedRow_ = path;
    cell->showDeleteConfirmation(deleteTitle(path));
    return true;
}

void TableView::hideDeleteConfirmation() {
    if (!swipedRow_) return;
    // The cell may no longer be visible. swipedRow_ is cleared either way.
    if (auto cell = cellForRow(*swipedRow_)) cell->hideDeleteConfirmation();
    swipedRow_.reset();
}

// ---- Touches from the rows ---------------------------------------------------------------

void TableView::touchesBegan(const Touch& t) {
    // A touch on the table itself, rather than on a row, covers the open delete button.
    if (t.view == this && swipedRow_) hideDeleteConfirmation();
    ScrollView::touchesBegan(t);
}

bool TableView::cellTouchBegan(TableViewCell&) {
    if (swipedRow_) {
        // The first touch after a swipe only covers the delete button again.
        hideDeleteConfirmation();
        return false;
    }
    return true;
}

void TableView::cellTapped(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path) return;
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    // Holds a strong reference to the table until return, across the delegate calls.
    std::shared_ptr<View> keep = shared_from_this();
    // The old row is deselected and the delegate told before the new selection is recorded.
    if (selected_ && *selected_ != *path) {
        const IndexPath old = *selected_;
        deselectRow(old, false);
        if (delegate_) delegate_->didDeselectRow(*this, old);
    }
    selected_ = *path;
    cell.setSelected(true);
    if (delegate_) delegate_->didSelectRow(*this, *path);
}

void TableView::cellSwiped(TableViewCell& cell, double) {
    auto path = indexPathForCell(cell);
    if (path) showDeleteConfirmation(*path);
}

void TableView::deleteButtonTapped(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path) return;
    std::shared_ptr<View> keep = shared_from_this();
    hideDeleteConfirmation();
    if (dataSource_)
        dataSource_->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
}

void TableView::editingControlTapped(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path) return;
    // Tapping the editing control of the row whose button is open covers it again. Any other row
    // gets its button opened, which closes the previous one.
    if (swipedRow_ && *swipedRow_ == *path) {
        hideDeleteConfirmation();
        return;
    }
    showDeleteConfirmation(*path);
}

}  // namespace plat
