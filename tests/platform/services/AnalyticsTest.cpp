/*
 * Tests the analytics reporter, which appends one JSON line per record to a file of a fixed name
 * and reads the lines back through records() and events(). The tests cover what records hold
 * before and after startWithAppkey, lines kept across reporter instances with unparsable ones
 * skipped, events from several threads while the start runs on a low-priority queue, appending in
 * place after an unfinished line, and trimming an oversized file in the background.
 * waitForBackgroundWork is called before the file is inspected whenever background work may still
 * be pending.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/services/AnalyticsReporter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using plat::AnalyticsReporter;

namespace {

// The reporter's file inside the given test folder.
std::string pathIn(const std::string& dir) {
    return (fs::path(dir) / AnalyticsReporter::kFileName).string();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AnalyticsTest, RecordsStartVersionAndEventsWithoutTheKeyInTheClear) {
    // A manual clock fixes the time stamped on records, so records[3].time can be compared
    // exactly; setReal restores the real clock at the end.
    plat::Clock::setManual(1773979200);
    AnalyticsReporter r(pathIn(testing_support::makeTempDir("analytics")));
    const std::string key = "0123456789abcdef01234567";
    r.event("um_event_early");  // before the start: kept, with no channel yet
    r.startWithAppkey(key, 5, "AppStore-1.0.0");
    r.setAppVersion("1.0.0");
    r.event("um_event_applaunch");
    r.event("");  // ignored

    EXPECT_TRUE(r.started());
    EXPECT_EQ(r.events(), (std::vector<std::string>{"um_event_early", "um_event_applaunch"}));
    // Four records in order: the early event with an empty channel, start, version, then the
    // launch event; the empty event name adds none.
    auto records = r.records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].channel, "");
    EXPECT_EQ(records[1].kind, "start");
    EXPECT_EQ(records[1].reportPolicy, 5);
    EXPECT_EQ(records[1].channel, "AppStore-1.0.0");
    EXPECT_EQ(records[1].keyFingerprint, AnalyticsReporter::keyFingerprint(key));
    EXPECT_EQ(records[1].keyFingerprint.size(), 8u);
    EXPECT_EQ(records[2].kind, "version");
    EXPECT_EQ(records[3].appVersion, "1.0.0");
    EXPECT_EQ(records[3].time, 1773979200);
    EXPECT_NE(AnalyticsReporter::keyFingerprint(key), AnalyticsReporter::keyFingerprint("x"));

    const std::string text = fileText(r.path());
    // Neither the key nor its first 12 characters appear in the file; a record carries only the
    // 8-character fingerprint.
    EXPECT_EQ(text.find(key), std::string::npos);
    EXPECT_EQ(text.find(key.substr(0, 12)), std::string::npos);
    plat::Clock::setReal();
}

TEST(AnalyticsTest, EventsAppendAcrossLaunchesAndBadLinesAreSkipped) {
    const std::string path = pathIn(testing_support::makeTempDir("analytics"));
    {
        AnalyticsReporter first(path);
        first.event("one");
    }
    // Three lines that are not valid records: broken JSON, an array, and an object whose kind is a
    // number.
    std::ofstream(path, std::ios::app) << "{broken\n[1]\n{\"kind\": 7}\n";
    AnalyticsReporter second(path);
    second.event("two");
    EXPECT_EQ(second.events(), (std::vector<std::string>{"one", "two"}));
}

TEST(AnalyticsTest, StartOnALowPriorityQueueWhileEventsArriveFromSeveralThreads) {
    AnalyticsReporter r(pathIn(testing_support::makeTempDir("analytics")));
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    bool startDone = false;
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Low).async([&] {
        r.startWithAppkey("0123456789abcdef01234567", 5, "AppStore-1.0.0");
        r.setAppVersion("1.0.0");
        r.event("um_event_applaunch");
        // startDone is only set through the main loop, which runUntil below waits on.
        plat::RunLoop::main().post([&] { startDone = true; });
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&r, t] {
            for (int i = 0; i < kEach; ++i)
                r.event("e" + std::to_string(t) + "_" + std::to_string(i));
        });
    }
    for (int i = 0; i < kEach; ++i) r.event("main_" + std::to_string(i));
    for (auto& th : threads) th.join();
    ASSERT_TRUE(testing_support::runUntil([&] { return startDone; }));

    // Every line whole, every event there exactly once, each thread's events in its own order.
    const auto records = r.records();
    std::size_t lines = 0;
    {
        std::ifstream in(r.path());
        std::string line;
        while (std::getline(in, line)) ++lines;
    }
    // Each line of the file parsed into a record, so no line was torn by concurrent writes.
    EXPECT_EQ(records.size(), lines);
    const auto names = r.events();
    // 4 threads of 200 events, 200 from the main thread and the one launch event: 1001 names.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kEach + kEach + 1));
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    std::vector<int> lastSeen(kThreads, -1);
    for (const auto& n : names) {
        // Only thread names of the form eT_I pass; the main_ and um_event_ names start with other
        // letters. A single digit for T is enough because kThreads is below 10.
        if (n.size() < 2 || n[0] != 'e' || n[2] != '_') continue;
        const int t = n[1] - '0';
        const int i = std::stoi(n.substr(3));
        // Within one thread each index follows the previous one, for example e2_5 right after
        // e2_4.
        EXPECT_EQ(i, lastSeen[t] + 1);
        lastSeen[t] = i;
    }
    EXPECT_TRUE(r.started());
}

}  // namespace

namespace {

// Inode number of the file, or 0 when stat fails.
std::uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? std::uint64_t(st.st_ino) : 0;
}

}  // namespace

// An event is appended to the file in place, not copied with it; a line an earlier run left
// unfinished (a crash mid-write) is ended before the next one, which reads back whole.
TEST(AnalyticsTest, EventsAppendInPlaceAfterAnUnfinishedLine) {
    const std::string path = pathIn(testing_support::makeTempDir("analytics"));
    std::ofstream(path) << "{\"kind\":\"event\",\"name\":\"old\"}\n{\"kind\":\"ev";
    const auto inode = inodeOf(path);
    AnalyticsReporter r(path);
    r.event("um_event_one");
    r.event("um_event_two");
    r.waitForBackgroundWork();
    // The same inode after writing means the reporter appended to the existing file instead of
    // replacing it with a new one.
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_EQ(r.events(), (std::vector<std::string>{"old", "um_event_one", "um_event_two"}));

    // The file removed while the app runs (a wiped data folder): the next event starts a new one.
    fs::remove(path);
    r.event("um_event_three");
    EXPECT_EQ(r.events(), (std::vector<std::string>{"um_event_three"}));
}

// A file grown past the bound (here one of an earlier version, several megabytes) is cut to its
// newest whole lines in the background; events written meanwhile are all kept.
TEST(AnalyticsTest, ALargeFileIsCutToItsNewestLinesInTheBackground) {
    const std::string path = pathIn(testing_support::makeTempDir("analytics"));
    {
        std::ofstream out(path);
        for (int i = 0; i < 40000; ++i)
            out << "{\"kind\":\"event\",\"name\":\"old" << i << "\",\"time\":1773979200.5}\n";
    }
    // The file starts well over twice kMaxFileBytes, so a trim has to happen.
    ASSERT_GT(fs::file_size(path), 2 * AnalyticsReporter::kMaxFileBytes);
    AnalyticsReporter r(path);
    for (int i = 0; i < 50; ++i) r.event("um_event_new" + std::to_string(i));
    // Waiting after the first 50 events lets the trim finish; the last event is then written into
    // the trimmed file and waited for again.
    r.waitForBackgroundWork();
    r.event("um_event_last");
    r.waitForBackgroundWork();

    // The kept size is bounded both ways: at most kKeptBytes plus 8 KiB, at least half of
    // kKeptBytes.
    EXPECT_LE(fs::file_size(path), AnalyticsReporter::kKeptBytes + 8 * 1024);
    EXPECT_GE(fs::file_size(path), AnalyticsReporter::kKeptBytes / 2);
    // No temporary trim file is left next to the log.
    EXPECT_FALSE(fs::exists(path + ".trim"));
    const auto names = r.events();
    std::size_t lines = 0;
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) ++lines;
    }
    EXPECT_EQ(names.size(), lines);  // every line whole
    ASSERT_GE(names.size(), 51u);
    EXPECT_EQ(names.back(), "um_event_last");
    // Counting from the end: the last name is um_event_last, the 50 before it are the new events
    // in order, and at size - 52 is the final old line, old39999.
    EXPECT_EQ(names[names.size() - 52], "old39999");  // the newest old lines stay, in order
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(names[names.size() - 51 + std::size_t(i)], "um_event_new" + std::to_string(i));
}
