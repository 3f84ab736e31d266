// ALHistoryList: the query history as a screen lists it, a window of pages read on demand.
//
// [SECTION] Map of this file
//   Constants ......... rows per page and per read, the window's size, the row attributes read
//   Letting go ........ releaseQueue / waitForReleases: a long list's records freed off the
//                       main thread
//   Rows .............. at (the page of a row, read when missing, the runs after it queued),
//                       held, trimAround (pages outside the window let go of, marks kept),
//                       loadedRows
//   Reading ........... readRecords (the next run of the order, or rows by key), queueRuns
//                       (the two runs a scroll goes on to, read ahead), read (a run into pages)
//   Items and all ..... itemsAt (a row's items, read when asked for), allWithItems
//
// [SECTION] Call flow of the history read path (six files)
//   the home tab or the history screen: ALModuleDataHelper::getSearchHistoryRows
//     (store/ALModuleDataHelper.cpp) -> HistoryCache::list (store/HistoryCache.cpp): a list over
//     the current HistoryOrder (store/HistoryOrder.cpp: the count and the keys, newest first)
//   the table shows a row: zx_list_rows::ListRows::rowItem (widgets/ZXListRows.h) -> at(i)
//     page missing -> read -> readRecords
//       the next rows of the order: HistoryOrder::takeNext (a run read ahead) or readNext
//         -> ManagedObjectContext::fetchValues (platform/data/ContextValueReads.cpp)
//         -> RecordStore::fetchAhead / fetch on the store's queue
//            (platform/data/RecordStore.cpp, StoreQuery.cpp)
//       -> queueRuns: the following runs read ahead (readNextAhead / readAfterAhead)
//       -> one ALDrugInfoDTO per row, its day from the query time (store/HistoryDays.cpp)
//     -> trimAround: pages far from this one let go of
//
#include "store/ALHistoryList.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "store/ALDrugInfoModel.h"
#include "store/ALModuleDataHelper.h"
#include "store/DrugInfoItemModel.h"
#include "store/HistoryDays.h"
#include "store/HistoryOrder.h"

namespace {

// Rows made per read: a screenful and some, so scrolling reads now and then.
constexpr std::size_t kRowsPerPage = 64;
// Rows per read when every row is wanted, and pages per read at most when a scroll reads page
// after page. Twice this is the window (ALHistoryList::kWindowRows).
constexpr std::size_t kRowsPerBulkRead = 1024;
constexpr std::size_t kMaxPagesPerRead = kRowsPerBulkRead / kRowsPerPage;
static_assert(ALHistoryList::kWindowRows >= 2 * kRowsPerBulkRead);

// The row attributes a record is made of, after the query time (whose day is the record's
// queryDate; the time is kept with the text, so the text need not be read and parsed): what a
// history row shows, or every attribute the answer had.
const std::vector<std::string>& rowKeys(bool full) {
    static const std::vector<std::string> shown = {"code", "prodName"};
    static const std::vector<std::string> all = {"code", "prodName", "produceEntName", "prodImgUrl",
                                                 "queryInfo"};
    return full ? all : shown;
}

const std::vector<std::string>& timeAndRowKeys(bool full) {
    static const auto withTime = [](bool f) {
        std::vector<std::string> keys = {"queryTime"};
        keys.insert(keys.end(), rowKeys(f).begin(), rowKeys(f).end());
        return keys;
    };
    static const std::vector<std::string> shown = withTime(false), all = withTime(true);
    return full ? all : shown;
}

// Lists holding at least this many records let go of them on a thread of their own.
constexpr std::size_t kRowsReleasedAside = 1024;

// Where long lists' records are let go of: freeing 10,000 records takes the main thread about a
// millisecond and 100,000 over a frame, so a screen closing its list would stutter. The queue is
// never destroyed, so a list let go of while the program ends still has somewhere to send them.
plat::DispatchQueue& releaseQueue() {
    static auto* queue = new plat::DispatchQueue("history.release", true);
    return *queue;
}

const std::vector<std::string>& itemKeys() {
    static const std::vector<std::string> keys = {"itemId", "name", "value", "showType"};
    return keys;
}

// The text of a value read for this record only: moved, not copied.
std::optional<std::string> take(plat::ColumnValue& value) {
    if (auto s = std::get_if<std::string>(&value)) return std::move(*s);
    return std::nullopt;
}

std::shared_ptr<DrugInfoItemDTO> itemOf(plat::ManagedObjectContext::ValueRow& row) {
    auto item = std::make_shared<DrugInfoItemDTO>();
    item->itemId = take(row.values[0]);
    item->name = take(row.values[1]);
    item->value = take(row.values[2]);
    item->showType = take(row.values[3]);
    return item;
}

}  // namespace

