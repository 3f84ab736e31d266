#pragma once
// Making the app's record store file refuse writes behind the app's back, as a full disk or
// another program holding the file would: every table of the file gets triggers that abort each
// insert, update and delete (reads go on), or loses them again. A second way holds a real write
// lock from another process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/RecordStore.h"

namespace testing_support {

// Adds (refused = true) or removes the refusing triggers on every table of the SQLite file.
// False with the reason in *error when the file cannot be changed.
bool setStoreWritesRefused(const std::string& path, bool refused, std::string* error = nullptr);

// Runs SQL on the file through a connection of its own (a trigger that refuses some writes,
// say). False with the reason in *error when it fails.
bool execOnStore(const std::string& path, const std::string& sql, std::string* error = nullptr);

// The rows a table of the file holds, read through a connection of its own (-1 when it cannot
// be read): what the file says, whatever the app has in memory.
int storeRowCount(const std::string& path, const std::string& table);

// Another process holding the file's write lock (an exclusive transaction) until released or
// destroyed. Writes of the app then wait the store's busy time-out and fail.
class StoreWriteLock {
  public:
    // Starts the process and waits until it holds the lock; check held().
    explicit StoreWriteLock(const std::string& path);
    ~StoreWriteLock();
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

    bool held() const { return pid_ > 0; }
    // Ends the transaction and the process.
    void release();

  private:
    int pid_ = -1;
    int release_ = -1;  // write end of the pipe the process waits on
};

// The same for the app's open record store, once its queued writes are done.
inline void refuseAppStoreWrites(bool refused) {
    auto store = plat::RecordStore::defaultStore();
    ASSERT_TRUE(store);
    store->waitIdle();
    std::string error;
    ASSERT_TRUE(setStoreWritesRefused(store->path(), refused, &error)) << error;
}
// The same SQL on the app's open record store, once its queued writes are done.
inline void execOnAppStore(const std::string& sql) {
    auto store = plat::RecordStore::defaultStore();
    ASSERT_TRUE(store);
    store->waitIdle();
    std::string error;
    ASSERT_TRUE(execOnStore(store->path(), sql, &error)) << error;
}
inline int appStoreRows(const std::string& table) {
    auto store = plat::RecordStore::defaultStore();
    if (!store) return -1;
    store->waitIdle();
    return storeRowCount(store->path(), table);
}

}  // namespace testing_support
