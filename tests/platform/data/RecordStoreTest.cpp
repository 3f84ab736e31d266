// The record store: finders, unsaved changes seen by finds, saves and their completions, the
// store file across restarts, and damaged or foreign files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using plat::AttributeValue;
using plat::Date;
using plat::ManagedObject;
using plat::ManagedObjectContext;
using plat::Predicate;
using plat::RecordStore;

namespace {

// Model version 1. Box's name is the indexed attribute that read-ahead finds use. Row owns Items
// through a to-many relation that cascades on delete, with row as its inverse. The upgrade test
// raises this model to version 2.
const char* kModelV1 = R"({
  "version": 1,
  "entities": [
    {"name": "Box", "attributes": [
        {"name": "name", "type": "string", "indexed": true},
        {"name": "maker", "type": "string"},
        {"name": "made", "type": "date"}]},
    {"name": "Row", "attributes": [{"name": "code", "type": "string"},
                                   {"name": "when", "type": "string"}],
     "relationships": [{"name": "items", "destination": "Item", "toMany": true,
                        "deleteRule": "cascade", "inverse": "row"}]},
    {"name": "Item", "attributes": [{"name": "label", "type": "string"}],
     "relationships": [{"name": "row", "destination": "Row", "inverse": "items"}]}
  ]})";

// Parses the JSON and builds the model; a refusal records a failure carrying the reason and
// returns null.
std::shared_ptr<const plat::DataModel> model(const char* json = kModelV1) {
    std::string error;
    auto m = plat::DataModel::fromJson(nlohmann::json::parse(json), &error);
    EXPECT_TRUE(m) << error;
    return m;
}

// Binary reads and writes keep bytes exact, so a refused file can be compared byte for byte with
// what it held before.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Each test gets a new folder and a store opened at it as the default store. TearDown closes the
// store and empties the main loop so no queued completion reaches the next test.
class RecordStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::makeTempDir("store");
        path = dir + "/MyDatabase.sqlite";
        open();
    }
    void TearDown() override {
        RecordStore::cleanUp();
        plat::RunLoop::main().reset();
    }
    // The default context is taken even when opening fails, since some tests go on using it to
    // check that the app runs without its file.
    bool open(const char* json = kModelV1) {
        std::string error;
        bool ok = RecordStore::setupWithStoreAtPath(path, model(json), &error);
        lastError = error;
        ctx = ManagedObjectContext::defaultContext();
        return ok;
    }
    // Dropping the context before closing the store means the next finds read from the file, not
    // from objects kept in memory, as after a restart.
    void reopen() {
        ctx.reset();
        RecordStore::cleanUp();
        ASSERT_TRUE(open()) << lastError;
    }
    // nullopt stores an absent value, which is different from an empty string.
    std::shared_ptr<ManagedObject> box(const std::optional<std::string>& name,
                                       const std::optional<std::string>& maker,
                                       std::optional<Date> made = std::nullopt) {
        auto b = ctx->insertNewObject("Box");
        b->setStringForKey("name", name);
        b->setStringForKey("maker", maker);
        b->setDateForKey("made", made);
        return b;
    }
    std::vector<std::string> names(const std::vector<std::shared_ptr<ManagedObject>>& objects) {
        std::vector<std::string> out;
        for (const auto& o : objects) out.push_back(o->stringForKey("name").value_or("<none>"));
        return out;
    }
    // Runs SQL on the file through a second connection, behind the store's back.
    void sabotage(const std::string& sql) {
        // A connection separate from the store's, so changes land in the file without the store
        // knowing; a failed ASSERT here only leaves this helper, and the test goes on.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // Every table of the file refuses writes (as a full disk or a foreign lock would), or
    // takes them again.
    void setWritesRefused(bool refused) {
        // Builds nine triggers, one per table and per INSERT, UPDATE and DELETE, each aborting
        // with 'disk is full'; false drops the same names. Two calls in a row with the same
        // argument make the SQL fail on names that already exist or are gone.
        std::string sql;
        for (const char* table : {"Box", "Row", "Item"}) {
            for (const char* what : {"INSERT", "UPDATE", "DELETE"}) {
                const std::string name = std::string("refuse_") + what + "_" + table;
                sql += refused ? "CREATE TRIGGER " + name + " BEFORE " + what + " ON \"" + table +
                                     "\" BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"
                               : "DROP TRIGGER " + name + ";";
            }
        }
        sabotage(sql);
    }

    std::string dir, path, lastError;
    std::shared_ptr<ManagedObjectContext> ctx;
};

TEST_F(RecordStoreTest, EmptyEntityGivesEmptyListsAndNoFirstObject) {
    // Finders on an empty table, or on an entity the model doesn't have, return empty lists and a
    // null first object rather than an error.
    EXPECT_TRUE(ctx->findAll("Box").empty());
    EXPECT_TRUE(ctx->findByAttribute("Box", "name", std::string("x")).empty());
    EXPECT_EQ(ctx->findFirstByAttribute("Box", "name", std::string("x")), nullptr);
    EXPECT_TRUE(ctx->findAllSortedBy("Box", "name", true).empty());
    EXPECT_TRUE(ctx->findAll("NoSuchEntity").empty());
}