struct ALHistoryList::Days {
    HistoryDays days;
};

// The runs of rows after the last read, queued one behind the other in the order they will be
// wanted.
struct ALHistoryList::Ahead {
    std::deque<HistoryOrder::NextRead> runs;
};

ALHistoryList::ALHistoryList(std::weak_ptr<plat::ManagedObjectContext> context,
                             std::shared_ptr<HistoryOrder> order)
    : context_(std::move(context)), order_(std::move(order)) {
    size_ = order_ ? order_->size() : 0;
}

ALHistoryList::ALHistoryList(Records records)
    : size_(records.size()), inHand_(true), records_(std::move(records)) {}

ALHistoryList::~ALHistoryList() {
    // Records still held elsewhere stay: only this list's hold on them goes, on that queue.
    if (records_.size() >= kRowsReleasedAside)
        releaseQueue().async([rows = std::move(records_)] {});
    if (pages_.size() * kRowsPerPage >= kRowsReleasedAside)
        releaseQueue().async([pages = std::move(pages_)] {});
}

void ALHistoryList::waitForReleases() {
    releaseQueue().waitIdle();
}

std::shared_ptr<ALDrugInfoDTO> ALHistoryList::at(std::size_t position) const {
    if (position >= size_) return nullptr;
    if (inHand_) return position < records_.size() ? records_[position] : nullptr;
    const std::size_t page = position / kRowsPerPage;
    if (!pages_.count(page)) {
        // Page after page (a scroll through the list) reads ever longer runs of pages, and
        // reads each next run while the records of this one are made.
        const bool onward = page > 0 && page == nextPage_;
        const std::size_t pages = onward ? std::min(kMaxPagesPerRead, lastRun_ * 2) : 1;
        const std::size_t pageCount = (size_ + kRowsPerPage - 1) / kRowsPerPage;
        const std::size_t last = std::min(pageCount, page + pages);
        // The two runs a scroll goes on to, each twice the one before it up to the longest:
        // with two queued, the store reads the second while the list takes the first.
        std::vector<std::size_t> nextRuns;
        if (onward) {
            std::size_t from = last, run = last - page;
            while (nextRuns.size() < 2 && from < pageCount) {
                run = std::min(kMaxPagesPerRead, run * 2);
                const std::size_t to = std::min(pageCount, from + run);
                nextRuns.push_back(std::min(size_, to * kRowsPerPage) - from * kRowsPerPage);
                from = to;
            }
        }
        read(page * kRowsPerPage, std::min(size_, last * kRowsPerPage), nextRuns);
        nextPage_ = last;
        lastRun_ = last - page;
        trimAround(page);
        if (onReread_ && !rereadTold_ && (unreadable_ || countDisagrees())) {
            // Not from inside the table's own layout: the screen reloads it.
            rereadTold_ = true;
            plat::RunLoop::main().post(onReread_);
        }
    }
    std::int64_t key = 0;
    const auto* record = held(position, &key);
    return record ? *record : nullptr;
}

const std::shared_ptr<ALDrugInfoDTO>* ALHistoryList::held(std::size_t position,
                                                          std::int64_t* key) const {
    auto page = pages_.find(position / kRowsPerPage);
    if (page != pages_.end()) {
        const std::size_t i = position % kRowsPerPage;
        if (i >= page->second.records.size()) return nullptr;
        *key = page->second.keys[i];
        return &page->second.records[i];
    }
    auto mark = marked_.find(position);
    if (mark == marked_.end()) return nullptr;
    *key = mark->second.key;
    return &mark->second.record;
}

