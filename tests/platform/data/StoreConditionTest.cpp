// A store the app cannot write, or that is damaged: read-only folder or file, a full disk at
// start and while running, a damaged table, a damaged file; each is opened as far as it can be,
// said, and never written into; a damaged one is set aside untouched for a new one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/RunLoop.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "tests/support/FileConditions.h"
#include "tests/support/StoreDamage.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using plat::ManagedObjectContext;
using plat::RecordStore;
using plat::StoreCondition;
using Kind = plat::StoreCondition::Kind;

namespace {

const char* kModel = R"({
  "version": 1,
  "entities": [
    {"name": "Box", "attributes": [{"name": "name", "type": "string"}]},
    {"name": "Note", "attributes": [{"name": "text", "type": "string"}]}
  ]})";

class StoreConditionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::makeTempDir("conditions");
        path = dir + "/MyDatabase.sqlite";
        RecordStore::setProblemHandler(
            [this](const plat::StoreProblem& problem) { problems.push_back(problem); });
    }
    void TearDown() override {
        RecordStore::setProblemHandler({});
        ctx.reset();
        RecordStore::cleanUp();
        ::chmod(dir.c_str(), 0700);
        plat::RunLoop::main().reset();
    }
    bool open() {
        ctx.reset();
        lastError.clear();
        bool ok = RecordStore::setupWithStoreAtPath(
            path, plat::DataModel::fromJson(nlohmann::json::parse(kModel)), &lastError);
        ctx = ManagedObjectContext::defaultContext();
        return ok;
    }
    void close() {
        ctx.reset();
        RecordStore::cleanUp();
    }
    void add(const std::string& entity, const std::string& text) {
        ctx->insertNewObject(entity)->setStringForKey(entity == "Box" ? "name" : "text", text);
    }
    // A store file holding `boxes` boxes and two notes, closed (its journal folded in).
    void seed(int boxes) {
        ASSERT_TRUE(open()) << lastError;
        for (int i = 0; i < boxes; ++i) add("Box", "box " + std::to_string(i));
        add("Note", "first");
        add("Note", "second");
        ASSERT_TRUE(ctx->saveAndWait().success);
        close();
    }
    std::size_t count(const std::string& entity) { return ctx->findAll(entity).size(); }
    bool waitForProblem(Kind kind, bool duringSave) {
        return testing_support::runUntil(
            [&] {
                for (const auto& p : problems) {
                    if (p.condition.kind == kind && p.duringSave == duringSave) return true;
                }
                return false;
            },
            5);
    }
    void damageTable(const std::string& table) {
        ASSERT_TRUE(testing_support::damageTable(path, table));
    }

    std::string dir, path, lastError;
    std::shared_ptr<ManagedObjectContext> ctx;
    std::vector<plat::StoreProblem> problems;
};

}  // namespace

// The folder or the file may not be written: the records are read, every save is refused with
// the reason, and the file is never changed.
TEST_F(StoreConditionTest, ReadOnlyFolderOrFileIsOpenedForReading) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"folder", [this] { ::chmod(dir.c_str(), 0500); }},
        {"file", [this] { ::chmod(path.c_str(), 0400); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        seed(3);
        const std::string before = testing_support::readFile(path);
        c.make();
        {
            testing_support::PermissionsEnforced enforced;
            EXPECT_FALSE(open());
            const StoreCondition condition = RecordStore::defaultCondition();
            EXPECT_EQ(condition.kind, Kind::ReadOnly) << condition.reason;
            EXPECT_TRUE(condition.readable);
            EXPECT_NE(lastError.find(path), std::string::npos) << lastError;
            EXPECT_EQ(count("Box"), 3u);
            add("Box", "new");
            auto saved = ctx->saveAndWait();
            EXPECT_TRUE(saved.failed());
            close();
        }
        ::chmod(dir.c_str(), 0700);
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(testing_support::readFile(path), before);
        ASSERT_TRUE(open()) << lastError;
        EXPECT_EQ(count("Box"), 3u);
        close();
    }
}

// With no room on the disk SQLite cannot even make the journal's index: the records are read
// without it; a new store has nothing to read and says so.
TEST_F(StoreConditionTest, FullDiskAtStartOpensForReading) {
    seed(3);
    const std::string before = testing_support::readFile(path);
    {
        testing_support::FullDisk full;
        EXPECT_FALSE(open());
        const StoreCondition condition = RecordStore::defaultCondition();
        EXPECT_EQ(condition.kind, Kind::DiskFull) << condition.reason;
        EXPECT_TRUE(condition.readable);
        EXPECT_EQ(count("Box"), 3u);
        EXPECT_EQ(count("Note"), 2u);
        add("Note", "third");
        EXPECT_TRUE(ctx->saveAndWait().failed());
        close();

        const std::string fresh = dir + "/fresh";
        fs::create_directories(fresh);
        std::string error;
        EXPECT_FALSE(RecordStore::setupWithStoreAtPath(
            fresh + "/MyDatabase.sqlite", plat::DataModel::fromJson(nlohmann::json::parse(kModel)),
            &error));
        EXPECT_EQ(RecordStore::defaultCondition().kind, Kind::DiskFull) << error;
        EXPECT_FALSE(RecordStore::defaultCondition().readable);
        close();
    }
    EXPECT_EQ(testing_support::readFile(path), before);
}

