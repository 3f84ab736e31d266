#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The detail screen's information tree: a half-white grey container holding a tree view of
// DrugInfoItemDTO items, each row an ALDrugInfoCell, for which the container is the data source
// and delegate. Nested items are read from an item's children array once and then handed out as
// the same objects; deleting a nested row also takes it out of its parent's array. Main thread
// only, like every view.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/View.h"

class DrugInfoItemDTO;

class ALDrugDetailInfoTree : public plat::View,
                             public plat::TreeViewDataSource,
                             public plat::TreeViewDelegate {
  public:
    using Items = std::vector<std::shared_ptr<DrugInfoItemDTO>>;

    // A container at (12, yOffSet, width - 24, height - yOffSet - 12) on the scroll view, the
    // tree filling it; yOffSet grows by its height. Laid below everything else it has no room
    // left: it is then empty, never of a negative height.
    static std::shared_ptr<ALDrugDetailInfoTree> addDrugAllInfo(plat::ScrollView& scroll,
                                                                double& yOffSet, double width,
                                                                double height);

    explicit ALDrugDetailInfoTree(const plat::Rect& frame);
    ~ALDrugDetailInfoTree() override;

    Items data;  // the top-level items
    const std::shared_ptr<plat::TreeView>& treeView() const { return tree_; }

    // The three sample items: a heading with one paragraph under it, and two headings.
    void loadData();
    // The nested items of an item, read from its children array once and then handed out as
    // the same objects.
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
    std::shared_ptr<plat::TreeView> tree_;
    std::map<const DrugInfoItemDTO*, Items> treeChildren_;
};
