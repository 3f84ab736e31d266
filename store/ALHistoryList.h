#pragma once
// The query history as a screen lists it: newest first, its length known at once, and each row
// an ALDrugInfoDTO made when it is first asked for. Rows are read from the store a page at a
// time and kept in a window of pages around the last one asked for (kWindowRows rows at most);
// pages farther away are let go of and read again when asked for, so a list scrolled through a
// million rows holds what one scrolled through a few thousand does. A marked row (isSelected
// "1") is kept whatever its page, so marks stay while the list is shown.
//
// A row carries what a history row shows: code, prodName, the day of its query ("yyyy-MM-dd",
// device time zone) as queryDate, isSelected "0" and retCode 0. Its items are read only when
// asked for (itemsAt); allWithItems gives every row with all it holds.
//
// A list is a snapshot of the history when it was handed out; later saves and deletes show in
// the next list. Only a page it let go of and reads again comes from the file as it is then
// (the list keeps no key of every row it passed, so a row saved or deleted since moves the rows
// of that page by one). It is used on the main thread only; a long list's records are let go of
// on a queue of their own when the list goes (a record kept elsewhere stays as it is).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "net/ALDrugInfoDTO.h"
#include "net/DrugInfoItemDTO.h"

class HistoryOrder;
namespace plat {
class ManagedObjectContext;
}

class ALHistoryList {
  public:
    using Records = std::vector<std::shared_ptr<ALDrugInfoDTO>>;
    // Rows kept at most, besides marked ones: two of the longest runs a scroll reads (the one in
    // hand and the one before it), so a scroll never lets go of rows it has just read.
    static constexpr std::size_t kWindowRows = 2048;

    // Rows read from the store through the order (see HistoryOrder).
    ALHistoryList(std::weak_ptr<plat::ManagedObjectContext> context,
                  std::shared_ptr<HistoryOrder> order);
    // Rows already in hand, in this order (items included, as given).
    explicit ALHistoryList(Records records);
    ~ALHistoryList();
    // Waits until the records of the lists let go of so far have been freed.
    static void waitForReleases();
    ALHistoryList(const ALHistoryList&) = delete;
    ALHistoryList& operator=(const ALHistoryList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The row at a position: the same record while its page is kept (and always once marked);
    // nullptr past the end, or when the store has no row there any more.
    std::shared_ptr<ALDrugInfoDTO> at(std::size_t position) const;
    // The rows held now (the window and the marked rows), in order: rows never asked for cannot
    // have been marked.
    Records loadedRows() const;
    // The stored items of the row at a position, in no particular order.
    std::vector<std::shared_ptr<DrugInfoItemDTO>> itemsAt(std::size_t position) const;
    // Whether the store failed a read of this list's rows (a damaged file): rows it could not
    // give are missing from it.
    bool unreadable() const { return unreadable_; }
    // Marks a list made in hand because the store's rows could not be read.
    void setUnreadable() { unreadable_ = true; }
    // For a screen about to show the list: reads its first rows and gives the list back, or,
    // when the store cannot give every row (a damaged file, found by this read or an earlier
    // one), a list in hand of every row it can give, marked unreadable, so no empty row is
    // shown and no readable row is left out.
    static std::shared_ptr<ALHistoryList> withReadableRows(std::shared_ptr<ALHistoryList> list);
    // Whether a read of this list found the store's count of the history wrong (another
    // program's writes): the list is then short of rows or long, and a list made now is right.
    bool countDisagrees() const;
    // Called once, from the main run loop, when a read made as rows are shown finds the list
    // wrong: the count (countDisagrees) or rows the store cannot give (unreadable). The screen
    // then takes a new list (withReadableRows), which has neither fault.
    void setRereadHandler(std::function<void()> handler) { onReread_ = std::move(handler); }
    // Every row as new records with all the row holds (produceEntName, prodImgUrl and
    // queryInfo too) and its items, read in as few reads as the store allows.
    Records allWithItems() const;

  private:
    // Every row the store can give, newest first, read row by row around those it cannot;
    // *complete is false when any row was left out.
    Records readableRecords(bool* complete) const;
    // Keeps the records of positions [begin, end), made in one read; the runs of rows after
    // them (their lengths in order, a scroll going on) are read meanwhile.
    void read(std::size_t begin, std::size_t end, const std::vector<std::size_t>& nextRuns) const;
    // New records of positions [begin, end) (null where a row is gone) and their keys: with
    // what a row shows, or `full` with every attribute. nextRuns as in read.
    Records readRecords(std::size_t begin, std::size_t end, bool full,
                        std::vector<std::int64_t>* keys,
                        const std::vector<std::size_t>& nextRuns = {}) const;
    // Queues reads of the runs from position `begin` on, keeping those queued already.
    void queueRuns(plat::ManagedObjectContext& context, std::size_t begin,
                   const std::vector<std::size_t>& runs) const;
    // Lets go of the pages farthest from `page` past the window; marked rows are kept aside.
    void trimAround(std::size_t page) const;
    // The record and key at a position when held.
    const std::shared_ptr<ALDrugInfoDTO>* held(std::size_t position, std::int64_t* key) const;

    std::weak_ptr<plat::ManagedObjectContext> context_;
    std::shared_ptr<HistoryOrder> order_;
    std::size_t size_ = 0;
    bool inHand_ = false;  // made from records: nothing to read
    mutable bool unreadable_ = false;
    std::function<void()> onReread_;
    mutable bool rereadTold_ = false;
    // Rows in hand (a list made from records): every row by position.
    mutable Records records_;
    // Pages of rows read from the store, by page; a row is null when it is gone. Marked rows of
    // pages let go of, by position.
    struct Page {
        Records records;
        std::vector<std::int64_t> keys;
    };
    struct Held {
        std::shared_ptr<ALDrugInfoDTO> record;
        std::int64_t key = 0;
    };
    mutable std::map<std::size_t, Page> pages_;
    mutable std::map<std::size_t, Held> marked_;
    mutable std::size_t nextPage_ = 0;  // the page after the last run read
    mutable std::size_t lastRun_ = 1;   // pages in that run
    struct Days;
    mutable std::unique_ptr<Days> days_;
    // The rows after the last read, being read while that read's records are made.
    struct Ahead;
    mutable std::unique_ptr<Ahead> ahead_;
};
