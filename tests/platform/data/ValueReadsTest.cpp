// Reads of many rows without objects: ordered pages with keyset continuation, counts, members
// of a relation, a batch update of one attribute, and the change count callers keep in step by.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "platform/core/RunLoop.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "tests/support/TestSupport.h"

using plat::AttributeValue;
using plat::Date;
using plat::ManagedObject;
using plat::ManagedObjectContext;
using plat::Predicate;
using plat::RecordStore;

namespace {

const char* kModel = R"({
  "version": 1,
  "entities": [
    {"name": "Row", "attributes": [{"name": "code", "type": "string", "indexed": true},
                                   {"name": "when", "type": "date", "indexed": true},
                                   {"name": "kind", "type": "string"}],
     "relationships": [{"name": "items", "destination": "Item", "toMany": true,
                        "deleteRule": "cascade", "inverse": "row"}]},
    {"name": "Item", "attributes": [{"name": "label", "type": "string"}],
     "relationships": [{"name": "row", "destination": "Row", "inverse": "items"}]}
  ]})";

class ValueReadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::makeTempDir("values");
        std::string error;
        auto model = plat::DataModel::fromJson(nlohmann::json::parse(kModel), &error);
        ASSERT_TRUE(model) << error;
        ASSERT_TRUE(RecordStore::setupWithStoreAtPath(dir + "/store.sqlite", model, &error))
            << error;
        ctx = ManagedObjectContext::defaultContext();
    }
    void TearDown() override {
        ctx.reset();
        RecordStore::cleanUp();
        plat::RunLoop::main().reset();
    }
    std::shared_ptr<ManagedObject> row(const std::string& code, std::optional<double> when,
                                       const char* kind = "a") {
        auto r = ctx->insertNewObject("Row");
        r->setStringForKey("code", code);
        r->setDateForKey("when", when ? std::optional<Date>(Date(*when)) : std::nullopt);
        r->setStringForKey("kind", std::string(kind));
        return r;
    }
    // Codes of every row in the order asked, read in pages of `page` rows.
    std::vector<std::string> pagedCodes(bool ascending, std::size_t page) {
        std::vector<std::string> codes;
        ManagedObjectContext::ValueRequest request;
        request.keys = {"code", "when"};
        request.sortKey = "when";
        request.ascending = ascending;
        request.limit = page;
        for (int guard = 0; guard < 100; ++guard) {
            auto rows = ctx->fetchValues("Row", request);
            EXPECT_TRUE(rows);
            if (!rows || rows->empty()) break;
            for (const auto& r : *rows) codes.push_back(std::get<std::string>(r.values[0]));
            request.after =
                std::make_pair(plat::toAttribute(rows->back().values[1]), rows->back().objectID);
        }
        return codes;
    }
    std::vector<std::string> sortedCodes(bool ascending) {
        std::vector<std::string> codes;
        for (const auto& o : ctx->findAllSortedBy("Row", "when", ascending))
            codes.push_back(*o->stringForKey("code"));
        return codes;
    }

    std::string dir;
    std::shared_ptr<ManagedObjectContext> ctx;
};

TEST_F(ValueReadsTest, PagesFollowTheSortedFindsOrderWithTiesAndAbsentValues) {
    // Ties on a time, rows without one, and keys out of time order.
    row("t30", 30);
    row("none1", std::nullopt);
    row("t10", 10);
    row("t20a", 20);
    row("none2", std::nullopt);
    row("t20b", 20);
    row("t40", 40);
    row("none3", std::nullopt);
    ASSERT_TRUE(ctx->saveAndWait().success);

    // Ascending as the sorted finds (absent first, ties by creation); descending is exactly
    // the reverse, so ties come newest key first.
    const auto forward = sortedCodes(true);
    ASSERT_EQ(forward.size(), 8u);
    EXPECT_EQ(forward.front(), "none1");
    EXPECT_EQ(forward.back(), "t40");
    for (bool ascending : {true, false}) {
        auto expected = forward;
        if (!ascending) std::reverse(expected.begin(), expected.end());
        for (std::size_t page : {1u, 2u, 3u, 8u, 100u}) {
            EXPECT_EQ(pagedCodes(ascending, page), expected)
                << (ascending ? "ascending" : "descending") << ", pages of " << page;
        }
    }
}

