#pragma once
// The store tests' set-up: the app's record store in a new temporary data folder, opened as the
// app opens it, with a restart that closes the file and opens it again as a new launch would.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace storetest {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::makeTempDir("data");
        plat::Settings::shared().setAppDataDir(dir);
        open();
    }
    void TearDown() override {
        plat::RecordStore::cleanUp();
        plat::DeviceSettings::shared().reset();
        plat::RunLoop::main().reset();
    }
    void open() {
        std::string error;
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error)) << error;
    }
    // Closes the store and opens the file again, as a new launch would.
    void restart() {
        plat::RecordStore::cleanUp();
        open();
    }
    std::string storePath() const { return dir + "/MyDatabase.sqlite"; }

    std::string dir;
};

}  // namespace storetest
