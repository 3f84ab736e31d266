#pragma once
// A table that shows nested items. The data source answers for an item (null for the top) how
// many children it has and which child is at an index; the tree lists the items of the top and
// the children of every expanded item under it. Tapping a row with children expands or collapses
// it. Items are the caller's objects, held type-erased and compared by identity.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/TableView.h"

namespace plat {

class TreeView;
using TreeItem = std::shared_ptr<void>;

class TreeViewDataSource {
  public:
    virtual ~TreeViewDataSource() = default;
    virtual std::int64_t numberOfChildren(TreeView& tree, const TreeItem& item) = 0;
    virtual TreeItem child(TreeView& tree, std::int64_t index, const TreeItem& item) = 0;
    virtual std::shared_ptr<TableViewCell> cellForItem(TreeView& tree, const TreeItem& item) = 0;
    virtual bool canEditItem(TreeView&, const TreeItem&) { return false; }
    // The user confirmed the deletion of the item's row; the data source removes the item and
    // calls deleteItem on the tree.
    virtual void commitDelete(TreeView&, const TreeItem&) {}
};

class TreeViewDelegate {
  public:
    virtual ~TreeViewDelegate() = default;
    virtual double heightForItem(TreeView&, const TreeItem&) {
        return TableViewDelegate::kUseTableValue;
    }
    virtual void willExpand(TreeView&, const TreeItem&) {}
    virtual void willCollapse(TreeView&, const TreeItem&) {}
};

class TreeView : public TableView, private TableViewDataSource, private TableViewDelegate {
  public:
    explicit TreeView(const Rect& frame = Rect());

    TreeViewDataSource* treeDataSource() const { return treeDataSource_; }
    void setTreeDataSource(TreeViewDataSource* dataSource);
    TreeViewDelegate* treeDelegate() const { return treeDelegate_; }
    void setTreeDelegate(TreeViewDelegate* delegate);

    // Asks the data source again for the whole tree.
    void reloadTree();
    // The item shown at a row, and the row of an item (-1 when not shown).
    TreeItem itemForRow(std::int64_t row) const;
    std::int64_t rowForItem(const TreeItem& item) const;
    // The item's parent (null for a top-level item or one not shown).
    TreeItem parentForItem(const TreeItem& item) const;
    bool isExpanded(const TreeItem& item) const;
    void expandItem(const TreeItem& item);
    void collapseItem(const TreeItem& item);
    // After the data source removed the child at index under parent: its row (and the rows of
    // its shown descendants) leave the table.
    void deleteItem(std::int64_t index, const TreeItem& parent, TableViewRowAnimation animation);
    void reloadItem(const TreeItem& item, TableViewRowAnimation animation);

  private:
    struct Node {
        TreeItem item;
        TreeItem parent;
        int depth = 0;
    };
    void rebuild();
    void append(const TreeItem& parent, int depth);
    std::int64_t rowOfChild(std::int64_t index, const TreeItem& parent) const;

    std::int64_t numberOfRows(TableView&, std::int64_t) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& path) override;
    bool canEditRow(TableView&, const IndexPath& path) override;
    void commitEditingStyle(TableView&, TableViewCellEditingStyle style,
                            const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath& path) override;
    void didSelectRow(TableView&, const IndexPath& path) override;

    TreeViewDataSource* treeDataSource_ = nullptr;
    TreeViewDelegate* treeDelegate_ = nullptr;
    std::vector<Node> rows_;
    std::set<const void*> expanded_;
};

}  // namespace plat