// Every finder, once over objects only in the context and once over the same objects read
// back from the file after a restart.
TEST_F(RecordStoreTest, FindersBeforeAndAfterSaveAndRestart) {
    // The fractional seconds check that dates survive the round trip through the file without
    // rounding.
    const Date d1(1700000000.25), d2(1700086400.5);
    box("b", "m1", d1);
    box("a", "m2", d2);
    box(std::nullopt, "m1", d1);
    box("c", std::nullopt);
    box("", "m1", d1);  // an empty text is not an absent one

    // Pass 0 answers from objects only in memory; pass 1, after save and reopen, answers from the
    // file. The expectations are the same for both.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "unsaved" : "after restart");
        EXPECT_EQ(ctx->findAll("Box").size(), 5u);
        // Only the boxes with maker m1 and date d1 match, in insertion order: "b", the unnamed
        // one, and "".
        EXPECT_EQ(names(ctx->findAllWithPredicate(
                      "Box", Predicate::equals("maker", std::string("m1")).andEquals("made", d1))),
                  (std::vector<std::string>{"b", "<none>", ""}));
        // Absent equals absent.
        EXPECT_EQ(names(ctx->findByAttribute("Box", "name", AttributeValue())),
                  std::vector<std::string>{"<none>"});
        // Only "c" has both maker and made absent; the unnamed box has a maker, so it does not
        // match.
        EXPECT_EQ(
            names(ctx->findAllWithPredicate(
                "Box",
                Predicate::equals("maker", AttributeValue()).andEquals("made", AttributeValue()))),
            std::vector<std::string>{"c"});
        // A find for empty text returns only the box named "", not the one without a name.
        EXPECT_EQ(names(ctx->findByAttribute("Box", "name", std::string(""))),
                  std::vector<std::string>{""});
        // Dates compare exactly.
        EXPECT_TRUE(ctx->findByAttribute("Box", "made", Date(1700000000.0)).empty());
        // The "m2" box is "a", and its fractional date must come back equal to d2.
        auto first = ctx->findFirstByAttribute("Box", "maker", std::string("m2"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->stringForKey("name"), "a");
        EXPECT_EQ(first->dateForKey("made"), d2);
        // Ascending order puts the absent name before empty text and empty text before letters;
        // descending reverses all five.
        EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", true)),
                  (std::vector<std::string>{"<none>", "", "a", "b", "c"}));
        EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", false)),
                  (std::vector<std::string>{"c", "b", "a", "", "<none>"}));
        // All three m1 boxes share d1, so the expected order is their insertion order.
        EXPECT_EQ(names(ctx->findAllSortedBy("Box", "made", true,
                                             Predicate::equals("maker", std::string("m1")))),
                  (std::vector<std::string>{"b", "<none>", ""}));
        if (pass == 0) {
            // The save is only at the end of pass 0, so pass 1 repeats every check against the
            // reopened file.
            EXPECT_TRUE(ctx->saveAndWait().success);
            reopen();
        }
    }
}

TEST_F(RecordStoreTest, FindsSeeUnsavedInsertsChangesAndDeletes) {
    box("keep", "m");
    box("change", "m");
    box("drop", "m");
    ASSERT_TRUE(ctx->saveAndWait().success);
    reopen();

    // After reopening, these objects come from the file, so the changes below are unsaved changes
    // laid over stored rows.
    auto change = ctx->findFirstByAttribute("Box", "name", std::string("change"));
    auto drop = ctx->findFirstByAttribute("Box", "name", std::string("drop"));
    ASSERT_TRUE(change && drop);
    change->setStringForKey("name", "changed");
    drop->deleteEntity();
    box("new", "m");
    EXPECT_TRUE(ctx->hasChanges());

    // Finds lay unsaved changes over the file: the old name is no longer found, the new name
    // returns the same object, and the deleted object is gone.
    EXPECT_EQ(ctx->findFirstByAttribute("Box", "name", std::string("change")), nullptr);
    EXPECT_EQ(ctx->findFirstByAttribute("Box", "name", std::string("changed")), change);
    EXPECT_EQ(ctx->findFirstByAttribute("Box", "name", std::string("drop")), nullptr);
    EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", true)),
              (std::vector<std::string>{"changed", "keep", "new"}));
    // The same object comes back for the same row.
    EXPECT_EQ(ctx->findAllWithPredicate("Box", Predicate::equals("maker", std::string("m"))).size(),
              3u);

    // While the write is queued, and after it, finds give the same answer.
    bool done = false;
    // The completion runs later on the main loop, so the find right after it runs while the write
    // is still queued.
    ctx->saveWithCompletion([&](bool, const std::string&) { done = true; });
    EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", true)),
              (std::vector<std::string>{"changed", "keep", "new"}));
    // Spins the main loop until the completion has run; hasChanges is false only after that.
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    EXPECT_FALSE(ctx->hasChanges());
    reopen();
    EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", true)),
              (std::vector<std::string>{"changed", "keep", "new"}));
}

