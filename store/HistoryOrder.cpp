#include "store/HistoryOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/ALDrugInfoModel.h"

namespace {

// Keys read per step; a screen shows about ten rows, a scroll to the end reads every page.
constexpr std::size_t kKeysPerPage = 256;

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

plat::ManagedObjectContext::ValueRequest HistoryOrder::nextRequest(
    std::size_t count, const std::vector<std::string>& keys) const {
    plat::ManagedObjectContext::ValueRequest request;
    request.keys = {"queryTime"};
    request.keys.insert(request.keys.end(), keys.begin(), keys.end());
    request.sortKey = "queryTime";
    request.ascending = false;
    request.limit = count;
    if (!leading_.empty()) {
        const Key last = unstored(leading_.back());
        request.after = std::make_pair(
            last.time ? plat::AttributeValue(*last.time) : plat::AttributeValue(), last.id);
    }
    return request;
}

std::size_t HistoryOrder::askedFor(std::size_t begin, std::size_t count) const {
    return begin + count >= count_ ? count + 1 : count;
}

void HistoryOrder::takeKeys(std::vector<plat::ManagedObjectContext::ValueRow>& rows,
                            std::size_t asked, std::size_t wanted) {
    if (leading_.capacity() < count_) leading_.reserve(count_);
    for (const auto& row : rows) {
        const auto* time = std::get_if<double>(&row.values[0]);
        leading_.push_back(
            StoredKey{row.objectID, time ? *time : std::numeric_limits<double>::quiet_NaN()});
    }
    if (rows.size() < asked) allRead_ = true;
    // Another program's writes can leave the file's kept count wrong; what the rows say wins.
    if (leading_.size() > count_ || (allRead_ && leading_.size() != count_)) countDisagrees_ = true;
    if (rows.size() > wanted) rows.resize(wanted);
}

std::optional<std::vector<plat::ManagedObjectContext::ValueRow>> HistoryOrder::readNext(
    plat::ManagedObjectContext& context, std::size_t count, const std::vector<std::string>& keys) {
    const std::size_t asked = askedFor(leading_.size(), count);
    auto rows = context.fetchValues(ALDrugInfoModel::kEntityName, nextRequest(asked, keys));
    if (!rows) return std::nullopt;
    takeKeys(*rows, asked, count);
    return rows;
}

std::optional<HistoryOrder::NextRead> HistoryOrder::readNextAhead(
    plat::ManagedObjectContext& context, std::size_t count, const std::vector<std::string>& keys) {
    if (allRead_ || count == 0) return std::nullopt;
    const std::size_t asked = askedFor(leading_.size(), count);
    auto pending = context.fetchValuesAhead(ALDrugInfoModel::kEntityName, nextRequest(asked, keys));
    if (!pending) return std::nullopt;
    return NextRead{leading_.size(), count, asked, std::move(pending)};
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
    if (!rows || read.begin != leading_.size() || allRead_) return std::nullopt;
    takeKeys(*rows, read.asked, read.count);
    return rows;
}

std::optional<HistoryOrder::Key> HistoryOrder::keyAt(plat::ManagedObjectContext& context,
                                                     std::size_t position) {
    if (position >= count_) return std::nullopt;
    while (position >= leading_.size() && !allRead_) {
        const std::size_t wanted = position + 1 - leading_.size();
        if (!readNext(context, std::max(kKeysPerPage, wanted), {})) return std::nullopt;
    }
    if (position >= leading_.size()) return std::nullopt;
    return unstored(leading_[position]);
}

std::shared_ptr<HistoryOrder> HistoryOrder::changed(const std::optional<Key>& added,
                                                    std::optional<std::int64_t> removed) const {
    auto next = std::make_shared<HistoryOrder>(*this);
    if (removed) {
        auto it = std::find_if(next->leading_.begin(), next->leading_.end(),
                               [&](const StoredKey& k) { return k.id == *removed; });
        if (it != next->leading_.end()) next->leading_.erase(it);
        if (next->count_ > 0) --next->count_;
    }
    if (added) {
        auto at = std::find_if(next->leading_.begin(), next->leading_.end(),
                               [&](const StoredKey& k) { return newerThan(*added, unstored(k)); });
        // A row older than every key read so far belongs among the rows not read yet, where the
        // next page finds it in the file.
        if (at != next->leading_.end() || next->allRead_) next->leading_.insert(at, stored(*added));
        ++next->count_;
    }
    return next;
}
