/*
 * Keeps the query history's order between calls, together with the context it was read from and
 * that context's change generation for history rows, so the order is reread only when the history
 * changed without the cache being told. recordChange applies a known addition or removal directly,
 * and changeOnSave followed by saved does the same once a save is written. currentOrder fills in
 * missing query times once per context, then rereads and recounts whenever the kept count
 * disagrees with the rows. list serves a store-backed ALHistoryList, or falls back to the rows the
 * context already holds.
 */
#include "store/HistoryCache.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "store/ALDrugInfoModel.h"
#include "store/DrugInfoItemModel.h"
#include "store/HistoryDays.h"

namespace {

const char* const kRow = ALDrugInfoModel::kEntityName;

}  // namespace

// The context is matched by address; the weak context_ must also still be alive, so a new context
// at a freed address never matches.
bool HistoryCache::isCurrent(const plat::ManagedObjectContext& context) const {
    return order_ && identity_ == &context && !context_.expired() &&
           generation_ == context.changeGeneration(kRow);
}

void HistoryCache::recordChange(const plat::ManagedObjectContext& context,
                                const std::optional<HistoryOrder::Key>& added,
                                const std::optional<HistoryOrder::Key>& removed) {
    // Only the order of this same context is changed; with no order kept, the next currentOrder
    // reads it fresh anyway.
    if (!order_ || identity_ != &context) return;
    order_ = order_->changed(added, removed);
    // The generation is taken after the caller's change, so that change counts as known and the
    // order stays current.
    generation_ = context.changeGeneration(kRow);
}

HistoryCache::SavedChange HistoryCache::changeOnSave(
    const plat::ManagedObjectContext& context, const std::optional<HistoryOrder::Key>& added,
    const std::optional<HistoryOrder::Key>& removed) const {
    // A snapshot taken before the save: the order object and the generation at that moment, for
    // saved to check against.
    return {order_, context.changeGeneration(kRow), added, removed};
}

void HistoryCache::saved(const plat::ManagedObjectContext& context, const SavedChange& change) {
    // The order kept is still the one the save changed, and the history saw no other change.
    if (!order_ || order_ != change.order || identity_ != &context ||
        context.changeGeneration(kRow) != change.generation)
        return;
    // If anything else changed in between, the order is left alone, and its stale generation makes
    // currentOrder reread it.
    order_ = order_->changed(change.added, change.removed);
    generation_ = change.generation;
}

void HistoryCache::fillMissingTimes(plat::ManagedObjectContext& context) {
    // Rows of an older store have no query time of their own yet; rows whose text is not a
    // number keep none and stay last.
    plat::ManagedObjectContext::ValueRequest request;
    request.keys = {"queryDate"};
    // Matches rows whose queryTime holds an empty value, that is, no stored time.
    request.predicate = plat::Predicate::equals("queryTime", plat::AttributeValue());
    auto rows = context.fetchValues(kRow, request);
    if (!rows) return;
    std::vector<std::pair<std::int64_t, plat::AttributeValue>> times;
    for (const auto& row : *rows) {
        const auto* text = std::get_if<std::string>(&row.values[0]);
        auto time = ALDrugInfoModel::timeOfQueryDate(text ? std::optional<std::string>(*text)
                                                          : std::nullopt);
        if (time) times.emplace_back(row.objectID, *time);
    }
    if (times.empty()) return;
    // All derived times go out in one write keyed by objectID; a failure is only logged, and those
    // rows keep no time.
    auto result = context.updateValues(kRow, "queryTime", times);
    if (!result.success) {
        plat::log::error("Record store: query times of older rows not written: " + result.error);
    }
}