// After a full read the context answers from what it holds; it must stay in step with every
// change made since, relations included.
TEST_F(RecordStoreTest, FindsAfterAFullReadStayInStep) {
    box("a", "m");
    box("b", "m");
    auto row = ctx->insertNewObject("Row");
    std::vector<std::shared_ptr<ManagedObject>> items;
    for (const char* label : {"x", "y"}) {
        items.push_back(ctx->insertNewObject("Item"));
        items.back()->setStringForKey("label", label);
        row->addObjectToRelationship("items", items.back());
    }
    ASSERT_TRUE(ctx->saveAndWait().success);
    reopen();

    // These whole-table reads let the context answer later finds from what it holds, so each later
    // edit has to keep that in step.
    ASSERT_EQ(ctx->findAll("Box").size(), 2u);  // full reads
    auto rows = ctx->findAll("Row");
    ASSERT_EQ(ctx->findAll("Item").size(), 2u);
    ASSERT_EQ(rows.size(), 1u);
    // Loads the items of every row in one go, so the relation below is read from memory.
    ctx->prefetchRelationship(rows, "items");

    ctx->findFirstByAttribute("Box", "name", std::string("a"))->setStringForKey("name", "a2");
    ctx->findFirstByAttribute("Box", "name", std::string("b"))->deleteEntity();
    box("c", "m");
    auto x = ctx->findFirstByAttribute("Item", "label", std::string("x"));
    ASSERT_NE(x, nullptr);
    // Removing an item from the relation clears its inverse but does not delete it, so the row
    // keeps one item while the table still has two.
    rows[0]->removeObjectFromRelationship("items", x);  // nullify: the item stays
    EXPECT_EQ(x->objectForRelationship("row"), nullptr);
    EXPECT_EQ(rows[0]->objectsForRelationship("items").size(), 1u);

    // The same answers are required from memory and, after save and reopen, from the file: the
    // boxes "a2" and "c", two items, and "y" alone under the row.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "unsaved" : "after restart");
        EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", true)),
                  (std::vector<std::string>{"a2", "c"}));
        EXPECT_EQ(ctx->findByAttribute("Box", "name", std::string("a")).size(), 0u);
        EXPECT_EQ(ctx->findByAttribute("Box", "name", std::string("b")).size(), 0u);
        EXPECT_EQ(ctx->findAll("Item").size(), 2u);
        auto r = ctx->findAll("Row");
        ASSERT_EQ(r.size(), 1u);
        auto members = r[0]->objectsForRelationship("items");
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0]->stringForKey("label"), "y");
        if (pass == 0) {
            ASSERT_TRUE(ctx->saveAndWait().success);
            reopen();
        }
    }
}

// A find by an indexed attribute may take rows read ahead; they stand for the file only while
// nothing has been written since they were read.
TEST_F(RecordStoreTest, FindsTakeARowReadAheadOnlyWhileNothingWasWrittenSince) {
    box("a", "m1");
    box("other", "m2");
    ASSERT_TRUE(ctx->saveAndWait().success);

    {
        SCOPED_TRACE("current");
        reopen();
        // The read ahead runs on the store's queue; waitIdle makes sure it has finished before the
        // row is changed behind the store's back.
        ctx->readAheadByAttribute("Box", "name", std::string("a"));
        ctx->store()->waitIdle();
        // Changed behind the store's back once read: the find answers what was read ahead.
        sabotage("UPDATE Box SET maker = 'changed' WHERE name = 'a'");
        // The unsaved "a" box is added after the read ahead, so the find must return both the row
        // read ahead and this object.
        auto unsaved = box("a", "new");  // laid over the rows read ahead, as over the file's
        // Another find leaves the read ahead for its own find.
        EXPECT_EQ(names(ctx->findByAttribute("Box", "name", std::string("other"))),
                  (std::vector<std::string>{"other"}));
        // The row read ahead still says maker "m1", not the 'changed' in the file, and the unsaved
        // object comes second.
        auto found = ctx->findByAttribute("Box", "name", std::string("a"));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0]->stringForKey("maker"), "m1");
        EXPECT_EQ(found[1], unsaved);
        unsaved->deleteEntity();
    }
    {
        SCOPED_TRACE("written since");
        reopen();
        // Reopening discards the previous read ahead; this one is asked for before the row is
        // renamed and saved.
        ctx->readAheadByAttribute("Box", "name", std::string("a"));
        // Renamed and saved after the read ahead was asked for (found by an attribute that is
        // not indexed, which leaves the read ahead alone).
        auto a = ctx->findFirstByAttribute("Box", "maker", std::string("changed"));
        ASSERT_NE(a, nullptr);
        a->setStringForKey("name", "renamed");
        ASSERT_TRUE(ctx->saveAndWait().success);
        // The saved rename is a write after the read ahead, so the read ahead may no longer
        // answer, and a find for "a" must come back empty.
        EXPECT_EQ(ctx->findFirstByAttribute("Box", "name", std::string("a")), nullptr);
        EXPECT_EQ(a->stringForKey("name"), "renamed");
    }
}

TEST_F(RecordStoreTest, SaveCompletesLaterOnTheMainLoop) {
    box("a", "m");
    std::vector<std::string> events;
    bool onMain = false;
    // The completion runs on the main loop after saveWithCompletion has returned, which is why
    // "returned" comes first among the events.
    ctx->saveWithCompletion([&](bool success, const std::string& error) {
        onMain = plat::RunLoop::main().isMainThread();
        events.push_back(std::string("first ") + (success ? "YES" : "NO") + error);
    });
    // Nothing to save: answers NO without an error, still on the main loop, and after the
    // save queued before it.
    ctx->saveWithCompletion([&](bool success, const std::string& error) {
        events.push_back(std::string("second ") + (success ? "YES" : "NO") + error);
    });
    // A null completion is accepted and adds no event, so the wait below stops at three events.
    ctx->saveWithCompletion(nullptr);
    events.push_back("returned");
    ASSERT_TRUE(testing_support::runUntil([&] { return events.size() == 3; }));
    // The second save, which has nothing to save, answers NO with an empty error, and only after
    // the first save's YES.
    EXPECT_EQ(events, (std::vector<std::string>{"returned", "first YES", "second NO"}));
    EXPECT_TRUE(onMain);

    // Having nothing to save gives success false while failed() stays false, so callers can tell
    // that case apart from a real failure.
    auto nothing = ctx->saveAndWait();
    EXPECT_FALSE(nothing.success);
    EXPECT_FALSE(nothing.failed());
}

