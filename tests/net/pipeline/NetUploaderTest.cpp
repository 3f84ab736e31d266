// The upload queue: two uploads at a time, the rest waiting in arrival order; a task that ends
// while waiting leaves the line.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/NetHttpClient.h"
#include "net/pipeline/NetUploader.h"
#include "platform/core/RunLoop.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using plat::HTTPTask;

namespace {

using testing_support::SilentPort;

using Tasks = NetUploader::TaskList;

// Fixture that points a fresh NetUploader at a SilentPort. For each task name it records the task,
// the order in which completions ran and each error code. The tests expect uploads here to leave
// the lists only when cancelled, so every list change below follows a cancel.
class NetUploaderTest : public ::testing::Test {
  protected:
    // Every completion has run before the fixture goes (they refer to it).
    void TearDown() override {
        // Tasks that already ended are cancelled again as part of the sweep. The wait then needs
        // one completion per map entry, because each completion captures this and must not run
        // after the fixture is gone.
        for (auto& [name, task] : tasks) task->cancel();
        EXPECT_TRUE(testing_support::runUntil([&] { return ended.size() == tasks.size(); }, 5));
    }
    std::shared_ptr<HTTPTask> add(const std::string& name) {
        // Uploads to the path given by name, with the body "body of <name>" and no progress slot.
        // The completion appends the name to ended, and appends the error code to codes only when
        // an error arrives.
        auto task = uploader->upload(name, "body of " + name, nullptr,
                                     [this, name](const auto&, const auto&, const auto& error) {
                                         ended.push_back(name);
                                         if (error) codes.push_back(error->code);
                                     });
        // Keyed by name, so adding the same name twice would replace the earlier task here while
        // both still report to ended.
        tasks[name] = task;
        return task;
    }
    Tasks named(std::initializer_list<const char*> names) {
        Tasks out;
        // Each name must already have been added; for an unknown name, operator[] inserts and
        // returns an empty pointer.
        for (auto* n : names) out.push_back(tasks[n]);
        return out;
    }
    // Cancels a task and waits for its completion.
    void end(const std::string& name) {
        // Unlike a bare cancel, this blocks until the completion for name has run, so the next
        // expectation sees the queue after that task left.
        tasks[name]->cancel();
        EXPECT_TRUE(testing_support::runUntil(
            [&] { return std::find(ended.begin(), ended.end(), name) != ended.end(); }, 5));
    }
    // Waits for the lists to settle on the expected content.
    void expectLists(const Tasks& running, const Tasks& waiting) {
        EXPECT_TRUE(testing_support::runUntil(
            [&] {
                // Compares the task pointers in order, so the right tasks in the wrong order keep
                // it waiting until the limit of 5.
                return uploader->upProcessingQueue() == running &&
                       uploader->upPrepareQueue() == waiting;
            },
            5));
        // Checked again after the wait, so a timeout also reports which list had the wrong length.
        EXPECT_EQ(uploader->upProcessingQueue().size(), running.size());
        EXPECT_EQ(uploader->upPrepareQueue().size(), waiting.size());
    }

