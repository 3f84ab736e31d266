/*
 * Builds one record-store folder per requested row count under a single temporary root, fills it
 * once with the history generator, and points the app's settings and record store at it. folders()
 * keeps the root and the row-count map in a function-local static whose destructor closes the
 * store and removes the root at exit.
 */
#include "bench/support/HistoryStores.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/data/DataModel.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "tools/store-generator/HistoryGenerator.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

struct Folders {
    std::string root;
    std::map<std::size_t, std::string> byRows;
    Folders() {
        std::string tmpl = (fs::temp_directory_path() / "tarvio-history-XXXXXX").string();
        root = mkdtemp(tmpl.data()) ? tmpl : "/tmp";
    }
    ~Folders() {
        plat::RecordStore::cleanUp();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Folders& folders() {
    static Folders f;
    return f;
}

}  // namespace

const std::string& historyFolder(std::size_t rows) {
    auto& all = folders().byRows;
    auto known = all.find(rows);
    // Folders are cached by row count, so each size is generated once per process; std::map keeps
    // the returned references valid as other sizes are added.
    if (known != all.end()) return known->second;
    const std::string folder = folders().root + "/rows-" + std::to_string(rows);
    fs::create_directories(folder);
    std::string error;
    auto model = plat::DataModel::fromBundle("DataModel", &error);
    auto store =
        model ? plat::RecordStore::open(folder + "/MyDatabase.sqlite", model, &error) : nullptr;
    history_generator::Options options;
    options.rows = rows;
    // A long history's queries come closer together, so its newest stays before today's (a
    // query made now then goes on top, as it would for a user).
    if (rows > 100000) options.step = 60.0 * 100000 / double(rows);
    // A failed open or fill is only printed; the folder is still recorded and returned, so later
    // calls do not try it again.
    if (!store || !history_generator::fill(store, options, &error)) {
        std::fprintf(stderr, "cannot write a history of %zu rows: %s\n", rows, error.c_str());
    }
    return all.emplace(rows, folder).first->second;
}

bool useHistoryStore(std::size_t rows, std::string* error) {
    const std::string& folder = historyFolder(rows);
    // The old store is closed before the data folder changes, so the setup that follows opens the
    // file in this folder.
    plat::RecordStore::cleanUp();
    plat::Settings::shared().setAppDataDir(folder);
    return plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", error);
}

}  // namespace bench
