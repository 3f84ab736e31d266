#pragma once
// What ALModuleDataHelper keeps of the query history between calls: its order (HistoryOrder),
// read from the default context's store and changed in place by the helper's own saves and
// deletes, so a screen that appears again reads no more than the rows it shows.
//
// It stays in step with the context: the context counts every change of the history's rows
// (ManagedObjectContext::changeGeneration), and a count the cache has not seen (a change made
// elsewhere, a failed save handing its changes back or undoing them, another context) drops
// the order, which is then read again from the file.
#include <cstdint>
#include <memory>
#include <optional>

#include "store/ALHistoryList.h"
#include "store/HistoryOrder.h"

namespace plat {
class ManagedObjectContext;
}

class HistoryCache {
  public:
    // The history as a list. Read from the file through the order when the store can answer:
    // there is a file and every change of the rows has been handed to a save. Otherwise every
    // row (with its items) is made now from what the context holds, unsaved changes included;
    // so too when the file cannot count the rows, and the list then says it is unreadable.
    std::shared_ptr<ALHistoryList> list(const std::shared_ptr<plat::ManagedObjectContext>& context);

    // Whether the kept order is the context's current one; ask before changing the history.
    bool isCurrent(const plat::ManagedObjectContext& context) const;
    // After a change of the history made while the order was current: a row added and/or one
    // removed. Anything else drops the order.
    void recordChange(const plat::ManagedObjectContext& context,
                      const std::optional<HistoryOrder::Key>& added,
                      const std::optional<HistoryOrder::Key>& removed);

    // A change of the history handed to a save while the order was current, taken into the
    // order once written (saved) unless anything else changed the history or the order was
    // read again meanwhile.
    struct SavedChange {
        std::shared_ptr<HistoryOrder> order;  // the order current when the save was handed over
        std::uint64_t generation = 0;         // the context's change count with the change made
        std::optional<HistoryOrder::Key> added;
        std::optional<HistoryOrder::Key> removed;
    };
    SavedChange changeOnSave(const plat::ManagedObjectContext& context,
                             const std::optional<HistoryOrder::Key>& added,
                             const std::optional<HistoryOrder::Key>& removed) const;
    void saved(const plat::ManagedObjectContext& context, const SavedChange& change);

    // Every row newest first with its items, made from the context's objects (finds see the
    // unsaved changes).
    static ALHistoryList::Records recordsFromObjects(plat::ManagedObjectContext& context);

  private:
    std::shared_ptr<HistoryOrder> currentOrder(
        const std::shared_ptr<plat::ManagedObjectContext>& context);
    // Gives rows written before the query time had its own column their time.
    static void fillMissingTimes(plat::ManagedObjectContext& context);

    std::weak_ptr<plat::ManagedObjectContext> context_;
    const plat::ManagedObjectContext* identity_ = nullptr;
    std::uint64_t generation_ = 0;
    std::shared_ptr<HistoryOrder> order_;
    bool timesFilled_ = false;
};
