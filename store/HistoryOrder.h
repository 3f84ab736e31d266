#pragma once
// The order of the query history, newest first, without its contents: how many rows there are
// and how far the leading rows have been walked. Keys are read from the store a page at a time
// through the file's index on the query time, so knowing the order of 100,000 rows costs a
// count and the pages a screen has shown. Of the rows walked the order keeps the last key and
// one key every kKeysPerPlace rows (a place to read on from), not every key: a list scrolled
// through a million rows keeps about 3,900 places (94 KB), and a key between two places is
// read again from the place before it (at most kKeysPerPlace - 1 keys along the index).
//
// An order is never changed once lists have been made from it: a save or a delete makes a new
// order (changed) and the lists already handed out keep theirs. Walking further only goes on
// from the last key, which every holder may see.
//
// Order: by query time, newest first; rows of the same time by key, newest first; rows without
// a readable time last (newest key first among them).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/ManagedObjectContext.h"
#include "platform/foundation/Date.h"

class HistoryOrder {
  public:
    struct Key {
        std::int64_t id = 0;
        std::optional<plat::Date> time;
    };

    // The order of the history in the context's store: its count, no keys yet. nullptr when
    // the store cannot be read.
    static std::shared_ptr<HistoryOrder> read(plat::ManagedObjectContext& context);

    std::size_t size() const { return count_; }
    // The key at a position, reading pages of keys up to it; nothing past the end or when the
    // store cannot be read.
    std::optional<Key> keyAt(plat::ManagedObjectContext& context, std::size_t position);

    // A new order with a row added and one of its rows removed, each placed by its time.
    std::shared_ptr<HistoryOrder> changed(const std::optional<Key>& added,
                                          const std::optional<Key>& removed) const;

    // True when a comes before b (newer) in the history.
    static bool newerThan(const Key& a, const Key& b);

    // Whether the keys read disagree with the count the order was made with: the last key came
    // before the count did, or keys were found past it (the file's kept count was wrong). The
    // order is then read again after the count is put right.
    bool countDisagrees() const { return countDisagrees_; }

    // How many leading keys have been read, and whether that is all of them.
    std::size_t keysRead() const { return keysRead_; }
    bool allKeysRead() const { return allRead_; }
    // Reads the next `count` rows after the keys read so far and takes their keys into the
    // order. Each row's values are its time, then the values of `keys`: a list that needs the
    // rows' contents gets them from the same read. nothing when the store cannot be read.
    std::optional<std::vector<plat::ManagedObjectContext::ValueRow>> readNext(
        plat::ManagedObjectContext& context, std::size_t count,
        const std::vector<std::string>& keys);

    // The same read queued, for a list to take when it wants those rows (the next part of a
    // scroll) while it goes on with the rows it has. It stays valid while no other read takes
    // keys into the order.
    struct NextRead {
        std::size_t begin = 0;  // the position of its first row
        std::size_t count = 0;
        std::size_t asked = 0;  // count, or one more at the end of the order
        std::shared_ptr<plat::ManagedObjectContext::PendingValues> pending;
    };
    std::optional<NextRead> readNextAhead(plat::ManagedObjectContext& context, std::size_t count,
                                          const std::vector<std::string>& keys);
    // The `count` rows after those of `previous` (queued, not necessarily taken yet), queued
    // behind it with the same keys: a scroll keeps its next two reads queued, so the store reads
    // on without waiting for the list. Taken after `previous`.
    std::optional<NextRead> readAfterAhead(plat::ManagedObjectContext& context,
                                           const NextRead& previous, std::size_t count,
                                           const std::vector<std::string>& keys);
    // The rows of a read queued by readNextAhead, their keys taken into the order as readNext
    // does; nothing when it failed or other keys were taken in since it was queued (read again).
    std::optional<std::vector<plat::ManagedObjectContext::ValueRow>> takeNext(NextRead& read);

    // A place kept every kKeysPerPlace rows walked.
    static constexpr std::size_t kKeysPerPlace = 256;
    // How many keys the order holds (its places and the last key walked).
    std::size_t keysKept() const { return places_.size() + (keysRead_ > 0 ? 1 : 0); }

  private:
    // The `count` rows after `after` (from the first row without one), their time first.
    static plat::ManagedObjectContext::ValueRequest requestAfter(
        const std::optional<Key>& after, std::size_t count, const std::vector<std::string>& keys);
    plat::ManagedObjectContext::ValueRequest nextRequest(
        std::size_t count, const std::vector<std::string>& keys) const;
    // Rows asked for by a read of `count` rows after the keys read so far (or after `begin` of
    // them): one more when the read reaches the end of the count, to see whether it is the end.
    std::size_t askedFor(std::size_t begin, std::size_t count) const;
    // Takes the keys of the rows read (asked: the rows the read asked for) and gives back no
    // more rows than `wanted`.
    void takeKeys(std::vector<plat::ManagedObjectContext::ValueRow>& rows, std::size_t asked,
                  std::size_t wanted);

    // A key as the order keeps it: 16 bytes, not Key's 24. A row without a readable time holds
    // NaN.
    struct StoredKey {
        std::int64_t id = 0;
        double seconds = 0;
    };
    static StoredKey stored(const Key& key);
    static Key unstored(const StoredKey& key);
    // The key of the row at a position among those walked.
    struct Place {
        std::size_t position = 0;
        StoredKey key;
    };

    std::size_t count_ = 0;
    std::size_t keysRead_ = 0;   // the leading rows walked
    StoredKey last_;             // the key at keysRead_ - 1
    std::vector<Place> places_;  // by position, all below keysRead_
    bool allRead_ = false;       // every row walked
    bool countDisagrees_ = false;
};