TEST_F(ValueReadsTest, CountsKeysAndRelatedMembers) {
    auto a = row("A", 1, "x");
    auto b = row("B", 2, "y");
    row("C", 3, "x");
    for (const char* label : {"a1", "a2"}) {
        auto item = ctx->insertNewObject("Item");
        item->setStringForKey("label", std::string(label));
        a->addObjectToRelationship("items", item);
    }
    auto item = ctx->insertNewObject("Item");
    item->setStringForKey("label", std::string("b1"));
    b->addObjectToRelationship("items", item);
    ASSERT_TRUE(ctx->saveAndWait().success);

    EXPECT_EQ(ctx->countForEntity("Row"), 3);
    EXPECT_EQ(ctx->countForEntity("Row", Predicate::equals("kind", std::string("x"))), 2);
    EXPECT_EQ(ctx->countForEntity("Item"), 3);
    EXPECT_FALSE(ctx->countForEntity("Nothing"));

    ManagedObjectContext::ValueRequest byKey;
    byKey.keys = {"code"};
    byKey.objectIDs = {b->objectID(), a->objectID(), 9999};
    auto rows = ctx->fetchValues("Row", byKey);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    std::vector<std::string> codes;
    for (const auto& r : *rows) codes.push_back(std::get<std::string>(r.values[0]));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"A", "B"}));

    auto members =
        ctx->fetchRelatedValues("Row", "items", {a->objectID(), b->objectID()}, {"label"});
    ASSERT_TRUE(members);
    std::vector<std::string> found;
    for (const auto& m : *members) {
        found.push_back(std::get<std::string>(m.values[0]).substr(0, 1) +
                        (m.ownerID == a->objectID()   ? "A"
                         : m.ownerID == b->objectID() ? "B"
                                                      : "?"));
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"aA", "aA", "bB"}));

    ManagedObjectContext::ValueRequest unknown;
    unknown.keys = {"nope"};
    EXPECT_FALSE(ctx->fetchValues("Row", unknown));
}

// Reads see every change handed to a save, queued or written, and say when changes are still
// waiting for one; the change count moves with every change and with a failed save.
TEST_F(ValueReadsTest, ReadsSeeQueuedSavesAndTheChangeCountMoves) {
    row("A", 1);
    ASSERT_TRUE(ctx->saveAndWait().success);
    const auto start = ctx->changeGeneration("Row");
    EXPECT_FALSE(ctx->hasUnsavedChanges("Row"));

    row("B", 2);
    EXPECT_TRUE(ctx->hasUnsavedChanges("Row"));
    EXPECT_FALSE(ctx->hasUnsavedChanges("Item"));
    EXPECT_GT(ctx->changeGeneration("Row"), start);
    EXPECT_EQ(ctx->countForEntity("Row"), 1);  // not handed to a save yet

    bool done = false;
    ctx->saveWithCompletion([&](bool, const std::string&) { done = true; });
    EXPECT_FALSE(ctx->hasUnsavedChanges("Row"));
    EXPECT_EQ(ctx->countForEntity("Row"), 2);  // queued: the read comes after the write
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    const auto saved = ctx->changeGeneration("Row");

    // A failed write is undone in memory: the row it would have made is gone, and the count
    // moves, so what was derived from the rows is read again.
    auto c = row("C", 3);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/store.sqlite").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON \"Row\" "
                               "BEGIN SELECT RAISE(ABORT, 'full'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const auto beforeFailure = ctx->changeGeneration("Row");
    EXPECT_GT(beforeFailure, saved);
    EXPECT_FALSE(ctx->saveAndWait().success);
    EXPECT_GT(ctx->changeGeneration("Row"), beforeFailure);
    EXPECT_TRUE(c->isDeleted());
    EXPECT_FALSE(ctx->hasUnsavedChanges("Row"));
    EXPECT_EQ(ctx->countForEntity("Row"), 2);
    EXPECT_EQ(ctx->findAll("Row").size(), 2u);
}

