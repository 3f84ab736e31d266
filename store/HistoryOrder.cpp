#include "store/HistoryOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/ALDrugInfoModel.h"

namespace {

// Keys read per step; a screen shows about ten rows, a scroll to the end reads every page.
constexpr std::size_t kKeysPerPage = 256;
// Keys read per step at most when a row far ahead is wanted (a jump deep into the history): the
// rows of one read are held at once (about 80 bytes each), a few hundred kilobytes here.
constexpr std::size_t kKeysPerWalk = 4096;

}  // namespace

std::shared_ptr<HistoryOrder> HistoryOrder::read(plat::ManagedObjectContext& context) {
    auto count = context.countForEntity(ALDrugInfoModel::kEntityName);
    if (!count) return nullptr;
    auto order = std::make_shared<HistoryOrder>();
    order->count_ = static_cast<std::size_t>(std::max<std::int64_t>(0, *count));
    order->allRead_ = order->count_ == 0;
    return order;
}

HistoryOrder::StoredKey HistoryOrder::stored(const Key& key) {
    return {key.id, key.time ? key.time->timeIntervalSince1970()
                             : std::numeric_limits<double>::quiet_NaN()};
}

HistoryOrder::Key HistoryOrder::unstored(const StoredKey& key) {
    return {key.id, std::isnan(key.seconds) ? std::nullopt
                                            : std::optional<plat::Date>(plat::Date(key.seconds))};
}

bool HistoryOrder::newerThan(const Key& a, const Key& b) {
    if (a.time.has_value() != b.time.has_value()) return a.time.has_value();
    if (a.time && *a.time != *b.time) return *a.time > *b.time;
    return a.id > b.id;
}

plat::ManagedObjectContext::ValueRequest HistoryOrder::requestAfter(
    const std::optional<Key>& after, std::size_t count, const std::vector<std::string>& keys) {
    plat::ManagedObjectContext::ValueRequest request;
    request.keys = {"queryTime"};
    request.keys.insert(request.keys.end(), keys.begin(), keys.end());
    request.sortKey = "queryTime";
    request.ascending = false;
    request.limit = count;
    if (after) {
        request.after = std::make_pair(
            after->time ? plat::AttributeValue(*after->time) : plat::AttributeValue(), after->id);
    }
    return request;
}

plat::ManagedObjectContext::ValueRequest HistoryOrder::nextRequest(
    std::size_t count, const std::vector<std::string>& keys) const {
    return requestAfter(keysRead_ > 0 ? std::optional<Key>(unstored(last_)) : std::nullopt, count,
                        keys);
}

std::size_t HistoryOrder::askedFor(std::size_t begin, std::size_t count) const {
    return begin + count >= count_ ? count + 1 : count;
}

void HistoryOrder::takeKeys(std::vector<plat::ManagedObjectContext::ValueRow>& rows,
                            std::size_t asked, std::size_t wanted) {
    for (const auto& row : rows) {
        const auto* time = std::get_if<double>(&row.values[0]);
        const StoredKey key{row.objectID, time ? *time : std::numeric_limits<double>::quiet_NaN()};
        // One place every kKeysPerPlace rows; the last key walked is kept on its own.
        if (keysRead_ > 0 && keysRead_ % kKeysPerPlace == 0)
            places_.push_back(Place{keysRead_ - 1, last_});
        last_ = key;
        ++keysRead_;
    }
    if (rows.size() < asked) allRead_ = true;
    // Another program's writes can leave the file's kept count wrong; what the rows say wins.
    if (keysRead_ > count_ || (allRead_ && keysRead_ != count_)) countDisagrees_ = true;
    if (rows.size() > wanted) rows.resize(wanted);
}

std::optional<std::vector<plat::ManagedObjectContext::ValueRow>> HistoryOrder::readNext(
    plat::ManagedObjectContext& context, std::size_t count, const std::vector<std::string>& keys) {
    const std::size_t asked = askedFor(keysRead_, count);
    auto rows = context.fetchValues(ALDrugInfoModel::kEntityName, nextRequest(asked, keys));
    if (!rows) return std::nullopt;
    takeKeys(*rows, asked, count);
    return rows;
}

std::optional<HistoryOrder::NextRead> HistoryOrder::readNextAhead(
    plat::ManagedObjectContext& context, std::size_t count, const std::vector<std::string>& keys) {
    if (allRead_ || count == 0) return std::nullopt;
    const std::size_t asked = askedFor(keysRead_, count);
    auto pending = context.fetchValuesAhead(ALDrugInfoModel::kEntityName, nextRequest(asked, keys));
    if (!pending) return std::nullopt;
    return NextRead{keysRead_, count, asked, std::move(pending)};
}

