#pragma once
// The drug information as a tree: the data source and delegate of a tree view of
// DrugInfoItemDTO items, each row an ALDrugInfoCell. It carries the detail screen's second way
// of showing a drug's information, which no layout step of the detail screen shows at present:
// addDrugAllInfo builds the tree view, loadData fills it with sample items.
//
// An item's nested items are its "children" array; each entry is read into a DrugInfoItemDTO
// the first time the tree asks for it, and that same object is handed out from then on.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "net/DrugInfoItemDTO.h"
#include "platform/ui/TreeView.h"

class ALDrugInfoTree : public plat::TreeViewDataSource, public plat::TreeViewDelegate {
  public:
    using Items = std::vector<std::shared_ptr<DrugInfoItemDTO>>;

    // A container at (12, yOffSet, width - 24, height - yOffSet - 12) in half-white grey on the
    // scroll view, holding the tree view; yOffSet grows by the container's height.
    void addDrugAllInfo(plat::View& scrollView, double width, double height, double& yOffSet);
    // The three sample items: a heading with one paragraph under it, and two headings.
    void loadData();

    Items data;
    std::weak_ptr<plat::TreeView> treeView;

    // The nested items of an item (made from its children array on first use).
    const Items& childrenOf(const std::shared_ptr<DrugInfoItemDTO>& item);

    std::int64_t numberOfChildren(plat::TreeView& tree, const plat::TreeItem& item) override;
    plat::TreeItem child(plat::TreeView& tree, std::int64_t index,
                         const plat::TreeItem& item) override;
    std::shared_ptr<plat::TableViewCell> cellForItem(plat::TreeView& tree,
                                                     const plat::TreeItem& item) override;
    bool canEditItem(plat::TreeView&, const plat::TreeItem&) override { return true; }
    void commitDelete(plat::TreeView& tree, const plat::TreeItem& item) override;
    double heightForItem(plat::TreeView& tree, const plat::TreeItem& item) override;

  private:
    std::map<const DrugInfoItemDTO*, Items> children_;
};