TEST_F(RecordStoreTest, ToManyRelationPersistsAndCascadesOnDelete) {
    auto row = ctx->insertNewObject("Row");
    row->setStringForKey("code", "C1");
    for (const char* label : {"x", "y", "z"}) {
        auto item = ctx->insertNewObject("Item");
        item->setStringForKey("label", label);
        row->addObjectToRelationship("items", item);
    }
    // Adding to the relation sets it on the row at once, before any save.
    EXPECT_EQ(row->objectsForRelationship("items").size(), 3u);
    ASSERT_TRUE(ctx->saveAndWait().success);
    reopen();

    auto rows = ctx->findAll("Row");
    ASSERT_EQ(rows.size(), 1u);
    ctx->prefetchRelationship(rows, "items");
    auto items = rows[0]->objectsForRelationship("items");
    ASSERT_EQ(items.size(), 3u);
    // After reopening, each item's inverse points to the same row object that findAll returned.
    EXPECT_EQ(items[0]->objectForRelationship("row"), rows[0]);

    rows[0]->deleteEntity();
    // The cascade removes the three items in memory as soon as the row is deleted, before the
    // save.
    EXPECT_TRUE(ctx->findAll("Item").empty());
    ASSERT_TRUE(ctx->saveAndWait().success);
    reopen();
    EXPECT_TRUE(ctx->findAll("Row").empty());
    EXPECT_TRUE(ctx->findAll("Item").empty());
}

TEST_F(RecordStoreTest, TextsAreStoredVerbatimNeverAsSql) {
    // The text holds quotes, an SQL statement with a comment, a newline, characters outside ASCII
    // and a backslash. It must be stored and found as exactly these bytes.
    const std::string nasty = "x'); DROP TABLE \"Box\"; --\n\"引号\"\\";
    box(nasty, "m");
    ASSERT_TRUE(ctx->saveAndWait().success);
    reopen();
    auto found = ctx->findFirstByAttribute("Box", "name", nasty);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->stringForKey("name"), nasty);
}

TEST_F(RecordStoreTest, FailedWriteIsUndoneInMemory) {
    box("old", "m");
    auto row = ctx->insertNewObject("Row");
    row->setStringForKey("code", "r1");
    for (const char* label : {"a", "b"}) {
        auto item = ctx->insertNewObject("Item");
        item->setStringForKey("label", label);
        row->addObjectToRelationship("items", item);
    }
    ASSERT_TRUE(ctx->saveAndWait().success);
    // Only after the first save succeeds is every write to the file refused, so the file keeps
    // "old", row r1 and items a and b.
    setWritesRefused(true);

    int heard = 0;
    // Counts rollback notifications for this context only, so the completion can check that one
    // arrived before it ran.
    plat::ObserverToken token(plat::NotificationCenter::defaultCenter().addObserver(
        plat::kManagedObjectContextDidRollBackNotification,
        [&](const plat::Notification&) { ++heard; }, ctx.get()));
    // One save that adds, changes and deletes (with a cascade), and adds a related object.
    auto added = box("new", "m");
    auto old = ctx->findFirstByAttribute("Box", "name", std::string("old"));
    old->setStringForKey("name", "changed");
    row->deleteEntity();
    auto replacement = ctx->insertNewObject("Row");
    replacement->setStringForKey("code", "r2");
    auto c = ctx->insertNewObject("Item");
    c->setStringForKey("label", "c");
    replacement->addObjectToRelationship("items", c);
    bool done = false, ok = true;
    int heardBeforeCompletion = -1;
    // This save adds, renames, deletes row r1 together with its items, and inserts a new row with
    // an item; all of it fails together.
    ctx->saveWithCompletion([&](bool success, const std::string&) {
        done = true, ok = success, heardBeforeCompletion = heard;
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    EXPECT_FALSE(ok);
    // The rollback notification is heard exactly once, and before the completion runs.
    EXPECT_EQ(heardBeforeCompletion, 1);
    EXPECT_EQ(ctx->rollbackCount(), 1u);

    // Memory matches the file again.
    EXPECT_FALSE(ctx->hasChanges());
    // The added box left the context and reads as deleted, "old" has its name back, row r1 is the
    // same object and is no longer deleted, and only items a and b exist. The replacement row and
    // item c are gone.
    EXPECT_EQ(names(ctx->findAll("Box")), std::vector<std::string>{"old"});
    EXPECT_EQ(old->stringForKey("name"), "old");
    EXPECT_TRUE(added->isDeleted());
    EXPECT_EQ(added->managedObjectContext(), nullptr);
    auto rows = ctx->findAll("Row");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], row);
    EXPECT_FALSE(row->isDeleted());
    std::vector<std::string> labels;
    for (const auto& item : row->relatedObjects("items"))
        labels.push_back(item->stringForKey("label").value_or(""));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ctx->findAll("Item").size(), 2u);
    // A change to an object that left the context is its own affair.
    added->setStringForKey("name", "ghost");
    // The detached box's setter does not mark the context as changed.
    EXPECT_FALSE(ctx->hasChanges());

    // Once the file takes writes again, the same change made again is written.
    setWritesRefused(false);
    // The first "new" box was thrown out by the rollback, so it is inserted again; only box and
    // row changes reach the file, which keeps two items.
    box("new", "m");
    ASSERT_TRUE(ctx->saveAndWait().success);
    reopen();
    EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", true)),
              (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(ctx->findAll("Item").size(), 2u);
}

