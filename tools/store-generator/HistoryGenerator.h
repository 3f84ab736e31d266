#pragma once
// Writes a query history of any length into a record store through the app's own store code
// (the entity classes, a context and the record store), for benchmarks, tests and trying the
// app with a long history. Rows are written oldest first, one query every `step` seconds, each
// with its items, in saves of many rows from a context of the generator's own that is dropped
// after each save, so memory stays flat however many rows are written.
//
// Run it on a store no context has used yet (or set the app's store up again afterwards): a
// context that had read the history before would not know of the rows written here.
#include <cstddef>
#include <memory>
#include <string>

namespace plat {
class RecordStore;
}

namespace history_generator {

struct Options {
    std::size_t rows = 0;
    std::size_t itemsPerRow = 5;
    double firstSince2001 = 800000000;  // the oldest query, seconds since 2001 (May 2026)
    double step = 60;                   // seconds between two queries
    std::size_t rowsPerSave = 2000;
    // Codes are this prefix followed by the row's number, 20 digits in all.
    std::string codePrefix = "86";
};

// The code of row n, as fill writes it.
std::string codeOf(const Options& options, std::size_t n);

// Appends options.rows rows; false with the reason when a save failed.
bool fill(const std::shared_ptr<plat::RecordStore>& store, const Options& options,
          std::string* error = nullptr);

// Appends the rows to the app's default store and sets that store up again, so the app's
// context reads them as after a launch. False with the reason.
bool fillAppStore(const Options& options, std::string* error = nullptr);

}  // namespace history_generator
