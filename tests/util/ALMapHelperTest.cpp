// The location helper: one fix, reverse geocoding by the sample server, the province on success
// only, and a new request dropping the earlier one.
#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/services/LocationSource.h"
#include "platform/services/MapServices.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"
#include "util/ALMapHelper.h"

using plat::LocationSource;

namespace {

// Built on the query server fixture, whose `server` records each request by path and keeps those
// records for the whole case, so counts taken inside one case add up.
class ALMapHelperTest : public testing_support::QueryServerTest {
  protected:
    void SetUp() override {
        QueryServerTest::SetUp();
        plat::MapServices::sharedServices().setApiKey("0dd0faf3c85f6e6908f62f0c50e09bc2");
        // Clears any position or heading left in the shared source, so that nothing from an
        // earlier case is delivered when the helper starts listening.
        source.reset();
    }
    void TearDown() override {
        // Drop the helper's request so nothing of this case reaches the next.
        helper.getUserLocationCoordinate(nullptr);
        // The helper's map view keeps showing the user location while a request is waiting, so it
        // is switched off here by hand before the next case.
        helper.mapView()->setShowsUserLocation(false);
        source.reset();
        // Resetting the main run loop drops callbacks still queued by this case, which would
        // otherwise fire inside the next one.
        plat::RunLoop::main().reset();
        QueryServerTest::TearDown();
    }
    // Both are process-wide singletons kept across cases, which is why SetUp and TearDown reset
    // them.
    ALMapHelper& helper = ALMapHelper::sharedALMapHelper();
    LocationSource& source = LocationSource::shared();
};

TEST_F(ALMapHelperTest, AnswersWithTheProvinceOfOneFix) {
    source.setPosition(39.915, 116.404);
    std::vector<std::string> answers;
    helper.getUserLocationProvince([&](const std::string& p) { answers.push_back(p); });
    ASSERT_TRUE(testing_support::runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"北京市"});
    EXPECT_FALSE(helper.mapView()->showsUserLocation());  // one fix is enough
    // A later position after the answer must neither call back again nor start a second
    // reverse-geocode request, so only one /geo/regeo request is recorded.
    source.setPosition(31.23, 121.47);
    plat::RunLoop::main().runFor(0.3);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(server.requests("/geo/regeo").size(), 1u);
}

TEST_F(ALMapHelperTest, SecondLookupReplacesTheFirst) {
    source.setPosition(39.915, 116.404);
    std::vector<std::string> first, second;
    helper.getUserLocationProvince([&](const std::string& p) { first.push_back(p); });
    // The second request starts before the first is answered, and it replaces the first.
    source.setPosition(31.23, 121.47);
    helper.getUserLocationProvince([&](const std::string& p) { second.push_back(p); });
    ASSERT_TRUE(testing_support::runUntil([&] { return !second.empty(); }));
    // Extra run time lets any late answer to the first request arrive, so the check below really
    // shows that it was dropped.
    plat::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"上海市"});
}

TEST_F(ALMapHelperTest, HeadingBeforeTheFirstFixNeitherStopsNorAnswers) {
    std::vector<std::pair<double, double>> fixes;
    helper.getUserLocationCoordinate([&](double lat, double lon) { fixes.push_back({lat, lon}); });
    // A heading event is not a position: there is no callback, and the user location stays on
    // while the helper waits.
    source.setHeading(45);
    plat::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(fixes.empty());
    EXPECT_TRUE(helper.mapView()->showsUserLocation());
    source.setPosition(23.13, 113.26);
    ASSERT_TRUE(testing_support::runUntil([&] { return !fixes.empty(); }));
    EXPECT_EQ(fixes, (std::vector<std::pair<double, double>>{{23.13, 113.26}}));
}

TEST_F(ALMapHelperTest, NoAnswerWithoutPermissionOrWithoutAnAddress) {
    struct Case {
        bool allow;
        double lat, lon;
    } cases[] = {{false, 39.915, 116.404}, {true, 0, 0}};
    for (const auto& c : cases) {
        source.reset();
        source.setAnswerWhenAsked(c.allow);
        source.setPosition(c.lat, c.lon);
        // The request count is read before each case because the server's records add up across
        // the loop.
        const auto asked = server.requests("/geo/regeo").size();
        bool called = false;
        helper.getUserLocationProvince([&](const std::string&) { called = true; });
        if (c.allow) {
            // Waiting for the request first makes the 0.3 s run cover the server's reply, so a
            // missing callback means the reply was rejected, not that it was still on its way.
            ASSERT_TRUE(server.waitForRequests("/geo/regeo", asked + 1));
        }
        plat::RunLoop::main().runFor(0.3);
        EXPECT_FALSE(called) << c.allow;
        if (!c.allow) {
            EXPECT_EQ(server.requests("/geo/regeo").size(), asked);
        }
    }
}

}  // namespace