TEST_F(RecordStoreTest, ChangesMadeWhileASaveIsInFlightKeepTheirOwnFate) {
    auto b = box("one", "m");
    ASSERT_TRUE(ctx->saveAndWait().success);

    // Written, while a change made during the write waits for its own save.
    b->setStringForKey("name", "two");
    bool done = false;
    // The save takes "two"; "three" is set while the write is in flight, so after completion it is
    // still an unsaved change.
    ctx->saveWithCompletion([&](bool, const std::string&) { done = true; });
    b->setStringForKey("name", "three");
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    EXPECT_TRUE(ctx->hasChanges());
    // That save fails: back to what the first one wrote.
    setWritesRefused(true);
    // The failed save of "three" rolls back to "two", the value the file holds, and leaves no
    // changes.
    EXPECT_TRUE(ctx->saveAndWait().failed());
    EXPECT_EQ(b->stringForKey("name"), "two");
    EXPECT_FALSE(ctx->hasChanges());

    // A failing save whose object changes again before it ends leaves the later change alone.
    b->setStringForKey("name", "four");
    done = false;
    ctx->saveWithCompletion([&](bool, const std::string&) { done = true; });
    // "five" is set while the failing save of "four" is in flight, so the rollback leaves "five"
    // and hasChanges stays true.
    b->setStringForKey("name", "five");
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    EXPECT_EQ(b->stringForKey("name"), "five");
    EXPECT_TRUE(ctx->hasChanges());
    setWritesRefused(false);
    // With writes taken again, "five" is written and is the only box after reopening.
    ASSERT_TRUE(ctx->saveAndWait().success);
    reopen();
    EXPECT_EQ(names(ctx->findAll("Box")), std::vector<std::string>{"five"});
}

TEST_F(RecordStoreTest, NewObjectsNeverOverwriteRowsOfTheFile) {
    box("first", "m");
    ASSERT_TRUE(ctx->saveAndWait().success);
    // Key 1 is in the file and "second" takes key 2 in memory, so the next box would get key 3.
    box("second", "m");  // takes key 2
    // Someone else puts a row under the key the context hands out next.
    sabotage("INSERT INTO \"Box\" (\"Z_PK\", \"name\") VALUES (3, 'theirs')");
    // Key 3 is already used by the row put in behind the store's back, so this save must fail
    // rather than replace it.
    box("third", "m");
    auto result = ctx->saveAndWait();
    EXPECT_TRUE(result.failed());
    reopen();
    // The whole save failed, "second" included; the file holds only "first" and the other
    // program's "theirs".
    EXPECT_EQ(names(ctx->findAllSortedBy("Box", "name", true)),
              (std::vector<std::string>{"first", "theirs"}));
}

