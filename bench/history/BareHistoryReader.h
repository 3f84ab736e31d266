#pragma once
// The anchors of the history benchmarks: the same reads done by a bare sqlite3 program on its
// own read-only connection to the store file, each row's texts copied into std::strings.
#include <cstddef>
#include <string>

struct sqlite3;

namespace bench {

class BareHistoryReader {
  public:
    explicit BareHistoryReader(const std::string& path);
    ~BareHistoryReader();
    BareHistoryReader(const BareHistoryReader&) = delete;
    BareHistoryReader& operator=(const BareHistoryReader&) = delete;

    bool ok() const { return db_ != nullptr; }
    // What a screen of the history shows: the row count and the newest `rows` rows' code, name
    // and query time. Returns the rows read.
    std::size_t screenful(std::size_t rows);
    // Every row, newest first, with what a history row shows (code, name, query time).
    std::size_t allRows();
    // Every row with all it holds (five texts and the time), and every item of every row.
    std::size_t allRowsAndItems();
    // The newest `count` rows as allRows reads them, in one statement; the microseconds taken
    // up to row `mark` go to *atMark, the whole read's are answered.
    double leadingRows(std::size_t count, std::size_t mark, double* atMark);

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace bench