    SilentPort silent;
    std::shared_ptr<NetUploader> uploader = std::make_shared<NetUploader>(silent.url());
    std::map<std::string, std::shared_ptr<HTTPTask>> tasks;
    std::vector<std::string> ended;
    std::vector<long> codes;
};

TEST_F(NetUploaderTest, TwoRunTheRestWaitAndEachEndStartsOneInOrder) {
    for (auto* n : {"a", "b", "c", "d", "e"}) add(n);
    // With five tasks added, the first two run and c, d, e wait in arrival order.
    expectLists(named({"a", "b"}), named({"c", "d", "e"}));
    EXPECT_EQ(tasks["c"]->state(), HTTPTask::State::Suspended);

    // Each end moves the head of the waiting list to the tail of the running one. Ending a gives
    // running b, c; ending c gives b, d; ending b gives d, e with nothing waiting.
    end("a");
    expectLists(named({"b", "c"}), named({"d", "e"}));
    EXPECT_TRUE(testing_support::runUntil(
        [&] { return tasks["c"]->state() == HTTPTask::State::Running; }, 5));
    end("c");
    expectLists(named({"b", "d"}), named({"e"}));
    end("b");
    expectLists(named({"d", "e"}), {});
    end("d");
    end("e");
    expectLists({}, {});
    // Completions arrive in the order the tasks were ended, and every recorded error code is the
    // cancellation code.
    EXPECT_EQ(ended, (std::vector<std::string>{"a", "c", "b", "d", "e"}));
    for (long code : codes) EXPECT_EQ(code, plat::http_error::kCancelled);
}

// With only one upload running there is a free slot, so b never passes through the waiting list
// and goes straight to Running.
TEST_F(NetUploaderTest, UploadHandedInWhileOneRunsStartsAtOnce) {
    add("a");
    expectLists(named({"a"}), {});
    add("b");
    expectLists(named({"a", "b"}), {});
    EXPECT_TRUE(testing_support::runUntil(
        [&] { return tasks["b"]->state() == HTTPTask::State::Running; }, 5));
    tasks["a"]->cancel();
    tasks["b"]->cancel();
    expectLists({}, {});
}

// c is cancelled before it starts. It leaves the waiting list and its completion runs once, and d
// is still promoted when a ends.
TEST_F(NetUploaderTest, TaskEndingWhileWaitingLeavesTheLineAndNeverStallsIt) {
    for (auto* n : {"a", "b", "c", "d"}) add(n);
    expectLists(named({"a", "b"}), named({"c", "d"}));
    tasks["c"]->cancel();  // never started
    expectLists(named({"a", "b"}), named({"d"}));
    ASSERT_TRUE(testing_support::runUntil([&] { return ended.size() == 1; }, 5));
    EXPECT_EQ(ended[0], "c");
    tasks["a"]->cancel();
    expectLists(named({"b", "d"}), {});
    tasks["b"]->cancel();
    tasks["d"]->cancel();
    expectLists({}, {});
}

TEST(NetUploader, BaseAddressWithAPathGetsATrailingSlash) {
    struct Case {
        std::string base, path, expectedBase, expectedURL;
    } cases[] = {
        {"http://127.0.0.1:9/api", "up", "http://127.0.0.1:9/api/", "http://127.0.0.1:9/api/up"},
        {"http://127.0.0.1:9/api/", "up", "http://127.0.0.1:9/api/", "http://127.0.0.1:9/api/up"},
        {"http://127.0.0.1:9", "up", "http://127.0.0.1:9", "http://127.0.0.1:9/up"},
    };
    for (const auto& c : cases) {
        auto uploader = std::make_shared<NetUploader>(c.base);
        EXPECT_EQ(uploader->baseURL(), c.expectedBase);
        auto task = uploader->upload(c.path, "x", nullptr, nullptr);
        EXPECT_EQ(task->originalRequest().url, c.expectedURL);
        EXPECT_EQ(task->originalRequest().method, "POST");
        task->cancel();
    }
    // The predicate never holds, so this only turns the loop for 0.2, letting work scheduled by
    // the cancels run before the test returns.
    testing_support::runUntil([] { return false; }, 0.2);
}

// Against the query server fixture, the upload call itself fills the progress slot. The completion
// runs on the main thread with the parsed JSON answer, and the progress count ends equal to the
// body's byte length.
TEST(NetUploader, UploadReachesTheServerWithProgressAndParsedAnswer) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    auto client = std::make_shared<NetHttpClient>(server.baseURL());
    const std::string body = "requestdata=%7B%22type%22%3A%222%22%2C%22versionId%22%3A%2215%22%7D";
    std::shared_ptr<plat::HTTPProgress> progress;
    bool done = false, onMain = false;
    std::optional<nlohmann::json> answer;
    client->netUploader()->upload("update/check", body, &progress,
                                  [&](const auto&, const auto& object, const auto& error) {
                                      done = true;
                                      onMain = plat::RunLoop::main().isMainThread();
                                      EXPECT_FALSE(error) << error->description();
                                      answer = object;
                                  });
    ASSERT_TRUE(progress);
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["versionId"], 31);
    EXPECT_EQ(progress->completedUnitCount(), static_cast<std::int64_t>(body.size()));
    // The server read the requestdata form field as JSON, so versionId comes back as the string
    // "15".
    EXPECT_EQ(server.lastRequest("/update/check").value()["requestdata"]["versionId"], "15");
    // A finished upload no longer appears in the processing list.
    EXPECT_TRUE(client->netUploader()->upProcessingQueue().empty());
}

}  // namespace