TEST_F(RecordStoreTest, DamagedOrUnreadableFilesAreRefusedAndLeftAlone) {
    // Close the store and remove the file with its -wal and -shm companions, so each case starts
    // from a path that holds nothing.
    RecordStore::cleanUp();
    fs::remove(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");

    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
        plat::StoreCondition::Kind kind;  // what the app is told
    };
    using Kind = plat::StoreCondition::Kind;
    // 8192 bytes made by a formula. The test expects them refused as damaged.
    std::string garbage(8192, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
    const std::vector<Case> cases = {
        {"garbage", [&] { writeFile(path, garbage); }, "not a readable record store",
         Kind::Damaged},
        {"text file", [&] { writeFile(path, "just some notes\n"); }, "not a readable record store",
         Kind::Damaged},
        {"truncated header",
         [&] { writeFile(path, std::string("SQLite format 3\0", 16) + std::string(80, '\x01')); },
         "not a readable record store", Kind::Damaged},
        {"directory", [&] { fs::create_directories(path + "/inside"); }, "not a file",
         Kind::Unavailable},
        {"foreign database",
         [&] { sabotage("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')"); },
         "not a record store of this app", Kind::Damaged},
        {"newer model",
         [&] {
             // A file whose user_version of 7 is above this model's version 1.
             sabotage(
                 "CREATE TABLE \"Box\" (\"Z_PK\" INTEGER PRIMARY KEY); PRAGMA user_version = 7");
         },
         "newer data model", Kind::NewerModel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // remove_all clears what the previous case made, whether a file or a folder.
        fs::remove_all(path, ec);
        c.make();
        const bool isDir = fs::is_directory(path);
        // A folder has no bytes to snapshot; for it, the check below only asks that its contents
        // still be there.
        const std::string before = isDir ? std::string() : readFile(path);

        std::string error;
        EXPECT_FALSE(RecordStore::setupWithStoreAtPath(path, model(), &error));
        // The message must name the path and the reason, and say that the file was left untouched.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("left untouched"), std::string::npos) << error;
        EXPECT_EQ(RecordStore::defaultCondition().kind, c.kind);
        EXPECT_FALSE(RecordStore::defaultCondition().readable);

        // The app keeps running without the file: finds see what it made, saves fail with the
        // reason, and the file is never written.
        auto context = ManagedObjectContext::defaultContext();
        // The context still works without a readable file, so an insert is found in memory.
        auto b = context->insertNewObject("Box");
        b->setStringForKey("name", "n");
        EXPECT_EQ(context->findAll("Box").size(), 1u);
        auto saved = context->saveAndWait();
        EXPECT_TRUE(saved.failed());
        EXPECT_NE(saved.error.find(c.reason), std::string::npos) << saved.error;
        // The failed save undoes the insert, so memory matches the empty store again.
        EXPECT_TRUE(context->findAll("Box").empty());  // undone: the file holds nothing
        context->insertNewObject("Box")->setStringForKey("name", "again");
        bool done = false;
        // The queued save must fail too, and with a message.
        context->saveWithCompletion(
            [&](bool success, const std::string& e) { done = !success && !e.empty(); });
        EXPECT_TRUE(testing_support::runUntil([&] { return done; }));
        // Closes the store before comparing, so nothing still has the path open.
        RecordStore::cleanUp();

        if (isDir) {
            EXPECT_TRUE(fs::is_directory(path + "/inside"));
        } else {
            EXPECT_EQ(readFile(path), before);
        }
        // No -wal file appears, which shows the file was never opened for writing.
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }
}

// A table's count is the one the file keeps: right after inserts, changes, replacements and
// deletes, also those another program makes in the file, and for a file of an earlier version
// that kept none (counted once).
TEST_F(RecordStoreTest, TheFileKeepsEachTablesCountThroughEveryKindOfWrite) {
    auto counted = [&] { return ctx->countForEntity("Box").value_or(-1); };
    // Counts the rows directly with COUNT(*) over a separate connection, to check the count the
    // store reads.
    auto walked = [&] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"Box\"", -1, &stmt, nullptr);
        std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return n;
    };
    std::vector<std::shared_ptr<ManagedObject>> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(box("b" + std::to_string(i), "m"));
    ASSERT_TRUE(ctx->saveAndWait().success);
    // Five saved boxes; one rename and one delete give four.
    EXPECT_EQ(counted(), 5);
    boxes[0]->setStringForKey("maker", "changed");
    ctx->deleteObject(boxes[1]);
    ASSERT_TRUE(ctx->saveAndWait().success);
    EXPECT_EQ(counted(), 4);
    EXPECT_EQ(counted(), walked());

    // Behind the store's back: a replacement of a row in place, one new row, two deleted.
    ctx.reset();
    RecordStore::cleanUp();
    // The replacement of the smallest key keeps the count, the insert of 'x' adds one and two rows
    // are deleted: 4 + 1 − 2 = 3.
    sabotage(
        "INSERT OR REPLACE INTO \"Box\" (\"Z_PK\", \"name\") SELECT MIN(\"Z_PK\"), 'r' "
        "FROM \"Box\"; INSERT INTO \"Box\" (\"name\") VALUES ('x'); "
        "DELETE FROM \"Box\" WHERE \"name\" IN ('b3', 'b4');");
    ASSERT_TRUE(open()) << lastError;
    EXPECT_EQ(counted(), 3);
    EXPECT_EQ(counted(), walked());

    // A file that kept no counts: counted at opening, then kept.
    ctx.reset();
    RecordStore::cleanUp();
    // Removes the counting triggers and the count table, then adds 'y' without counting it, so
    // opening must count 3 + 1 = 4.
    sabotage(
        "DROP TRIGGER \"Box_Z_inserted\"; DROP TRIGGER \"Box_Z_deleted\"; "
        "DROP TRIGGER \"Box_Z_replaced\"; DROP TABLE \"Z_ROWCOUNT\"; "
        "INSERT INTO \"Box\" (\"name\") VALUES ('y');");
    ASSERT_TRUE(open()) << lastError;
    EXPECT_EQ(counted(), 4);
    box("z", "m");
    ASSERT_TRUE(ctx->saveAndWait().success);
    // From the new counting tables: adding "z" gives 5.
    EXPECT_EQ(counted(), 5);
    EXPECT_EQ(counted(), walked());
    // An entity with no rows has a count of 0, not an absent one.
    EXPECT_EQ(ctx->countForEntity("Row").value_or(-1), 0);
}

