// The app's default record store and context, what became of opening it, and setting a damaged
// store aside.
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

struct DefaultStack {
    std::mutex mutex;
    std::shared_ptr<RecordStore> store;
    std::shared_ptr<ManagedObjectContext> context;
    // What the last set-up opened, and how: a damaged store is set aside from here.
    std::string path;
    std::shared_ptr<const DataModel> model;
    StoreCondition condition;
    RecordStore::ProblemHandler problemHandler;
};

// Never destroyed: clean-up may still be asked for while the process's statics go away, and
// RecordStore::cleanUp() is the orderly way to close the file.
DefaultStack& stack() {
    static DefaultStack& s = *new DefaultStack;
    return s;
}

std::shared_ptr<const DataModel> emptyModel() {
    return DataModel::fromJson({{"entities", nlohmann::json::array()}});
}

bool install(std::shared_ptr<RecordStore> store, std::shared_ptr<const DataModel> model,
             const std::string& path, const StoreCondition& condition) {
    auto context = ManagedObjectContext::create(model, store, condition.reason);
    if (!store) {
        // Without a file every save fails; one refused for damage is told, as the way out.
        context->setSaveRefusedHandler([] {
            const StoreCondition now = RecordStore::defaultCondition();
            if (now.kind == StoreCondition::Kind::Damaged) RecordStore::report({now, true});
        });
    }
    std::lock_guard<std::mutex> lock(stack().mutex);
    stack().store = std::move(store);
    stack().context = std::move(context);
    stack().path = path;
    stack().model = std::move(model);
    stack().condition = condition;
    return condition.ready();
}

bool refuseSetup(const std::string& why, std::string* error) {
    log::error("Record store: " + why);
    if (error) *error = why;
    RecordStore::cleanUp();
    return install(nullptr, emptyModel(), {}, {StoreCondition::Kind::Unavailable, false, why});
}

// "MyDatabase-damaged-20260301-120000.sqlite" beside the store, not yet taken (nor its journal
// files' names).
fs::path asideName(const fs::path& file) {
    const std::time_t now = static_cast<std::time_t>(Clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.stem().string() + "-damaged-" + stamp;
    for (int n = 1;; ++n) {
        const std::string name =
            base + (n == 1 ? std::string() : strformat("-%d", n)) + file.extension().string();
        const fs::path candidate = file.parent_path() / name;
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !fs::exists(candidate.string() + "-wal", ec) &&
            !fs::exists(candidate.string() + "-shm", ec)) {
            return candidate;
        }
    }
}

}  // namespace

bool RecordStore::setupWithStoreAtPath(const std::string& path,
                                       std::shared_ptr<const DataModel> model, std::string* error) {
    cleanUp();
    if (!model) model = emptyModel();
    StoreCondition condition;
    std::string why;
    auto store = open(path, model, &why, &condition);
    if (!condition.ready()) {
        log::error("Record store: " + why);
        if (error) *error = why;
    }
    return install(std::move(store), std::move(model), path, condition);
}

bool RecordStore::setupWithStoreNamed(const std::string& name, std::string* error) {
    // The name is a file name in the app data folder, never a path.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return refuseSetup("Cannot open the record store: \"" + name + "\" is not a file name.",
                           error);
    }
    std::string why;
    auto model = DataModel::fromBundle("DataModel", &why);
    if (!model) return refuseSetup(why, error);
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

StoreCondition RecordStore::defaultCondition() {
    std::lock_guard<std::mutex> lock(stack().mutex);
    // An open store knows best what it has met since it was opened.
    return stack().store ? stack().store->condition() : stack().condition;
}

bool RecordStore::setAsideDamagedStore(std::string* keptAs, std::string* error) {
    std::shared_ptr<RecordStore> store;
    std::string path;
    std::shared_ptr<const DataModel> model;
    {
        std::lock_guard<std::mutex> lock(stack().mutex);
        store = stack().store;
        path = stack().path;
        model = stack().model;
    }
    auto fail = [&](const std::string& why) {
        log::error("Record store: " + why);
        if (error) *error = why;
        return false;
    };
    if (path.empty()) return fail("Cannot set the record store aside: none was opened.");
    // Nothing may write the file from here on; the old context's saves fail from now.
    if (store) store->close();

    const fs::path file(path);
    const fs::path aside = asideName(file);
    std::error_code ec;
    if (fs::exists(file, ec)) {
        fs::rename(file, aside, ec);
        if (ec) {
            // Still there, untouched: go on with it as before.
            setupWithStoreAtPath(path, model, nullptr);
            return fail("Cannot set the record store \"" + path + "\" aside: " + ec.message());
        }
    }
    // The journal files belong with it: the journal may hold its last commits.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside.string() + suffix, ec);
        if (ec) log::error("Record store: cannot move " + from + " aside: " + ec.message());
    }
    log::info("Record store: the damaged store was kept as " + aside.string());
    if (keptAs) *keptAs = aside.filename().string();
    std::string why;
    if (!setupWithStoreAtPath(path, model, &why)) {
        return fail("The damaged store was kept as " + aside.string() +
                    ", but a new one cannot be opened: " + why);
    }
    return true;
}

void RecordStore::setProblemHandler(ProblemHandler handler) {
    std::lock_guard<std::mutex> lock(stack().mutex);
    stack().problemHandler = std::move(handler);
}

void RecordStore::report(const StoreProblem& problem) {
    log::error("Record store: " + problem.condition.reason);
    RunLoop::main().post([problem] {
        ProblemHandler handler;
        {
            std::lock_guard<std::mutex> lock(stack().mutex);
            handler = stack().problemHandler;
        }
        if (handler) handler(problem);
    });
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
