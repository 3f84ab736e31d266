// The map moved by the user: a drag pans it (from the ground or from a pin), the wheel or a
// pinch zooms it about the pointer, the driver's drag and zoom steps do the same; without a
// position the map says how to give one, and `tarvio --position` gives one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/services/LocationSource.h"
#include "platform/ui/MapViewView.h"
#include "platform/ui/Window.h"
#include "query/ALDrugStoreViewController.h"
#include "tests/query/QueryTestSupport.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace {

// A pin held at a fixed coordinate: coordinate() returns the stored `where`, so a test can read
// the pin's place back from the same field.
struct Place : plat::MapAnnotation {
    explicit Place(plat::Coordinate c) : where(c) {}
    plat::Coordinate coordinate() const override { return where; }
    plat::Coordinate where;
};

// Within a millionth of a degree (about 10 cm).
void expectNear(const plat::Coordinate& a, const plat::Coordinate& b) {
    EXPECT_NEAR(a.latitude, b.latitude, 1e-6);
    EXPECT_NEAR(a.longitude, b.longitude, 1e-6);
}

// Puts a 320×568 window on screen with the map at window y 64, 400 points tall. Each test starts
// centred on 30,120 with a latitude span of 0.04, so one point of height is 0.0001 degree.
class MapMovesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears the main run loop and binds it to this thread, so work posted during a test runs
        // when the test spins the loop.
        plat::RunLoop::main().reset();
        plat::RunLoop::main().bindToCurrentThread();
        plat::LocationSource::shared().reset();
        // Position requests are answered with a grant unless a test changes it.
        plat::LocationSource::shared().setAnswerWhenAsked(true);
        window = std::make_shared<plat::Window>(plat::Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        map = std::make_shared<plat::MapViewView>(plat::Rect(0, 64, 320, 400));
        window->addSubview(map);
        map->setRegion({{30, 120}, {0.04, 0}}, false);
        // Lays the window out so the map has its frame before any test projects points through it.
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // Drops the views before the shared location source and run loop are reset.
        map.reset();
        window.reset();
        plat::LocationSource::shared().reset();
        plat::RunLoop::main().reset();
    }
    // Window point of a coordinate.
    plat::Point at(const plat::Coordinate& c) const {
        const plat::Point p = map->pointForCoordinate(c);
        return {p.x, p.y + 64};
    }
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<plat::MapViewView> map;
};

// The drag runs from window (100,164) to (180,264). In map points that is (100,100) to (180,200),
// a move of 80 right and 100 down, so the grabbed place must now lie under map (180,200). A user
// pan also drops follow mode.
TEST_F(MapMovesTest, ADragPansTheGroundWithTheFingerAndEndsFollowing) {
    map->setUserTrackingMode(plat::UserTrackingMode::Follow);
    const plat::Coordinate grabbed = map->coordinateForPoint({100, 100});
    window->drag({100, 164}, {180, 264});
    // The place under the finger went with it.
    expectNear(map->coordinateForPoint({180, 200}), grabbed);
    EXPECT_EQ(map->userTrackingMode(), plat::UserTrackingMode::None);
    EXPECT_NEAR(map->region().span.latitudeDelta, 0.04, 1e-12);  // panning keeps the zoom
}

// The two pins are 0.0001 degree apart, about one point in latitude, so they nearly overlap.
// Starting a drag on one must pan rather than select it. A later tap on the moved pin must select
// exactly one of the two.
TEST_F(MapMovesTest, ADragFromAPinPansAndATapStillSelectsIt) {
    auto near = std::make_shared<Place>(plat::Coordinate{30, 120});
    auto close = std::make_shared<Place>(plat::Coordinate{30.0001, 120.0001});
    map->addAnnotations({near, close});
    window->layoutIfNeeded();
    const plat::Point pin = at(close->where);
    window->drag(pin, {pin.x - 60, pin.y + 40});
    EXPECT_TRUE(map->selectedAnnotations().empty());
    const plat::Point moved = at(close->where);
    // The pin moved by the same (-60, +40) as the finger, to within a hundredth of a point.
    EXPECT_NEAR(moved.x, pin.x - 60, 0.01);
    EXPECT_NEAR(moved.y, pin.y + 40, 0.01);
    ASSERT_TRUE(window->tap(moved));
    ASSERT_EQ(map->selectedAnnotations().size(), 1u);
}

// The factor divides the span: 0.04/2 = 0.02, 0.04/0.5 = 0.08 and 0.04/1.25 = 0.032. The huge and
// tiny factors are clamped to the map's minimum and maximum latitude spans.
TEST_F(MapMovesTest, ZoomKeepsThePlaceUnderThePointerWithinLimits) {
    struct Case {
        double factor;
        double span;
    } cases[] = {{2, 0.02},
                 {0.5, 0.08},
                 {1.25, 0.032},
                 {1e6, plat::MapViewView::kMinLatitudeDelta},
                 {1e-6, plat::MapViewView::kMaxLatitudeDelta}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        // Each case starts again from the 0.04 span, so the expected spans do not build on one
        // another.
        map->setRegion({{30, 120}, {0.04, 0}}, false);
        const plat::Point pointer{60, 300};  // window point, off the centre
        // Window (60,300) is map (60,236) after the 64-point offset. This place must stay under
        // the pointer through the zoom.
        const plat::Coordinate under = map->coordinateForPoint({60, 236});
        ASSERT_TRUE(window->sendZoom(pointer, c.factor));
        EXPECT_NEAR(map->region().span.latitudeDelta, c.span, 1e-12);
        expectNear(map->coordinateForPoint({60, 236}), under);
    }
    // Window y 10 lies above the map's top at 64, so no view takes the zoom and sendZoom returns
    // false. A factor of 0 is refused as well.
    EXPECT_FALSE(window->sendZoom({60, 10}, 2));  // above the map: nothing zooms there
    EXPECT_FALSE(window->sendZoom({60, 300}, 0));
}