// Another program's statements that write no row, or put one row in place of another, leave
// the count as it was: an INSERT OR IGNORE, an upsert and a failed INSERT OR FAIL of a key in
// use, and an INSERT OR REPLACE with and without recursive triggers. A file whose triggers are
// an older build's (which took one off for each of those) gets the new ones and is counted
// again when it is opened.
TEST_F(RecordStoreTest, TheCountStaysRightThroughStatementsThatWriteNoNewRow) {
    auto counted = [&] { return ctx->countForEntity("Box").value_or(-1); };
    for (int i = 0; i < 3; ++i) box("b" + std::to_string(i), "m");
    ASSERT_TRUE(ctx->saveAndWait().success);
    ctx.reset();
    RecordStore::cleanUp();
    // Picks the smallest existing key, so every statement below aims at a key already in use.
    const std::string inUse = "SELECT MIN(\"Z_PK\"), 'x' FROM \"Box\"";
    const std::vector<std::pair<const char*, std::string>> statements = {
        {"insert or ignore", "INSERT OR IGNORE INTO \"Box\" (\"Z_PK\", \"name\") " + inUse},
        {"upsert", "INSERT INTO \"Box\" (\"Z_PK\", \"name\") " + inUse +
                       " WHERE 1 ON CONFLICT (\"Z_PK\") DO UPDATE SET \"name\" = 'u'"},
        {"failed insert or fail", "INSERT OR FAIL INTO \"Box\" (\"Z_PK\", \"name\") " + inUse},
        {"insert or replace", "INSERT OR REPLACE INTO \"Box\" (\"Z_PK\", \"name\") " + inUse},
        {"insert or replace, recursive triggers",
         "PRAGMA recursive_triggers = 1; INSERT OR REPLACE INTO \"Box\" (\"Z_PK\", \"name\") " +
             inUse},
    };
    for (const auto& [name, sql] : statements) {
        SCOPED_TRACE(name);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The result is ignored because the INSERT OR FAIL is meant to fail; the other statements
        // write no new row or replace one in place.
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);  // the failing one fails
        sqlite3_close(db);
        ASSERT_TRUE(open()) << lastError;
        // Each statement leaves three rows, and the store reopened after it must count three.
        EXPECT_EQ(counted(), 3);
        ctx.reset();
        RecordStore::cleanUp();
    }

    // An older build's triggers, and the count they left one short.
    std::string older = "UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = 2 WHERE \"Z_ENT\" = 'Box'; ";
    const std::string bump =
        "UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = \"Z_COUNT\" %s 1 WHERE "
        "\"Z_ENT\" = 'Box'; END; ";
    // Fills the sign into the shared UPDATE text, which ends the trigger body with END.
    auto with = [&](const char* sign) {
        std::string text = bump;
        text.replace(text.find("%s"), 2, sign);
        return text;
    };
    // The older triggers take one off before an insert whose key exists and add one after it, so
    // an ignored insert loses one; the count is set to 2 to match that.
    older +=
        "DROP TRIGGER \"Box_Z_replaced\"; DROP TRIGGER \"Box_Z_inserted\"; "
        "DROP TRIGGER \"Box_Z_deleted\"; "
        "CREATE TRIGGER \"Box_Z_replaced\" BEFORE INSERT ON \"Box\" WHEN EXISTS (SELECT 1 FROM "
        "\"Box\" WHERE \"Z_PK\" = NEW.\"Z_PK\") BEGIN " +
        with("-") + "CREATE TRIGGER \"Box_Z_inserted\" AFTER INSERT ON \"Box\" BEGIN " + with("+") +
        "CREATE TRIGGER \"Box_Z_deleted\" AFTER DELETE ON \"Box\" BEGIN " + with("-");
    sabotage(older);
    ASSERT_TRUE(open()) << lastError;
    // Opening must replace those triggers and count again, giving 3 rather than the stored 2.
    EXPECT_EQ(counted(), 3);
    ctx.reset();
    RecordStore::cleanUp();
    // With the new triggers, an ignored insert of a key in use leaves the count at 3.
    sabotage("INSERT OR IGNORE INTO \"Box\" (\"Z_PK\", \"name\") " + inUse);
    ASSERT_TRUE(open()) << lastError;
    EXPECT_EQ(counted(), 3);
}

TEST_F(RecordStoreTest, OlderStoreIsBroughtUpToTheNewModel) {
    box("kept", "m", Date(1000));
    ASSERT_TRUE(ctx->saveAndWait().success);
    ctx.reset();
    RecordStore::cleanUp();

    auto v2 = nlohmann::json::parse(kModelV1);
    v2["version"] = 2;
    // Version 2 adds the text attribute note to Box and a new entity Extra.
    v2["entities"][0]["attributes"].push_back({{"name", "note"}, {"type", "string"}});
    v2["entities"].push_back(
        {{"name", "Extra"}, {"attributes", {{{"name", "t"}, {"type", "string"}}}}});
    const std::string v2Text = v2.dump();
    ASSERT_TRUE(open(v2Text.c_str())) << lastError;
    // Reports the file's version as it was found, before opening brought it up to version 2.
    EXPECT_EQ(RecordStore::defaultStore()->openedVersion(), 1);
    auto kept = ctx->findFirstByAttribute("Box", "name", std::string("kept"));
    ASSERT_NE(kept, nullptr);
    // A row from before the upgrade reads its new attribute as absent.
    EXPECT_EQ(kept->stringForKey("note"), std::nullopt);
    kept->setStringForKey("note", "added later");
    ctx->insertNewObject("Extra")->setStringForKey("t", "new entity");
    ASSERT_TRUE(ctx->saveAndWait().success);
    ctx.reset();
    RecordStore::cleanUp();

    ASSERT_TRUE(open(v2Text.c_str())) << lastError;
    // The saved file is now at version 2, and both the changed row and the new entity are read
    // back.
    EXPECT_EQ(RecordStore::defaultStore()->openedVersion(), 2);
    EXPECT_EQ(ctx->findFirstByAttribute("Box", "note", std::string("added later")),
              ctx->findFirstByAttribute("Box", "name", std::string("kept")));
    EXPECT_EQ(ctx->findAll("Extra").size(), 1u);
    // The older app refuses the newer file rather than damaging it.
    ctx.reset();
    RecordStore::cleanUp();
    // The version-1 model refuses the version-2 file.
    EXPECT_FALSE(open());
    EXPECT_NE(lastError.find("newer data model"), std::string::npos) << lastError;
}