std::optional<HistoryOrder::NextRead> HistoryOrder::readAfterAhead(
    plat::ManagedObjectContext& context, const NextRead& previous, std::size_t count,
    const std::vector<std::string>& keys) {
    if (allRead_ || count == 0 || !previous.pending) return std::nullopt;
    const std::size_t begin = previous.begin + previous.count;
    const std::size_t asked = askedFor(begin, count);
    auto pending = context.fetchValuesAheadAfter(ALDrugInfoModel::kEntityName,
                                                 nextRequest(asked, keys), *previous.pending);
    if (!pending) return std::nullopt;
    return NextRead{begin, count, asked, std::move(pending)};
}

std::optional<std::vector<plat::ManagedObjectContext::ValueRow>> HistoryOrder::takeNext(
    NextRead& read) {
    if (!read.pending) return std::nullopt;
    auto rows = read.pending->take();
    read.pending.reset();
    // Keys taken in meanwhile moved the place the read started from.
    if (!rows || read.begin != keysRead_ || allRead_) return std::nullopt;
    takeKeys(*rows, read.asked, read.count);
    return rows;
}

std::optional<HistoryOrder::Key> HistoryOrder::keyAt(plat::ManagedObjectContext& context,
                                                     std::size_t position) {
    if (position >= count_) return std::nullopt;
    while (position >= keysRead_ && !allRead_) {
        const std::size_t wanted = position + 1 - keysRead_;
        if (!readNext(context, std::clamp(wanted, kKeysPerPage, kKeysPerWalk), {}))
            return std::nullopt;
    }
    if (position >= keysRead_) return std::nullopt;
    if (position == keysRead_ - 1) return unstored(last_);
    // From the place at or before the position (or the first row), along the index.
    auto place = std::upper_bound(places_.begin(), places_.end(), position,
                                  [](std::size_t p, const Place& k) { return p < k.position; });
    std::optional<Key> from;
    std::size_t next = 0;  // the position of the first row after `from`
    if (place != places_.begin()) {
        const Place& before = *std::prev(place);
        if (before.position == position) return unstored(before.key);
        from = unstored(before.key);
        next = before.position + 1;
    }
    const std::size_t count = position + 1 - next;
    auto rows = context.fetchValues(ALDrugInfoModel::kEntityName, requestAfter(from, count, {}));
    // Fewer rows than walked before: the file changed behind the order.
    if (!rows || rows->size() != count) return std::nullopt;
    const auto& row = rows->back();
    const auto* time = std::get_if<double>(&row.values[0]);
    return unstored(
        StoredKey{row.objectID, time ? *time : std::numeric_limits<double>::quiet_NaN()});
}

std::shared_ptr<HistoryOrder> HistoryOrder::changed(const std::optional<Key>& added,
                                                    const std::optional<Key>& removed) const {
    auto next = std::make_shared<HistoryOrder>(*this);
    auto& places = next->places_;
    if (removed) {
        // Among the rows walked when it is not older than the last of them.
        if (next->keysRead_ > 0 && !newerThan(unstored(next->last_), *removed)) {
            places.erase(std::remove_if(places.begin(), places.end(),
                                        [&](const Place& p) { return p.key.id == removed->id; }),
                         places.end());
            for (auto& p : places) {
                if (newerThan(*removed, unstored(p.key))) --p.position;
            }
            if (next->last_.id == removed->id) {
                // The walk goes back to the place before it and reads on from there.
                next->allRead_ = false;
                next->keysRead_ = places.empty() ? 0 : places.back().position + 1;
                if (!places.empty()) {
                    next->last_ = places.back().key;
                    places.pop_back();
                }
            } else {
                --next->keysRead_;
            }
        }
        if (next->count_ > 0) --next->count_;
    }
    if (added) {
        // A row older than every key walked so far belongs among the rows not walked yet, where
        // the next page finds it in the file.
        const bool walked = next->keysRead_ > 0 && newerThan(*added, unstored(next->last_));
        if (walked || next->allRead_) {
            for (auto& p : places) {
                if (newerThan(*added, unstored(p.key))) ++p.position;
            }
            if (!walked) next->last_ = stored(*added);  // the oldest of every row
            ++next->keysRead_;
        }
        ++next->count_;
    }
    return next;
}
