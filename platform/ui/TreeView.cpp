/*
 * Flattens a tree data source into table rows. TreeView is its own table data source and delegate,
 * and rows_ holds the shown items in pre-order, each with its parent and depth. Changing the data
 * source, the delegate or an item's expansion rebuilds rows_ from scratch and reloads the whole
 * table. deleteItem rebuilds and then removes only the affected rows with an animation. expanded_
 * remembers expanded items by raw pointer, so an item under a collapsed parent keeps its state and
 * shows expanded again when the parent reopens.
 */
#include "platform/ui/TreeView.h"

namespace plat {

TreeView::TreeView(const Rect& frame) : TableView(frame) {
    setDataSource(this);
    setDelegate(this);
}

void TreeView::setTreeDataSource(TreeViewDataSource* dataSource) {
    treeDataSource_ = dataSource;
    reloadTree();
}

void TreeView::setTreeDelegate(TreeViewDelegate* delegate) {
    treeDelegate_ = delegate;
    reloadTree();
}

void TreeView::reloadTree() {
    rebuild();
    reloadData();
}

void TreeView::rebuild() {
    rows_.clear();
    // Without a data source the tree has no rows.
    if (treeDataSource_) append(nullptr, 0);
}

// Example: top items A (expanded, children a1 and a2) and B give rows A at depth 0, a1 at 1, a2 at
// 1 and B at 0. Null children are left out, and only expanded items are descended into.
void TreeView::append(const TreeItem& parent, int depth) {
    const std::int64_t n = treeDataSource_->numberOfChildren(*this, parent);
    for (std::int64_t i = 0; i < n; ++i) {
        TreeItem item = treeDataSource_->child(*this, i, parent);
        if (!item) continue;
        rows_.push_back(Node{item, parent, depth});
        if (expanded_.count(item.get())) append(item, depth + 1);
    }
}

TreeItem TreeView::itemForRow(std::int64_t row) const {
    // Out-of-range rows give null, which the table callbacks below treat as an empty row.
    if (row < 0 || row >= static_cast<std::int64_t>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(row)].item;
}

std::int64_t TreeView::rowForItem(const TreeItem& item) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].item == item) return static_cast<std::int64_t>(i);
    return -1;
}

TreeItem TreeView::parentForItem(const TreeItem& item) const {
    // Uses the parent recorded at the last rebuild, so only shown items have one.
    const std::int64_t row = rowForItem(item);
    return row < 0 ? nullptr : rows_[static_cast<std::size_t>(row)].parent;
}

bool TreeView::isExpanded(const TreeItem& item) const {
    // A null item is never expanded.
    return item && expanded_.count(item.get()) > 0;
}

void TreeView::expandItem(const TreeItem& item) {
    if (!item || isExpanded(item)) return;
    // The delegate hears of the change before the state changes and the rows are rebuilt.
    if (treeDelegate_) treeDelegate_->willExpand(*this, item);
    expanded_.insert(item.get());
    reloadTree();
}

void TreeView::collapseItem(const TreeItem& item) {
    // Collapsing an item that is not expanded does nothing. Its descendants keep their own entries
    // in expanded_.
    if (!isExpanded(item)) return;
    if (treeDelegate_) treeDelegate_->willCollapse(*this, item);
    expanded_.erase(item.get());
    reloadTree();
}

// Counts rows under parent in row order, so index is the child's position among its shown siblings
// as rows_ stood at the last rebuild. Example: with the rows above, index 1 under A is row 2.
std::int64_t TreeView::rowOfChild(std::int64_t index, const TreeItem& parent) const {
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].parent != parent) continue;
        if (seen++ == index) return static_cast<std::int64_t>(i);
    }
    return -1;
}

void TreeView::deleteItem(std::int64_t index, const TreeItem& parent,
                          TableViewRowAnimation animation) {
    // rows_ still holds the tree from before the data source removed the child, so the child's row
    // and its descendants are found there. Example: deleting A (index 0 under null) gives first 0
    // and end 3, so rows 0 to 2 go.
    const std::int64_t first = rowOfChild(index, parent);
    if (first < 0) return;
    // The row and the rows of its shown descendants, which follow it at a greater depth.
    const int depth = rows_[static_cast<std::size_t>(first)].depth;
    std::int64_t end = first + 1;
    while (end < static_cast<std::int64_t>(rows_.size()) &&
           rows_[static_cast<std::size_t>(end)].depth > depth)
        ++end;
    expanded_.erase(rows_[static_cast<std::size_t>(first)].item.get());
    // Rebuilt before deleteRows, so numberOfRows already answers the count without these rows when
    // the deletion is applied.
    rebuild();
    std::vector<IndexPath> paths;
    for (std::int64_t r = first; r < end; ++r) paths.push_back(IndexPath::forRow(r, 0));
    deleteRows(paths, animation);
}

void TreeView::reloadItem(const TreeItem& item, TableViewRowAnimation animation) {
    const std::int64_t row = rowForItem(item);
    // Items not shown are ignored. Every row lives in section 0.
    if (row >= 0) reloadRows({IndexPath::forRow(row, 0)}, animation);
}

std::int64_t TreeView::numberOfRows(TableView&, std::int64_t) {
    return static_cast<std::int64_t>(rows_.size());
}

std::shared_ptr<TableViewCell> TreeView::cellForRow(TableView&, const IndexPath& path) {
    TreeItem item = itemForRow(path.row);
    std::shared_ptr<TableViewCell> cell;
    if (item && treeDataSource_) cell = treeDataSource_->cellForItem(*this, item);
    // A blank cell stands in when the row has no item or the data source returns none.
    return cell ? cell : std::make_shared<TableViewCell>();
}

bool TreeView::canEditRow(TableView&, const IndexPath& path) {
    TreeItem item = itemForRow(path.row);
    return item && treeDataSource_ && treeDataSource_->canEditItem(*this, item);
}

void TreeView::commitEditingStyle(TableView&, TableViewCellEditingStyle style,
                                  const IndexPath& path) {
    TreeItem item = itemForRow(path.row);
    // Only deletion is forwarded. The data source then removes the item and calls deleteItem.
    if (style == TableViewCellEditingStyle::Delete && item && treeDataSource_)
        treeDataSource_->commitDelete(*this, item);
}

double TreeView::heightForRow(TableView&, const IndexPath& path) {
    TreeItem item = itemForRow(path.row);
    // kUseTableValue lets the table use its own row height.
    if (!item || !treeDelegate_) return TableViewDelegate::kUseTableValue;
    return treeDelegate_->heightForItem(*this, item);
}

void TreeView::didSelectRow(TableView&, const IndexPath& path) {
    TreeItem item = itemForRow(path.row);
    // Rows without children ignore selection. Other rows toggle between expanded and collapsed.
    if (!item || !treeDataSource_ || treeDataSource_->numberOfChildren(*this, item) == 0) return;
    if (isExpanded(item))
        collapseItem(item);
    else
        expandItem(item);
}

}  // namespace plat