TEST(DataModelTest, RefusesNamesThatAreNotIdentifiers) {
    // Each text breaks one rule of the model; each must give a null model together with an error.
    const std::vector<std::string> bad = {
        R"({"entities":[{"name":"Box Model"}]})",
        R"({"entities":[{"name":"Box\"; DROP"}]})",
        R"({"entities":[{"name":"Box","attributes":[{"name":"a b","type":"string"}]}]})",
        R"({"entities":[{"name":"Box","attributes":[{"name":"Z_PK","type":"string"}]}]})",
        R"({"entities":[{"name":"Box","attributes":[{"name":"n","type":"integer"}]}]})",
        R"({"entities":[{"name":"Box","attributes":[{"name":"n","type":"string"},{"name":"n","type":"date"}]}]})",
        R"({"entities":[{"name":"Row","relationships":[{"name":"items","destination":"Nope","toMany":true}]}]})",
        R"({"entities":[{"name":"Row","relationships":[{"name":"items","destination":"Row","toMany":true}]}]})",
    };
    for (const auto& text : bad) {
        std::string error;
        EXPECT_EQ(plat::DataModel::fromJson(nlohmann::json::parse(text), &error), nullptr) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(DataModelTest, TheBundledModelLoads) {
    std::string error;
    auto m = plat::DataModel::fromBundle("DataModel", &error);
    ASSERT_TRUE(m) << error;
    for (const char* name : {"ALDrugBoxModel", "ALDrugAlertModel", "ALCollectionData",
                             "ALDrugInfoModel", "DrugInfoItemModel"}) {
        EXPECT_NE(m->entity(name), nullptr) << name;
    }
    // The bundled model's "items" relation must be to-many and cascade on delete.
    auto items = m->entity("ALDrugInfoModel")->relationship("items");
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->toMany);
    EXPECT_EQ(items->deleteRule, plat::DeleteRule::Cascade);
}

// Misuse is loud: a key the model does not list, a value of the wrong kind given to a setter,
// and the context used off the main thread, stop Debug and sanitizer builds naming the call;
// elsewhere they keep their quiet answer (the key reads as absent and writes nothing; the value
// is logged and not written; the thread is logged).
TEST_F(RecordStoreTest, AMisusedKeyOrValueStopsWhereAssertsCheckAndChangesNothingElsewhere) {
    // The wrong key names differ from the real ones only in letter order.
    auto box = ctx->insertNewObject("Box");
    const plat::Date made(1000);
    box->setStringForKey("name", std::string("kept"));
    box->setDateForKey("made", made);
    struct Misuse {
        std::function<void()> call;
        const char* message;  // a regular expression
    };
    const std::vector<Misuse> misuses = {
        {[&] { (void)box->stringForKey("nmae"); },
         "ManagedObject::stringForKey: Box has no attribute \"nmae\""},
        {[&] { (void)box->dateForKey("mdae"); },
         "ManagedObject::dateForKey: Box has no attribute \"mdae\""},
        {[&] { (void)box->valueForKey("nmae"); },
         "ManagedObject::valueForKey: Box has no attribute \"nmae\""},
        {[&] { box->setStringForKey("nmae", std::string("x")); },
         "ManagedObject::setStringForKey: Box has no attribute \"nmae\""},
        {[&] { box->setDateForKey("mdae", made); },
         "ManagedObject::setDateForKey: Box has no attribute \"mdae\""},
        {[&] { box->setValueForKey("nmae", std::string("x")); },
         "ManagedObject::setValueForKey: Box has no attribute \"nmae\""},
        {[&] { box->setStringForKey("made", std::string("x")); },
         "ManagedObject::setStringForKey: Box.made holds a date, and was given a text"},
        {[&] { box->setDateForKey("name", made); },
         "ManagedObject::setDateForKey: Box.name holds a text, and was given a date"},
        {[&] { box->setValueForKey("name", plat::AttributeValue(made)); },
         "ManagedObject::setValueForKey: Box.name holds a text, and was given a date"},
    };
    for (const auto& m : misuses) {
        SCOPED_TRACE(m.message);
        // With asserts on, each misuse must end the process with this message, which is a regular
        // expression. The threadsafe style runs the death test in a freshly started process rather
        // than a plain fork.
        if (plat::kAssertsEnabled) {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            EXPECT_DEATH(m.call(), m.message);
        } else {
            m.call();
        }
    }
    // Without asserts, the wrong keys read as absent and the calls above wrote nothing.
    if (!plat::kAssertsEnabled) {
        EXPECT_EQ(box->stringForKey("nmae"), std::nullopt);
        EXPECT_EQ(box->dateForKey("mdae"), std::nullopt);
    }
    // Either way, the real attributes keep the values set at the start.
    EXPECT_EQ(box->stringForKey("name"), "kept");
    EXPECT_EQ(box->dateForKey("made"), made);
}

TEST_F(RecordStoreTest, TheContextOffTheMainThreadStopsWhereAssertsCheckAndIsLoggedElsewhere) {
    auto useOffMain = [this] {
        // Runs a find on a thread that is not the main thread.
        std::thread other([this] { (void)ctx->findAll("Box"); });
        other.join();
    };
    if (plat::kAssertsEnabled) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(useOffMain(), "ManagedObjectContext::find.*used off the main thread");
    } else {
        std::vector<std::string> lines;
        plat::log::setSink([&](plat::log::Level, const std::string& l) { lines.push_back(l); });
        useOffMain();
        plat::log::setSink({});
        ASSERT_FALSE(lines.empty());
        // Without asserts, the first logged line must say the context was used off the main
        // thread.
        EXPECT_NE(lines[0].find("off the main thread"), std::string::npos);
    }
}

}  // namespace