// A read queued ahead sees the saves queued before it and none queued after, whenever it is
// taken; a request it cannot make is refused at once.
TEST_F(ValueReadsTest, ReadsAheadSeeTheSavesQueuedBeforeThem) {
    row("A", 1);
    ASSERT_TRUE(ctx->saveAndWait().success);
    row("B", 2);
    bool firstSaved = false;
    ctx->saveWithCompletion([&](bool, const std::string&) { firstSaved = true; });

    ManagedObjectContext::ValueRequest request;
    request.keys = {"code", "when"};
    request.sortKey = "when";
    request.ascending = false;
    auto ahead = ctx->fetchValuesAhead("Row", request);
    ASSERT_TRUE(ahead);
    row("C", 3);
    ASSERT_TRUE(ctx->saveAndWait().success);

    auto rows = ahead->take();
    ASSERT_TRUE(rows);
    std::vector<std::string> codes;
    for (const auto& r : *rows) codes.push_back(std::get<std::string>(r.values[0]));
    EXPECT_EQ(codes, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(std::get<double>((*rows)[0].values[1]), 2.0);
    EXPECT_FALSE(ahead->take());  // taken once
    ASSERT_TRUE(testing_support::runUntil([&] { return firstSaved; }));

    // Continuing after the last row read, as a list does.
    request.after =
        std::make_pair(plat::toAttribute(rows->front().values[1]), rows->front().objectID);
    auto next = ctx->fetchValuesAhead("Row", request);
    ASSERT_TRUE(next);
    auto rest = next->take();
    ASSERT_TRUE(rest);
    ASSERT_EQ(rest->size(), 1u);
    EXPECT_EQ(std::get<std::string>((*rest)[0].values[0]), "A");

    ManagedObjectContext::ValueRequest unknown;
    unknown.keys = {"colour"};
    EXPECT_FALSE(ctx->fetchValuesAhead("Row", unknown));
    EXPECT_FALSE(ctx->fetchValuesAhead("Nothing", request));
    ManagedObjectContext::ValueRequest byKeys;
    byKeys.keys = {"code"};
    byKeys.objectIDs = {1};
    EXPECT_FALSE(ctx->fetchValuesAhead("Row", byKeys));
}

// Reads queued one behind another go on from each other's last row, ties and rows without a
// value included, in either direction; a save queued between two of them shows in the later
// one. Past the last row a following read finds nothing; one that cannot go on fails.
TEST_F(ValueReadsTest, FollowingReadsGoOnFromOneAnother) {
    for (const char* code : {"t30", "none1", "t10", "t20a", "none2", "t20b", "t40", "none3"}) {
        const std::string c = code;
        row(c, c[0] == 't' ? std::optional<double>(std::stod(c.substr(1, 2))) : std::nullopt);
    }
    ASSERT_TRUE(ctx->saveAndWait().success);
    const auto forward = sortedCodes(true);

    for (bool ascending : {true, false}) {
        auto expected = forward;
        if (!ascending) std::reverse(expected.begin(), expected.end());
        for (std::size_t page : {1u, 2u, 3u, 8u}) {
            ManagedObjectContext::ValueRequest request;
            request.keys = {"code", "when"};
            request.sortKey = "when";
            request.ascending = ascending;
            request.limit = page;
            // Every read queued before the first is taken, each behind the one before.
            std::vector<std::shared_ptr<ManagedObjectContext::PendingValues>> queued = {
                ctx->fetchValuesAhead("Row", request)};
            while (queued.size() < 10) {
                ASSERT_TRUE(queued.back());
                queued.push_back(ctx->fetchValuesAheadAfter("Row", request, *queued.back()));
            }
            std::vector<std::string> codes;
            for (auto& read : queued) {
                auto rows = read->take();
                ASSERT_TRUE(rows) << page;
                for (const auto& r : *rows) codes.push_back(std::get<std::string>(r.values[0]));
            }
            EXPECT_EQ(codes, expected)
                << (ascending ? "ascending" : "descending") << ", pages of " << page;
        }
    }

    // A save queued between two reads: the later one sees it.
    ManagedObjectContext::ValueRequest newest;
    newest.keys = {"code", "when"};
    newest.sortKey = "when";
    newest.ascending = false;
    newest.limit = 2;
    auto first = ctx->fetchValuesAhead("Row", newest);  // t40, t30
    ASSERT_TRUE(first);
    row("t25", 25);
    ctx->saveWithCompletion(nullptr);
    auto second = ctx->fetchValuesAheadAfter("Row", newest, *first);
    ASSERT_TRUE(second);
    auto secondRows = second->take();
    ASSERT_TRUE(secondRows);
    ASSERT_EQ(secondRows->size(), 2u);
    EXPECT_EQ(std::get<std::string>((*secondRows)[0].values[0]), "t25");
    EXPECT_EQ(std::get<std::string>((*secondRows)[1].values[0]), "t20b");

    // Without the sort key among the keys read, a read cannot be followed.
    ManagedObjectContext::ValueRequest noTime = newest;
    noTime.keys = {"code"};
    EXPECT_FALSE(ctx->fetchValuesAheadAfter("Row", noTime, *first));
    auto blind = ctx->fetchValuesAhead("Row", noTime);
    ASSERT_TRUE(blind);
    auto afterBlind = ctx->fetchValuesAheadAfter("Row", newest, *blind);
    ASSERT_TRUE(afterBlind);
    EXPECT_TRUE(blind->take());
    EXPECT_FALSE(afterBlind->take());
}

TEST_F(ValueReadsTest, UpdateValuesWritesTheFileAndTheHeldObjects) {
    auto a = row("A", std::nullopt);
    auto b = row("B", std::nullopt);
    ASSERT_TRUE(ctx->saveAndWait().success);
    const auto before = ctx->changeGeneration("Row");

    auto result = ctx->updateValues(
        "Row", "when", {{a->objectID(), Date(5)}, {b->objectID(), Date(6)}, {4242, Date(7)}});
    EXPECT_TRUE(result.success) << result.error;
    EXPECT_EQ(a->dateForKey("when"), Date(5));
    EXPECT_FALSE(a->hasChanges());
    EXPECT_FALSE(ctx->hasChanges());
    EXPECT_GT(ctx->changeGeneration("Row"), before);
    EXPECT_EQ(ctx->countForEntity("Row"), 2);  // no row made for the unknown key

    // What the file holds, read again by a new launch.
    a.reset();
    b.reset();
    ctx.reset();
    RecordStore::cleanUp();
    std::string error;
    auto model = plat::DataModel::fromJson(nlohmann::json::parse(kModel), &error);
    ASSERT_TRUE(RecordStore::setupWithStoreAtPath(dir + "/store.sqlite", model, &error));
    ctx = ManagedObjectContext::defaultContext();
    EXPECT_EQ(pagedCodes(false, 10), (std::vector<std::string>{"B", "A"}));
    EXPECT_FALSE(ctx->updateValues("Row", "nope", {{1, Date(1)}}).success);
}

}  // namespace

namespace {

// Members of more owners than one statement can list come from one pass over the related
// table, still only those of the owners asked for.
TEST_F(ValueReadsTest, RelatedValuesOfManyOwners) {
    std::vector<std::int64_t> owners;
    for (int i = 0; i < 2100; ++i) {
        auto r = row("R" + std::to_string(i), i);
        auto item = ctx->insertNewObject("Item");
        item->setStringForKey("label", "L" + std::to_string(i));
        r->addObjectToRelationship("items", item);
        if (i != 7) owners.push_back(r->objectID());
    }
    ctx->insertNewObject("Item")->setStringForKey("label", std::string("without a row"));
    ASSERT_TRUE(ctx->saveAndWait().success);
    auto members = ctx->fetchRelatedValues("Row", "items", owners, {"label"});
    ASSERT_TRUE(members);
    EXPECT_EQ(members->size(), 2099u);
    std::set<std::int64_t> seen;
    for (const auto& m : *members) {
        seen.insert(m.ownerID);
        EXPECT_NE(std::get<std::string>(m.values[0]), "L7");
    }
    EXPECT_EQ(seen, std::set<std::int64_t>(owners.begin(), owners.end()));
}

}  // namespace
