// tarvio-make-history: writes a query history of N rows into the app's record store, for
// trying the app and the benchmarks with a long history.
//   tarvio-make-history --home DIR --rows N [--items K]
// DIR is the app data folder (TARVIO_HOME); the rows are added to DIR/MyDatabase.sqlite.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/data/DataModel.h"
#include "platform/data/RecordStore.h"
#include "tools/store-generator/HistoryGenerator.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: tarvio-make-history --home DIR --rows N [--items K]\n");
    return 2;
}

bool count(const char* text, std::size_t* out) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end || value > 10000000ULL) return false;
    *out = static_cast<std::size_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string home;
    history_generator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (a == "--home") {
            home = value;
        } else if (a == "--rows") {
            if (!count(value, &options.rows)) return usage();
        } else if (a == "--items") {
            if (!count(value, &options.itemsPerRow)) return usage();
        } else {
            return usage();
        }
    }
    if (home.empty()) return usage();
    std::string error;
    auto model = plat::DataModel::fromBundle("DataModel", &error);
    auto store =
        model ? plat::RecordStore::open(home + "/MyDatabase.sqlite", model, &error) : nullptr;
    if (!store || !history_generator::fill(store, options, &error)) {
        std::fprintf(stderr, "tarvio-make-history: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu rows with %zu items each written to %s/MyDatabase.sqlite\n", options.rows,
                options.itemsPerRow, home.c_str());
    return 0;
}
