// The app's default record store and context.
#include <mutex>

#include "platform/core/Log.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"

namespace plat {

namespace {

struct DefaultStack {
    std::mutex mutex;
    std::shared_ptr<RecordStore> store;
    std::shared_ptr<ManagedObjectContext> context;
};

// Never destroyed: clean-up may still be asked for while the process's statics go away, and
// RecordStore::cleanUp() is the orderly way to close the file.
DefaultStack& stack() {
    static DefaultStack& s = *new DefaultStack;
    return s;
}

bool install(std::shared_ptr<RecordStore> store, std::shared_ptr<const DataModel> model,
             const std::string& error) {
    auto context = ManagedObjectContext::create(model, store, error);
    std::lock_guard<std::mutex> lock(stack().mutex);
    stack().store = std::move(store);
    stack().context = std::move(context);
    return stack().store != nullptr;
}

}  // namespace

bool RecordStore::setupWithStoreAtPath(const std::string& path,
                                       std::shared_ptr<const DataModel> model, std::string* error) {
    cleanUp();
    std::string why;
    if (!model) model = DataModel::fromJson({{"entities", nlohmann::json::array()}});
    auto store = open(path, model, &why);
    if (!store) {
        log::error("Record store: " + why);
        if (error) *error = why;
    }
    return install(std::move(store), std::move(model), why);
}

bool RecordStore::setupWithStoreNamed(const std::string& name, std::string* error) {
    std::string why;
    // The name is a file name in the app data folder, never a path.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        why = "Cannot open the record store: \"" + name + "\" is not a file name.";
        log::error("Record store: " + why);
        if (error) *error = why;
        cleanUp();
        return install(nullptr, DataModel::fromJson({{"entities", nlohmann::json::array()}}), why);
    }
    auto model = DataModel::fromBundle("DataModel", &why);
    if (!model) {
        log::error("Record store: " + why);
        if (error) *error = why;
        cleanUp();
        return install(nullptr, DataModel::fromJson({{"entities", nlohmann::json::array()}}), why);
    }
    return setupWithStoreAtPath(Settings::shared().appDataDir() + "/" + name, model, error);
}

void RecordStore::cleanUp() {
    std::shared_ptr<RecordStore> store;
    std::shared_ptr<ManagedObjectContext> context;
    {
        std::lock_guard<std::mutex> lock(stack().mutex);
        store = std::move(stack().store);
        context = std::move(stack().context);
    }
    if (store) store->waitIdle();
}

std::shared_ptr<RecordStore> RecordStore::defaultStore() {
    std::lock_guard<std::mutex> lock(stack().mutex);
    return stack().store;
}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::defaultContext() {
    {
        std::lock_guard<std::mutex> lock(stack().mutex);
        if (stack().context) return stack().context;
    }
    RecordStore::setupWithStoreNamed("MyDatabase.sqlite");
    std::lock_guard<std::mutex> lock(stack().mutex);
    return stack().context;
}

}  // namespace plat
