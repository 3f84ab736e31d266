// The map view's location side over the given position source.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/LocationSource.h"
#include "platform/services/MapView.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace {

// Records every delegate callback in order, so tests can count updates and see which ones carried
// a location change.
struct Recorder : MapViewDelegate {
    struct Event {
        bool updatingLocation;
        std::optional<Coordinate> location;
    };
    std::vector<Event> updates;
    std::vector<std::string> failures;
    void mapViewDidUpdateUserLocation(MapView&, const UserLocation& where, bool updating) override {
        updates.push_back({updating, where.location});
    }
    void mapViewDidFailToLocateUser(MapView&, const std::string& error) override {
        failures.push_back(error);
    }
};

class MapViewTest : public ::testing::Test {
  protected:
    // The location source and the main run loop are process-wide singletons; resetting both around
    // each test stops positions, permissions or posted work from leaking between cases.
    void SetUp() override { LocationSource::shared().reset(); }
    void TearDown() override {
        LocationSource::shared().reset();
        RunLoop::main().reset();
    }
    // Runs the main loop briefly so that callbacks the view posted get delivered.
    void settle() { RunLoop::main().runFor(0.05); }
    LocationSource& source = LocationSource::shared();
};

TEST_F(MapViewTest, KnownPositionArrivesFromTheRunLoopThenEachUpdate) {
    source.setPosition(39.915, 116.404);
    MapView view;
    Recorder rec;
    view.setDelegate(&rec);
    view.setShowsUserLocation(true);
    // Delegate calls are posted to the run loop, so nothing arrives until settle().
    EXPECT_TRUE(rec.updates.empty());  // never from inside the call
    settle();
    ASSERT_EQ(rec.updates.size(), 1u);
    EXPECT_TRUE(rec.updates[0].updatingLocation);
    EXPECT_EQ(rec.updates[0].location, (Coordinate{39.915, 116.404}));
    // Showing the user location asks for permission, and the source grants it by default.
    EXPECT_EQ(source.authorization(), LocationAuthorization::Authorized);  // asked and allowed

    source.setHeading(90);
    source.setPosition(31.23, 121.47);
    settle();
    ASSERT_EQ(rec.updates.size(), 3u);
    // The heading change reports with updatingLocation false and the position change after it
    // reports true, which gives updates 1 and 2.
    EXPECT_FALSE(rec.updates[1].updatingLocation);
    EXPECT_TRUE(rec.updates[2].updatingLocation);
    EXPECT_EQ(rec.updates[2].location, (Coordinate{31.23, 121.47}));

    // Once the location is hidden, later positions must produce no further callbacks.
    view.setShowsUserLocation(false);
    source.setPosition(1, 1);
    settle();
    EXPECT_EQ(rec.updates.size(), 3u);
}

TEST_F(MapViewTest, NoFixYetWaitsForTheFirstPosition) {
    MapView view;
    Recorder rec;
    view.setDelegate(&rec);
    view.setShowsUserLocation(true);
    settle();
    // With no position yet, showing the location reports nothing until the first fix.
    EXPECT_TRUE(rec.updates.empty());
    source.setPosition(23.13, 113.26);
    settle();
    ASSERT_EQ(rec.updates.size(), 1u);
    EXPECT_EQ(rec.updates[0].location, (Coordinate{23.13, 113.26}));
}

TEST_F(MapViewTest, RefusedPermissionFailsAndNeverLocates) {
    source.setAnswerWhenAsked(false);
    source.setPosition(39.915, 116.404);
    MapView view;
    Recorder rec;
    view.setDelegate(&rec);
    view.setShowsUserLocation(true);
    settle();
    // The refusal is reported once through the failure callback, and later positions stay silent.
    EXPECT_EQ(source.authorization(), LocationAuthorization::Denied);
    EXPECT_EQ(rec.failures.size(), 1u);
    source.setPosition(31.23, 121.47);
    settle();
    EXPECT_TRUE(rec.updates.empty());
}

// Work is posted while the view lives, but the view is destroyed before the loop runs; rec
// outlives it and must still hear nothing.
TEST_F(MapViewTest, ViewThatWentHearsNothingOfWorkAlreadyPosted) {
    source.setPosition(39.915, 116.404);
    Recorder rec;
    {
        MapView view;
        view.setDelegate(&rec);
        view.setShowsUserLocation(true);
        source.setPosition(31.23, 121.47);
    }
    settle();
    EXPECT_TRUE(rec.updates.empty());
}

TEST_F(MapViewTest, PositionAndPermissionComeFromTheSettings) {
    Settings::shared().set(LocationSource::kPositionSetting, "39.9,116.4");
    Settings::shared().set(LocationSource::kPermissionSetting, "denied");
    // reset() rereads both settings.
    source.reset();
    EXPECT_EQ(source.position(), (Coordinate{39.9, 116.4}));
    EXPECT_EQ(source.requestAuthorization(), LocationAuthorization::Denied);
    // An unparsable position means no position, and an empty permission falls back to granting.
    Settings::shared().set(LocationSource::kPositionSetting, "north");
    Settings::shared().set(LocationSource::kPermissionSetting, "");
    source.reset();
    EXPECT_FALSE(source.position());
    EXPECT_EQ(source.requestAuthorization(), LocationAuthorization::Authorized);
    // Cleared so the position setting does not reach later tests.
    Settings::shared().set(LocationSource::kPositionSetting, "");
}

}  // namespace