std::shared_ptr<HistoryOrder> HistoryCache::currentOrder(
    const std::shared_ptr<plat::ManagedObjectContext>& context) {
    // A different context, or a destroyed one: everything kept is dropped, including whether its
    // times were filled.
    if (identity_ != context.get() || context_.expired()) {
        context_ = context;
        identity_ = context.get();
        order_.reset();
        timesFilled_ = false;
    }
    // The fill runs before the first read so that the order sees the written times; the order is
    // dropped because the fill changed rows.
    if (!timesFilled_) {
        fillMissingTimes(*context);
        timesFilled_ = true;
        order_.reset();
    }
    // Fast path: the kept order is returned when no change has happened since its generation and
    // its count held.
    if (order_ && generation_ == context->changeGeneration(kRow) && !order_->countDisagrees())
        return order_;
    // A count the rows read found wrong is put right in the file first.
    if (order_ && order_->countDisagrees()) context->recountEntity(kRow);
    order_ = HistoryOrder::read(*context);
    // A history counted empty is looked at once (one key's read): an empty list reads nothing
    // that could find the count wrong.
    if (order_ && order_->size() == 0) order_->readNext(*context, 1, {});
    // After one recount and reread, the order is returned even if it still disagrees.
    if (order_ && order_->countDisagrees()) {
        context->recountEntity(kRow);
        order_ = HistoryOrder::read(*context);
    }
    generation_ = context->changeGeneration(kRow);
    return order_;
}

std::shared_ptr<ALHistoryList> HistoryCache::list(
    const std::shared_ptr<plat::ManagedObjectContext>& context) {
    bool unreadable = false;
    // The store is read only when it is open and no history change is unsaved; a store-backed list
    // would miss unsaved rows.
    if (context->store() && !context->hasUnsavedChanges(kRow)) {
        if (auto order = currentOrder(context)) {
            return std::make_shared<ALHistoryList>(context, std::move(order));
        }
        // Not even the rows could be counted (a damaged table).
        unreadable = true;
    } else if (!context->store() && !plat::RecordStore::defaultCondition().readable) {
        // A file that could not be opened: its rows are not known, not none.
        unreadable = true;
    }
    // Only what the context holds: the rows it has read before, and unsaved changes.
    auto list = std::make_shared<ALHistoryList>(recordsFromObjects(*context));
    if (unreadable) list->setUnreadable();
    return list;
}

ALHistoryList::Records HistoryCache::recordsFromObjects(plat::ManagedObjectContext& context) {
    // The items are prefetched for all rows together, ahead of the relatedObjects reads in the
    // loop below.
    auto rows = context.findAll<ALDrugInfoModel>();
    context.prefetchRelationship(rows, "items");
    struct Entry {
        std::shared_ptr<ALDrugInfoModel> row;
        HistoryOrder::Key key;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (auto& row : rows) {
        entries.push_back(
            {row, {row->objectID(), ALDrugInfoModel::timeOfQueryDate(row->queryDate())}});
    }
    // Newest first, by the same newerThan order the store-backed list uses, with each time taken
    // from the queryDate text.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return HistoryOrder::newerThan(a.key, b.key); });

    HistoryDays days;
    ALHistoryList::Records list;
    list.reserve(entries.size());
    for (const auto& entry : entries) {
        const auto& row = entry.row;
        auto record = std::make_shared<ALDrugInfoDTO>();
        record->retCode = 0;
        record->code = row->code();
        record->prodName = row->prodName();
        record->produceEntName = row->produceEntName();
        record->prodImgUrl = row->prodImgUrl();
        record->queryInfo = row->queryInfo();
        // HistoryDays turns the time into the day text; a row with no time gets no queryDate.
        if (entry.key.time) record->queryDate = days.dayOf(*entry.key.time);
        record->isSelected.emplace(1, '0');  // unmarked
        std::vector<std::shared_ptr<DrugInfoItemDTO>> items;
        const auto& members = row->relatedObjects("items");
        items.reserve(members.size());
        for (const auto& member : members) {
            const auto* stored = dynamic_cast<const DrugInfoItemModel*>(member.get());
            // A related object that is not a DrugInfoItemModel is skipped.
            if (!stored) continue;
            auto item = std::make_shared<DrugInfoItemDTO>();
            item->itemId = stored->itemId();
            item->name = stored->name();
            item->value = stored->value();
            item->showType = stored->showType();
            items.push_back(std::move(item));
        }
        record->items = std::move(items);
        list.push_back(std::move(record));
    }
    return list;
}
