#include "store/ALHistoryList.h"

#include <unordered_map>

#include "platform/data/ManagedObjectContext.h"
#include "store/ALDrugInfoModel.h"
#include "store/DrugInfoItemModel.h"
#include "store/HistoryDays.h"
#include "store/HistoryOrder.h"

namespace {

// Rows made per read: a screenful and some, so scrolling reads now and then.
constexpr std::size_t kRowsPerPage = 64;
// Rows per read when every row is wanted.
constexpr std::size_t kRowsPerBulkRead = 2000;

// The row attributes a record is made of, in this order.
const std::vector<std::string>& rowKeys() {
    static const std::vector<std::string> keys = {"code",       "prodName",  "produceEntName",
                                                  "prodImgUrl", "queryInfo", "queryDate"};
    return keys;
}

const std::vector<std::string>& itemKeys() {
    static const std::vector<std::string> keys = {"itemId", "name", "value", "showType"};
    return keys;
}

std::optional<std::string> text(const plat::AttributeValue& value) {
    if (auto s = std::get_if<std::string>(&value)) return *s;
    return std::nullopt;
}

std::shared_ptr<DrugInfoItemDTO> itemOf(const plat::ManagedObjectContext::ValueRow& row) {
    auto item = std::make_shared<DrugInfoItemDTO>();
    item->itemId = text(row.values[0]);
    item->name = text(row.values[1]);
    item->value = text(row.values[2]);
    item->showType = text(row.values[3]);
    return item;
}

}  // namespace

struct ALHistoryList::Days {
    HistoryDays days;
};

ALHistoryList::ALHistoryList(std::weak_ptr<plat::ManagedObjectContext> context,
                             std::shared_ptr<HistoryOrder> order)
    : context_(std::move(context)), order_(std::move(order)) {
    size_ = order_ ? order_->size() : 0;
}

ALHistoryList::ALHistoryList(Records records)
    : size_(records.size()), inHand_(true), records_(std::move(records)) {}

ALHistoryList::~ALHistoryList() = default;

std::shared_ptr<ALDrugInfoDTO> ALHistoryList::at(std::size_t position) const {
    if (position >= size_) return nullptr;
    if (!inHand_) {
        const std::size_t page = position / kRowsPerPage;
        if (page >= pagesRead_.size()) pagesRead_.resize(page + 1, false);
        if (!pagesRead_[page]) {
            pagesRead_[page] = true;
            read(page * kRowsPerPage, std::min(size_, (page + 1) * kRowsPerPage));
        }
    }
    return position < records_.size() ? records_[position] : nullptr;
}

ALHistoryList::Records ALHistoryList::loadedRows() const {
    Records out;
    for (const auto& record : records_) {
        if (record) out.push_back(record);
    }
    return out;
}

std::vector<std::int64_t> ALHistoryList::keysFrom(std::size_t begin, std::size_t end) const {
    std::vector<std::int64_t> keys;
    auto context = context_.lock();
    if (!context || !order_) return keys;
    keys.reserve(end - begin);
    order_->keyAt(*context, end - 1);  // reads the keys up to the last one in one go
    for (std::size_t i = begin; i < end; ++i) {
        auto key = order_->keyAt(*context, i);
        if (!key) break;
        keys.push_back(key->id);
    }
    return keys;
}

void ALHistoryList::read(std::size_t begin, std::size_t end) const {
    auto context = context_.lock();
    if (!context) return;
    const std::vector<std::int64_t> keys = keysFrom(begin, end);
    if (keys.empty()) return;
    plat::ManagedObjectContext::ValueRequest request;
    request.keys = rowKeys();
    request.objectIDs = keys;
    auto rows = context->fetchValues(ALDrugInfoModel::kEntityName, request);
    if (!rows) return;
    std::unordered_map<std::int64_t, const plat::ManagedObjectContext::ValueRow*> byKey;
    byKey.reserve(rows->size());
    for (const auto& row : *rows) byKey.emplace(row.objectID, &row);

    if (records_.size() < begin + keys.size()) records_.resize(begin + keys.size());
    if (keyOf_.size() < begin + keys.size()) keyOf_.resize(begin + keys.size(), 0);
    if (!days_) days_ = std::make_unique<Days>();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (records_[begin + i]) continue;  // made before: keep the record (and its mark)
        auto found = byKey.find(keys[i]);
        if (found == byKey.end()) continue;  // gone since the list was made
        const auto& values = found->second->values;
        auto record = std::make_shared<ALDrugInfoDTO>();
        record->retCode = 0;
        record->code = text(values[0]);
        record->prodName = text(values[1]);
        record->produceEntName = text(values[2]);
        record->prodImgUrl = text(values[3]);
        record->queryInfo = text(values[4]);
        if (auto time = ALDrugInfoModel::timeOfQueryDate(text(values[5]))) {
            record->queryDate = days_->days.dayOf(*time);
        }
        record->isSelected.emplace(1, '0');  // unmarked
        records_[begin + i] = std::move(record);
        keyOf_[begin + i] = keys[i];
    }
}

std::vector<std::shared_ptr<DrugInfoItemDTO>> ALHistoryList::itemsAt(std::size_t position) const {
    auto record = at(position);
    if (!record) return {};
    if (inHand_) return record->items.value_or(std::vector<std::shared_ptr<DrugInfoItemDTO>>{});
    auto context = context_.lock();
    if (!context || position >= keyOf_.size()) return {};
    auto rows = context->fetchRelatedValues(ALDrugInfoModel::kEntityName, "items",
                                            {keyOf_[position]}, itemKeys());
    std::vector<std::shared_ptr<DrugInfoItemDTO>> items;
    if (rows) {
        for (const auto& row : *rows) items.push_back(itemOf(row));
    }
    return items;
}

ALHistoryList::Records ALHistoryList::allWithItems() const {
    if (inHand_) return records_;
    // Every page at once, in reads of many rows.
    for (std::size_t begin = 0; begin < size_; begin += kRowsPerBulkRead) {
        const std::size_t end = std::min(size_, begin + kRowsPerBulkRead);
        read(begin, end);
        for (std::size_t page = begin / kRowsPerPage; page * kRowsPerPage < end; ++page) {
            if (page >= pagesRead_.size()) pagesRead_.resize(page + 1, false);
            pagesRead_[page] = true;
        }
    }
    Records out;
    out.reserve(size_);
    std::unordered_map<std::int64_t, std::shared_ptr<ALDrugInfoDTO>> byKey;
    std::vector<std::int64_t> keys;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (!records_[i]) continue;
        records_[i]->items.emplace();
        byKey.emplace(keyOf_[i], records_[i]);
        keys.push_back(keyOf_[i]);
        out.push_back(records_[i]);
    }
    auto context = context_.lock();
    if (!context || keys.empty()) return out;
    auto rows =
        context->fetchRelatedValues(ALDrugInfoModel::kEntityName, "items", keys, itemKeys());
    if (!rows) return out;
    for (const auto& row : *rows) {
        auto owner = byKey.find(row.ownerID);
        if (owner != byKey.end()) owner->second->items->push_back(itemOf(row));
    }
    return out;
}