void ALHistoryList::trimAround(std::size_t page) const {
    if (pages_.size() * kRowsPerPage <= kWindowRows) return;
    Records dropped;
    auto distance = [page](std::size_t p) { return p > page ? p - page : page - p; };
    while (pages_.size() > 1 && pages_.size() * kRowsPerPage > kWindowRows) {
        // The pages are in order, so the farthest one is the first or the last.
        auto first = pages_.begin(), last = std::prev(pages_.end());
        auto gone = distance(first->first) >= distance(last->first) ? first : last;
        auto& rows = gone->second.records;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] && rows[i]->isSelected && *rows[i]->isSelected == "1") {
                marked_[gone->first * kRowsPerPage + i] = Held{rows[i], gone->second.keys[i]};
            } else if (rows[i]) {
                dropped.push_back(std::move(rows[i]));
            }
        }
        pages_.erase(gone);
    }
    // Freed beside the main thread, as a long list's records are when it goes.
    if (!dropped.empty()) releaseQueue().async([rows = std::move(dropped)] {});
}

bool ALHistoryList::countDisagrees() const {
    return !inHand_ && order_ && order_->countDisagrees();
}

std::shared_ptr<ALHistoryList> ALHistoryList::withReadableRows(
    std::shared_ptr<ALHistoryList> list) {
    if (!list || list->empty()) return list;
    list->at(0);
    if (list->countDisagrees()) {
        // The first rows found the count the file keeps wrong (a short history, read to its
        // end): the list is made again, on the count put right.
        ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryRows(
            [&list](std::shared_ptr<ALHistoryList> again, bool) {
                if (again) list = std::move(again);
            });
        if (list->empty()) return list;
        list->at(0);
    }
    auto context = list->context_.lock();
    // A read that failed before (rows farther down) made the store's condition damaged.
    const bool damaged = context && context->store() &&
                         context->store()->condition().kind == plat::StoreCondition::Kind::Damaged;
    if (list->inHand_ || (!list->unreadable() && !damaged)) return list;
    bool complete = false;
    auto readable = std::make_shared<ALHistoryList>(list->readableRecords(&complete));
    if (!complete || list->unreadable()) readable->setUnreadable();
    return readable;
}

ALHistoryList::Records ALHistoryList::readableRecords(bool* complete) const {
    *complete = false;
    Records out;
    auto context = context_.lock();
    if (!context) return out;
    using ValueRow = plat::ManagedObjectContext::ValueRow;
    // The keys in order come from the index on the query time alone, which a damaged table
    // leaves readable.
    plat::ManagedObjectContext::ValueRequest order;
    order.keys = {"queryTime"};
    order.sortKey = "queryTime";
    order.ascending = false;
    auto keys = context->fetchValues(ALDrugInfoModel::kEntityName, order);
    if (!keys) return out;
    bool all = true;
    std::unordered_map<std::int64_t, ValueRow> byKey;
    // Rows by key, a run at a time; a run that fails is read again in halves, down to the
    // single rows the store cannot give, which are left out.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t b = 0; b < keys->size(); b += kRowsPerBulkRead)
        runs.emplace_back(b, std::min(keys->size(), b + kRowsPerBulkRead));
    std::reverse(runs.begin(), runs.end());
    while (!runs.empty()) {
        const auto [begin, end] = runs.back();
        runs.pop_back();
        plat::ManagedObjectContext::ValueRequest request;
        request.keys = timeAndRowKeys(false);
        for (std::size_t i = begin; i < end; ++i) request.objectIDs.push_back((*keys)[i].objectID);
        auto rows = context->fetchValues(ALDrugInfoModel::kEntityName, request);
        if (rows) {
            for (auto& row : *rows) byKey.emplace(row.objectID, std::move(row));
        } else if (end - begin > 1) {
            const std::size_t middle = begin + (end - begin) / 2;
            runs.emplace_back(middle, end);
            runs.emplace_back(begin, middle);
        } else {
            all = false;
        }
    }
    if (!days_) days_ = std::make_unique<Days>();
    out.reserve(byKey.size());
    for (const auto& key : *keys) {
        auto found = byKey.find(key.objectID);
        if (found == byKey.end()) continue;
        auto& values = found->second.values;
        auto record = std::make_shared<ALDrugInfoDTO>();
        record->retCode = 0;
        record->code = take(values[1]);
        record->prodName = take(values[2]);
        if (const auto* time = std::get_if<double>(&values[0]))
            record->queryDate = days_->days.dayOf(plat::Date(*time));
        record->isSelected.emplace(1, '0');  // unmarked
        out.push_back(std::move(record));
    }
    *complete = all && out.size() == keys->size();
    return out;
}