TEST_F(MapMovesTest, DriverStepsDragAndZoom) {
    plat::ScriptDriver driver(*window);
    driver.registerStandardSteps();
    const plat::Coordinate grabbed = map->coordinateForPoint({160, 200});
    // The drag moves window x 160 to 100 at window y 264, which is map y 200. The place at map
    // (160,200) therefore ends up at (100,200). The zoom by 2 is about that same point, so it
    // stays put while the span halves to 0.02.
    ASSERT_EQ(driver.runScript("drag 160 264 100 264\nzoom 100 264 2"), 0) << driver.lastError();
    expectNear(map->coordinateForPoint({100, 200}), grabbed);
    EXPECT_NEAR(map->region().span.latitudeDelta, 0.02, 1e-12);
    // Each bad script makes runScript return 1. The drag cases have three numbers, or start above
    // the map and end past the 320-point window. The zoom cases have a zero factor, or a point
    // above the map.
    for (const char* bad : {"drag 1 2 3", "drag 0 0 999 0", "zoom 100 264 0", "zoom 100 10 2"})
        EXPECT_EQ(driver.runScript(bad), 1) << bad;
}

// With the user's location shown but no fix, the map shows a label of more than 40 points. Its
// text names the `--position` option, and it is centred inside the map.
TEST_F(MapMovesTest, WithoutAPositionTheMapSaysHowToGiveOne) {
    map->setShowsUserLocation(true);
    window->layoutIfNeeded();
    const auto& label = map->noPositionLabel();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), plat::MapViewView::kNoPositionText);
    EXPECT_NE(label->text().find("--position"), std::string::npos);
    EXPECT_GT(label->height(), 40);
    EXPECT_TRUE(map->bounds().contains(label->frame().center()));

    // The first fix fills userLocation, and that hides the label.
    plat::LocationSource::shared().setPosition(30.01, 120.01);
    testing_support::runUntil([&] { return bool(map->userLocation().location); }, 2);
    EXPECT_TRUE(label->isHidden());

    // Refused: the app's own alert says so; no words on the map.
    map->setShowsUserLocation(false);
    plat::LocationSource::shared().reset();
    // With permission denied, a newly made map that shows the user's location keeps its label
    // hidden.
    plat::LocationSource::shared().setAuthorization(plat::LocationAuthorization::Denied);
    auto other = std::make_shared<plat::MapViewView>(plat::Rect(0, 0, 320, 400));
    other->setShowsUserLocation(true);
    EXPECT_TRUE(other->noPositionLabel()->isHidden());
}

// Builds on QueryTest for its window, nav, server, settle and find. Teardown drops the pharmacy
// screen and clears the shared location before the base teardown runs.
class PharmacyWithoutPositionTest : public querytest::QueryTest {
  protected:
    void TearDown() override {
        screen.reset();
        plat::LocationSource::shared().reset();
        QueryTest::TearDown();
    }
    std::shared_ptr<ALDrugStoreViewController> screen;
};

TEST_F(PharmacyWithoutPositionTest, TheTabSaysHowToGiveAPositionInsteadOfABareGrid) {
    plat::LocationSource::shared().reset();
    // Starts with no position at all, while permission requests are still granted.
    plat::LocationSource::shared().clearPosition();
    plat::LocationSource::shared().setAnswerWhenAsked(true);
    screen = std::make_shared<ALDrugStoreViewController>();
    nav = std::make_shared<JK_NavigationController>(screen);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    settle(0.3);
    EXPECT_TRUE(find(plat::MapViewView::kNoPositionText));
    // Without a position the tab sends no place search.
    EXPECT_TRUE(server.requests("/geo/around").empty());

    // The first position starts the search, and once results arrive the no-position text is gone.
    plat::LocationSource::shared().setPosition(22.543, 114.057);
    ASSERT_TRUE(
        testing_support::runUntil([&] { return !server.requests("/geo/around").empty(); }, 10));
    settle(0.3);
    EXPECT_FALSE(find(plat::MapViewView::kNoPositionText));
}

#ifdef TARVIO_BINARY
TEST(TarvioPosition, ThePositionOptionPlacesTheDesktopAndABadOneIsRefused) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("position");
    const std::string script = testing_support::writeScript(
        dir, "wait \"主页\"\ntap \"附近药店\"\nwait \"1\"\n", "tab.script");
    auto run = testing_support::runTarvio(
        TARVIO_BINARY, "--headless --position 31.2304,121.4737 --script '" + script + "'",
        {.dir = dir, .server = server.baseURL(), .env = "TARVIO_CAMERA_DEVICE=none"});
    ASSERT_EQ(run.code, 0) << run.output;
    const auto searches = server.requests("/geo/around");
    // Exactly one search is made, at the latitude given on the command line.
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_NEAR(std::stod(searches[0]["query"]["lat"].get<std::string>()), 31.2304, 1e-6);

    // "north" is not a number, "91,0" has a latitude past 90, and "31.2" lacks a longitude. Each
    // must exit with code 2 and print the usage message.
    for (const char* bad : {"north", "91,0", "31.2"}) {
        SCOPED_TRACE(bad);
        run =
            testing_support::runTarvio(TARVIO_BINARY, std::string("--headless --position ") + bad);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.output.find("--position wants LATITUDE,LONGITUDE"), std::string::npos)
            << run.output;
    }
}
#endif

}  // namespace