// A save that meets a full disk fails and is told once (the failed save is undone in memory);
// with room again the same change is written.
TEST_F(StoreConditionTest, FullDiskWhileRunningFailsTheSaveUntilThereIsRoom) {
    seed(1);
    ASSERT_TRUE(open()) << lastError;
    std::uintmax_t largest = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        const auto size = fs::file_size(path + suffix, ec);
        if (!ec) largest = std::max(largest, size);
    }
    const std::string big(4 * largest + 65536, 'n');
    add("Note", big);
    plat::ManagedObjectContext::SaveResult saved;
    {
        testing_support::FullDisk full(largest);
        saved = ctx->saveAndWait();
    }
    EXPECT_TRUE(saved.failed());
    EXPECT_TRUE(waitForProblem(Kind::DiskFull, true));
    EXPECT_EQ(RecordStore::defaultCondition().kind, Kind::DiskFull);
    EXPECT_EQ(count("Note"), 2u);

    add("Note", big);
    EXPECT_TRUE(ctx->saveAndWait().success);
    EXPECT_TRUE(RecordStore::defaultCondition().ready());
    close();
    ASSERT_TRUE(open()) << lastError;
    EXPECT_EQ(count("Note"), 3u);
}

// A damaged table shows when it is read: the app is told (not just handed an empty list), the
// other tables still read, and nothing is written into the file from then on.
TEST_F(StoreConditionTest, DamagedTableIsToldAndTheFileIsNeverWrittenAgain) {
    seed(300);
    damageTable("Box");
    const std::string before = testing_support::readFile(path);
    ASSERT_TRUE(open()) << lastError;
    EXPECT_EQ(count("Note"), 2u);
    count("Box");
    ASSERT_TRUE(waitForProblem(Kind::Damaged, false));
    EXPECT_EQ(RecordStore::defaultCondition().kind, Kind::Damaged);
    EXPECT_NE(RecordStore::defaultCondition().reason.find("malformed"), std::string::npos)
        << RecordStore::defaultCondition().reason;

    // Every refused save is told again: the app offers the way out each time.
    add("Note", "third");
    EXPECT_TRUE(ctx->saveAndWait().failed());
    EXPECT_TRUE(waitForProblem(Kind::Damaged, true));
    close();
    EXPECT_EQ(testing_support::readFile(path), before);
}

// Set aside, the damaged file keeps every byte under a dated name, and a new empty store takes
// its place; the old context can write nothing anywhere.
TEST_F(StoreConditionTest, DamagedStoreIsSetAsideUntouchedForANewOne) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"damaged table", [this] { damageTable("Box"); }, true},
        {"damaged header",
         [this] {
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             f << "not an SQLite file at all";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        seed(300);
        c.damage();
        const std::string before = testing_support::readFile(path);

        EXPECT_EQ(open(), c.opens) << lastError;
        if (c.opens) count("Box");
        EXPECT_EQ(RecordStore::defaultCondition().kind, Kind::Damaged)
            << RecordStore::defaultCondition().reason;
        auto oldContext = ctx;

        std::string keptAs, error;
        ASSERT_TRUE(RecordStore::setAsideDamagedStore(&keptAs, &error)) << error;
        EXPECT_EQ(keptAs.rfind("MyDatabase-damaged-", 0), 0u) << keptAs;
        EXPECT_EQ(fs::path(keptAs).extension(), ".sqlite");
        EXPECT_EQ(testing_support::readFile(dir + "/" + keptAs), before);

        ctx = ManagedObjectContext::defaultContext();
        EXPECT_NE(ctx, oldContext);
        EXPECT_TRUE(RecordStore::defaultCondition().ready());
        EXPECT_EQ(count("Box"), 0u);
        add("Box", "after");
        EXPECT_TRUE(ctx->saveAndWait().success);

        oldContext->insertNewObject("Box")->setStringForKey("name", "stale");
        EXPECT_TRUE(oldContext->saveAndWait().failed());
        oldContext.reset();
        close();
        EXPECT_EQ(testing_support::readFile(dir + "/" + keptAs), before);
        ASSERT_TRUE(open()) << lastError;
        EXPECT_EQ(count("Box"), 1u);
        close();
    }
}