ALHistoryList::Records ALHistoryList::loadedRows() const {
    if (inHand_) {
        Records out;
        for (const auto& record : records_) {
            if (record) out.push_back(record);
        }
        return out;
    }
    std::vector<std::pair<std::size_t, std::shared_ptr<ALDrugInfoDTO>>> rows;
    for (const auto& [page, held] : pages_) {
        for (std::size_t i = 0; i < held.records.size(); ++i) {
            if (held.records[i]) rows.emplace_back(page * kRowsPerPage + i, held.records[i]);
        }
    }
    for (const auto& [position, mark] : marked_) rows.emplace_back(position, mark.record);
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    Records out;
    out.reserve(rows.size());
    for (auto& row : rows) out.push_back(std::move(row.second));
    return out;
}

ALHistoryList::Records ALHistoryList::readRecords(std::size_t begin, std::size_t end, bool full,
                                                  std::vector<std::int64_t>* keys,
                                                  const std::vector<std::size_t>& nextRuns) const {
    Records records;
    auto context = context_.lock();
    if (!context || !order_) return records;
    using ValueRow = plat::ManagedObjectContext::ValueRow;
    std::vector<ValueRow*> byPosition;
    std::optional<std::vector<ValueRow>> rows;
    if (begin == order_->keysRead() && !order_->allKeysRead()) {
        // Rows past the keys read so far: one read gives their keys and their contents, read
        // ahead when this run was foreseen.
        if (ahead_ && !full && !ahead_->runs.empty() && ahead_->runs.front().begin == begin &&
            ahead_->runs.front().count == end - begin) {
            rows = order_->takeNext(ahead_->runs.front());
            ahead_->runs.pop_front();
        }
        // A run read otherwise leaves the queued ones behind: each goes on from the one before.
        if (!rows) ahead_.reset();
        if (!rows) rows = order_->readNext(*context, end - begin, rowKeys(full));
        if (!rows) {
            unreadable_ = true;
            return records;
        }
        if (!full) queueRuns(*context, end, nextRuns);
        for (auto& row : *rows) {
            keys->push_back(row.objectID);
            byPosition.push_back(&row);
        }
    } else {
        // Rows walked before (a page let go of and scrolled back to, another list's run): one
        // walk along the file's index on the query time from the row before `begin`, whose key
        // the order finds from its nearest kept place.
        plat::ManagedObjectContext::ValueRequest request;
        request.keys = timeAndRowKeys(full);
        request.sortKey = "queryTime";
        request.ascending = false;
        request.limit = end - begin;
        if (begin > 0) {
            auto before = order_->keyAt(*context, begin - 1);
            if (!before) {
                unreadable_ = true;
                return records;
            }
            request.after = std::make_pair(
                before->time ? plat::AttributeValue(*before->time) : plat::AttributeValue(),
                before->id);
        }
        rows = context->fetchValues(ALDrugInfoModel::kEntityName, request);
        if (!rows) {
            unreadable_ = true;
            return records;
        }
        for (auto& row : *rows) {
            keys->push_back(row.objectID);
            byPosition.push_back(&row);
        }
    }

    if (!days_) days_ = std::make_unique<Days>();
    records.reserve(byPosition.size());
    for (ValueRow* row : byPosition) {
        if (!row) {
            records.emplace_back();
            continue;
        }
        // The time, then the texts of rowKeys(full).
        auto& values = row->values;
        auto record = std::make_shared<ALDrugInfoDTO>();
        record->retCode = 0;
        record->code = take(values[1]);
        record->prodName = take(values[2]);
        if (full) {
            record->produceEntName = take(values[3]);
            record->prodImgUrl = take(values[4]);
            record->queryInfo = take(values[5]);
        }
        if (const auto* time = std::get_if<double>(&values[0])) {
            record->queryDate = days_->days.dayOf(plat::Date(*time));
        }
        record->isSelected.emplace(1, '0');  // unmarked
        records.push_back(std::move(record));
    }
    // The rows read were made on the store's thread; freeing them here would stall it.
    if (rows && rows->size() >= kRowsReleasedAside) {
        releaseQueue().async([husks = std::move(*rows)] {});
    }
    return records;
}

