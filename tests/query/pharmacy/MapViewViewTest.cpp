// The on-screen map: projection, the user's position with follow mode, annotation views from
// the delegate with reuse by identifier, single selection heard only on change, and the
// driver's location step that moves the device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/driver/LocationStep.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/services/LocationSource.h"
#include "platform/ui/MapViewView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"

namespace {

struct Place : plat::MapAnnotation {
    explicit Place(plat::Coordinate c) : where(c) {}
    plat::Coordinate coordinate() const override { return where; }
    plat::Coordinate where;
};

// Delegate that hands out views under the identifier "place", taking them from the map's reuse
// queue when it can and counting each reuse. It records selected and deselected annotations as raw
// pointers in order, and counts only the location updates flagged as updating.
struct Recorder : plat::MapViewViewDelegate {
    std::shared_ptr<plat::AnnotationView> viewForAnnotation(
        plat::MapViewView& map, const std::shared_ptr<plat::MapAnnotation>& a) override {
        auto v = map.dequeueReusableAnnotationViewWithIdentifier("place");
        if (v) {
            ++reused;
        } else {
            // A fresh view gets a 20×20 frame, so it has a size to centre on its pin.
            v = std::make_shared<plat::AnnotationView>(a, "place");
            v->setFrame(plat::Rect(0, 0, 20, 20));
        }
        return v;
    }
    void didSelectAnnotationView(plat::MapViewView&, plat::AnnotationView& v) override {
        selections.push_back(v.annotation().get());
    }
    void didDeselectAnnotationView(plat::MapViewView&, plat::AnnotationView& v) override {
        deselections.push_back(v.annotation().get());
    }
    void mapViewDidUpdateUserLocation(plat::MapViewView&, const plat::UserLocation&,
                                      bool updating) override {
        if (updating) ++fixes;
    }
    int reused = 0;
    int fixes = 0;
    std::vector<const plat::MapAnnotation*> selections, deselections;
};

class MapViewViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::RunLoop::main().bindToCurrentThread();
        plat::LocationSource::shared().reset();
        plat::LocationSource::shared().setAnswerWhenAsked(true);
        map = std::make_shared<plat::MapViewView>(plat::Rect(0, 0, 300, 400));
        map->setDelegate(&recorder);
        map->setRegion({{30, 120}, {0.04, 0}}, false);
    }
    void TearDown() override {
        map.reset();
        plat::LocationSource::shared().reset();
        plat::RunLoop::main().reset();
    }
    Recorder recorder;
    std::shared_ptr<plat::MapViewView> map;
};

// The centre maps to the middle point (150,200). Going 0.01 north is a quarter of the 0.04 span,
// so 100 points up to y 100. Going 0.01 east gives 100·cos 30° ≈ 86.6 points, because longitude is
// scaled by the cosine of latitude. The inverse projection must return the same coordinate.
TEST_F(MapViewViewTest, ProjectsAroundTheCentreWithNorthUpAndEqualMetresBothWays) {
    const plat::Point c = map->pointForCoordinate({30, 120});
    EXPECT_DOUBLE_EQ(c.x, 150);
    EXPECT_DOUBLE_EQ(c.y, 200);
    const plat::Point north = map->pointForCoordinate({30.01, 120});
    EXPECT_NEAR(north.y, 100, 1e-9);  // a quarter of the 0.04 span = a quarter of 400 points
    const plat::Point east = map->pointForCoordinate({30, 120.01});
    EXPECT_NEAR(east.x - 150, 100 * std::cos(30 * M_PI / 180), 1e-9);
    const plat::Coordinate back = map->coordinateForPoint(east);
    EXPECT_NEAR(back.longitude, 120.01, 1e-12);
    EXPECT_NEAR(back.latitude, 30, 1e-12);
}

// Pin a is 0.005 degree north of the centre, 50 points above y 200, so its view centres at y 150.
// Selecting a twice reports once. Selecting b deselects a, so the records are [a, b] and [a].
TEST_F(MapViewViewTest, ViewsAreReusedByIdentifierAndSelectionIsHeardOnlyOnChange) {
    auto a = std::make_shared<Place>(plat::Coordinate{30.005, 120});
    auto b = std::make_shared<Place>(plat::Coordinate{29.995, 120});
    map->addAnnotations({a, b});
    auto va = map->viewForAnnotation(a.get());
    ASSERT_TRUE(va);
    EXPECT_NEAR(va->center().y, 150, 1e-9);
    EXPECT_EQ(va->superview(), map.get());

    map->selectAnnotation(a, true);
    map->selectAnnotation(a, true);  // already selected: nothing
    map->selectAnnotation(b, true);
    EXPECT_EQ(recorder.selections, (std::vector<const plat::MapAnnotation*>{a.get(), b.get()}));
    EXPECT_EQ(recorder.deselections, std::vector<const plat::MapAnnotation*>{a.get()});
    EXPECT_FALSE(va->isSelected());
    EXPECT_TRUE(map->viewForAnnotation(b.get())->isSelected());

    // Removing all and adding new ones takes the views back from the queue.
    map->removeAnnotations(map->annotations());
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_TRUE(map->selectedAnnotations().empty());
    auto c = std::make_shared<Place>(plat::Coordinate{30, 120});
    map->addAnnotation(c);
    EXPECT_EQ(recorder.reused, 1);
    EXPECT_FALSE(map->viewForAnnotation(c.get())->isSelected());
    EXPECT_EQ(map->viewForAnnotation(c.get())->annotation(), c);
}

// Follow mode centres the map on the first fix. Moving the centre from code then ends follow, so
// the second fix leaves the centre where the test put it.
TEST_F(MapViewViewTest, FollowModeCentresOnFixesUntilTheAppPlacesTheMap) {
    map->setShowsUserLocation(true);
    map->setUserTrackingMode(plat::UserTrackingMode::Follow, true);
    plat::LocationSource::shared().setPosition(31, 121);
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.fixes == 1; }, 2));
    EXPECT_EQ(map->centerCoordinate(), (plat::Coordinate{31, 121}));
    map->setCenterCoordinate({31.5, 121.5}, true);
    EXPECT_EQ(map->userTrackingMode(), plat::UserTrackingMode::None);
    plat::LocationSource::shared().setPosition(32, 122);
    ASSERT_TRUE(testing_support::runUntil([&] { return recorder.fixes == 2; }, 2));
    EXPECT_EQ(map->centerCoordinate(), (plat::Coordinate{31.5, 121.5}));
}

// The location step sets the shared position. A missing longitude, a non-number, latitude 91 or
// longitude -181 each make runScript return 1 and leave the position unchanged.
TEST(LocationStepTest, MovesTheDeviceAndRefusesWhatIsNoPosition) {
    plat::RunLoop::main().reset();
    plat::RunLoop::main().bindToCurrentThread();
    plat::LocationSource::shared().reset();
    auto window = std::make_shared<plat::Window>();
    plat::ScriptDriver driver(*window);
    driver.registerStandardSteps();
    plat::registerLocationStep(driver);
    EXPECT_EQ(driver.runScript("location 22.5 114.25"), 0) << driver.lastError();
    EXPECT_EQ(plat::LocationSource::shared().position(), (plat::Coordinate{22.5, 114.25}));
    for (const char* bad :
         {"location 22.5", "location north 114", "location 91 0", "location 0 -181"}) {
        EXPECT_EQ(driver.runScript(bad), 1) << bad;
    }
    EXPECT_EQ(plat::LocationSource::shared().position(), (plat::Coordinate{22.5, 114.25}));
    plat::LocationSource::shared().reset();
}

}  // namespace
