/*
 * Checks that sharedManager gives one instance even when four threads reach it at once, and that
 * this instance holds the shared HTTP client, an empty request queue and a non-empty adapter list.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/DataManager.h"
#include "net/NetHttpClient.h"

TEST(DataManager, OneManagerMadeOnceWithTheSharedClientAndAnEmptyQueue) {
    std::vector<DataManager*> seen(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &DataManager::sharedManager(); });
    }
    for (auto& t : threads) t.join();
    for (auto* m : seen) EXPECT_EQ(m, &DataManager::sharedManager());
    DataManager& manager = DataManager::sharedManager();
    EXPECT_EQ(&manager.httpClient(), &NetHttpClient::sharedHTTPClient());
    EXPECT_TRUE(manager.requestQueue().empty());
    EXPECT_FALSE(manager.httpClient().adapterMappingList().empty());
}