void ALHistoryList::queueRuns(plat::ManagedObjectContext& context, std::size_t begin,
                              const std::vector<std::size_t>& runs) const {
    if (runs.empty()) return;
    if (!ahead_) ahead_ = std::make_unique<Ahead>();
    auto& queued = ahead_->runs;
    std::size_t kept = 0;
    for (std::size_t runBegin = begin; kept < runs.size(); runBegin += runs[kept++]) {
        if (kept < queued.size() && queued[kept].begin == runBegin &&
            queued[kept].count == runs[kept]) {
            continue;  // queued already
        }
        queued.erase(queued.begin() + static_cast<std::ptrdiff_t>(kept), queued.end());
        auto next = queued.empty() ? order_->readNextAhead(context, runs[kept], rowKeys(false))
                                   : order_->readAfterAhead(context, queued.back(), runs[kept],
                                                            rowKeys(false));
        if (!next) break;
        queued.push_back(std::move(*next));
    }
    queued.erase(queued.begin() + static_cast<std::ptrdiff_t>(std::min(kept, queued.size())),
                 queued.end());
}

void ALHistoryList::read(std::size_t begin, std::size_t end,
                         const std::vector<std::size_t>& nextRuns) const {
    std::vector<std::int64_t> keys;
    Records made = readRecords(begin, end, false, &keys, nextRuns);
    // Every page of the run is kept, a failed read's too (its rows null), so a page is read
    // once while it is in the window.
    for (std::size_t first = begin; first < end; first += kRowsPerPage) {
        auto [page, fresh] = pages_.try_emplace(first / kRowsPerPage);
        if (!fresh) continue;  // made before, marks and all
        const std::size_t n = std::min(end, first + kRowsPerPage) - first;
        page->second.records.resize(n);
        page->second.keys.resize(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t position = first + i, made_at = position - begin;
            // A marked row comes back as the record that carries the mark.
            if (auto mark = marked_.find(position); mark != marked_.end()) {
                page->second.records[i] = std::move(mark->second.record);
                page->second.keys[i] = mark->second.key;
                marked_.erase(mark);
            } else if (made_at < made.size() && made[made_at]) {
                page->second.records[i] = std::move(made[made_at]);
                page->second.keys[i] = keys[made_at];
            }
        }
    }
}

std::vector<std::shared_ptr<DrugInfoItemDTO>> ALHistoryList::itemsAt(std::size_t position) const {
    auto record = at(position);
    if (!record) return {};
    if (inHand_) return record->items.value_or(std::vector<std::shared_ptr<DrugInfoItemDTO>>{});
    std::int64_t key = 0;
    auto context = context_.lock();
    if (!context || !held(position, &key)) return {};
    auto rows =
        context->fetchRelatedValues(ALDrugInfoModel::kEntityName, "items", {key}, itemKeys());
    std::vector<std::shared_ptr<DrugInfoItemDTO>> items;
    if (rows) {
        for (auto& row : *rows) items.push_back(itemOf(row));
    }
    return items;
}

ALHistoryList::Records ALHistoryList::allWithItems() const {
    if (inHand_) return records_;
    // Records of their own, with every attribute, read in runs of many rows.
    Records out;
    out.reserve(size_);
    std::unordered_map<std::int64_t, std::shared_ptr<ALDrugInfoDTO>> byKey;
    std::vector<std::int64_t> allKeys;
    for (std::size_t begin = 0; begin < size_; begin += kRowsPerBulkRead) {
        std::vector<std::int64_t> keys;
        Records made = readRecords(begin, std::min(size_, begin + kRowsPerBulkRead), true, &keys);
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (!made[i]) continue;
            made[i]->items.emplace();
            byKey.emplace(keys[i], made[i]);
            allKeys.push_back(keys[i]);
            out.push_back(std::move(made[i]));
        }
    }
    auto context = context_.lock();
    if (!context || allKeys.empty()) return out;
    auto rows =
        context->fetchRelatedValues(ALDrugInfoModel::kEntityName, "items", allKeys, itemKeys());
    if (!rows) return out;
    for (auto& row : *rows) {
        auto owner = byKey.find(row.ownerID);
        if (owner != byKey.end()) owner->second->items->push_back(itemOf(row));
    }
    return out;
}
