// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The detail screen's information tree. No layout step of the screen shows it; addDrugAllInfo
// builds it and loadData fills it with the sample items.
#include "query/ALDrugDetailInfoTree.h"

#include <algorithm>

#include "net/DrugInfoItemDTO.h"
#include "platform/core/Color.h"
#include "query/ALDrugInfoCell.h"
#include "style/Palette.h"

namespace {

std::shared_ptr<DrugInfoItemDTO> asItem(const plat::TreeItem& item) {
    return std::static_pointer_cast<DrugInfoItemDTO>(item);
}

// A nested item as the tree shows it: its texts from the entry of the parent's children array.
std::shared_ptr<DrugInfoItemDTO> itemFromJson(const nlohmann::json& entry) {
    auto item = std::make_shared<DrugInfoItemDTO>();
    if (!entry.is_object()) return item;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = entry.find(key);
        if (it == entry.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    item->itemId = text("itemId");
    item->name = text("name");
    item->value = text("value");
    item->showType = text("showType");
    if (auto it = entry.find("children"); it != entry.end()) item->children = *it;
    return item;
}

}  // namespace

std::shared_ptr<ALDrugDetailInfoTree> ALDrugDetailInfoTree::addDrugAllInfo(plat::ScrollView& scroll,
                                                                           double& yOffSet,
                                                                           double width,
                                                                           double height) {
    // Laid below everything else the container may have no room left: it is then empty, never
    // of a negative height.
    auto container = std::make_shared<ALDrugDetailInfoTree>(
        plat::Rect(12, yOffSet, width - 24, std::max(0.0, height - yOffSet - 12)));
    scroll.addSubview(container);
    yOffSet += container->height();
    return container;
}

ALDrugDetailInfoTree::ALDrugDetailInfoTree(const plat::Rect& frame) : plat::View(frame) {
    setBackgroundColor(palette::infoTreeFrame);
    auto tree = std::make_shared<plat::TreeView>(bounds());
    tree->setTreeDataSource(this);
    tree->setTreeDelegate(this);
    tree->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    tree->setBackgroundColor(palette::infoTreeBackground);
    addSubview(tree);
    tree_ = tree;
}

ALDrugDetailInfoTree::~ALDrugDetailInfoTree() {
    // The tree view keeps plain pointers to its data source and delegate, and may be held
    // beyond its container.
    tree_->setTreeDataSource(nullptr);
    tree_->setTreeDelegate(nullptr);
}

void ALDrugDetailInfoTree::loadData() {
    auto paragraph = nlohmann::json::object(
        {{"value",
          "本品为清热解毒类中成药，用于外感风热所致的感冒，症见发热、头痛、咽喉肿痛。"
          "服药期间忌烟、酒及辛辣、生冷、油腻食物；不宜在服药期间同时服用滋补性中药。"},
         {"showType", "2"}});
    auto heading =
        DrugInfoItemDTO::dataObjectWithName("药品详细介绍：", nlohmann::json::array({paragraph}));
    heading->showType = "1";
    auto packSize = DrugInfoItemDTO::dataObjectWithName("规格：10g*9袋", nlohmann::json::array());
    packSize->showType = "1";
    auto approval =
        DrugInfoItemDTO::dataObjectWithName("批准文号：国药准字Z44021940", nlohmann::json::array());
    approval->showType = "1";
    data = {heading, packSize, approval};
    treeChildren_.clear();
    tree_->reloadTree();
}

const ALDrugDetailInfoTree::Items& ALDrugDetailInfoTree::childrenOf(
    const std::shared_ptr<DrugInfoItemDTO>& item) {
    auto it = treeChildren_.find(item.get());
    if (it != treeChildren_.end()) return it->second;
    Items nested;
    if (ALDrugInfoCell::hasChildren(*item))
        for (const auto& entry : *item->children) nested.push_back(itemFromJson(entry));
    return treeChildren_[item.get()] = std::move(nested);
}

std::int64_t ALDrugDetailInfoTree::numberOfChildren(plat::TreeView&, const plat::TreeItem& item) {
    if (!item) return static_cast<std::int64_t>(data.size());
    return static_cast<std::int64_t>(childrenOf(asItem(item)).size());
}

plat::TreeItem ALDrugDetailInfoTree::child(plat::TreeView&, std::int64_t index,
                                           const plat::TreeItem& item) {
    const Items& list = item ? childrenOf(asItem(item)) : data;
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

std::shared_ptr<plat::TableViewCell> ALDrugDetailInfoTree::cellForItem(plat::TreeView& tree,
                                                                       const plat::TreeItem& item) {
    static const std::string kIdentifier = "ALDrugInfoCell";
    auto cell = std::dynamic_pointer_cast<ALDrugInfoCell>(tree.dequeueReusableCell(kIdentifier));
    if (!cell)
        cell = std::make_shared<ALDrugInfoCell>(plat::TableViewCellStyle::Default, kIdentifier);
    cell->setCellDto(asItem(item));
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

double ALDrugDetailInfoTree::heightForItem(plat::TreeView& tree, const plat::TreeItem& item) {
    return ALDrugInfoCell::rowHeight(*asItem(item), tree.width());
}

void ALDrugDetailInfoTree::commitDelete(plat::TreeView& tree, const plat::TreeItem& item) {
    const plat::TreeItem parent = tree.parentForItem(item);
    Items& list = parent ? treeChildren_[asItem(parent).get()] : data;
    auto it = std::find(list.begin(), list.end(), asItem(item));
    if (it == list.end()) return;
    const auto index = static_cast<std::int64_t>(it - list.begin());
    if (parent) {
        list.erase(it);
        // The parent's own array follows, so whether it still has children reads right.
        auto& json = *asItem(parent)->children;
        if (json.is_array() && index < static_cast<std::int64_t>(json.size()))
            json.erase(static_cast<std::size_t>(index));
    } else {
        Items copy = data;
        copy.erase(copy.begin() + index);
        data = std::move(copy);
    }
    tree.deleteItem(index, parent, plat::TableViewRowAnimation::Right);
    if (parent) tree.reloadItem(parent, plat::TableViewRowAnimation::None);
}
