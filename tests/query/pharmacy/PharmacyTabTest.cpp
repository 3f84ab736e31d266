// The nearby-pharmacy tab on the sample server: the first fix starts one search, the answer
// becomes numbered pins and a paged strip in step with each other, a page calls its pharmacy,
// and a refused permission or an empty answer behave as the user should see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ZXHUDAlertUtils.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/LocationSource.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Toast.h"
#include "query/ALDrugStoreMapAnnotationView.h"
#include "query/ALDrugStoreViewController.h"
#include "query/ALMapBottomView.h"
#include "query/ALPOIAnnotation.h"
#include "tests/query/QueryTestSupport.h"
#include "tests/support/LoopbackSocket.h"

namespace {

constexpr double kLat = 22.543;
const std::string kNetworkText = "网络异常，请查看当前设备的网络状态";
constexpr double kLon = 114.057;

long count(const std::vector<std::string>& events, const std::string& name) {
    return std::count(events.begin(), events.end(), name);
}

class PharmacyTest : public querytest::QueryTest {
  protected:
    void SetUp() override {
        QueryTest::SetUp();
        if (HasFatalFailure()) return;
        auto& location = plat::LocationSource::shared();
        location.reset();
        location.setAnswerWhenAsked(true);
        plat::URLOpener::shared().clearOpenedURLs();
        plat::URLOpener::shared().registerHandler("telprompt", {});
        plat::DeviceInfo::setModelOverride("");
        ZXHUDAlertUtils::shareInstance().alert.reset();
        eventsBefore = plat::AnalyticsReporter::shared().events().size();
    }
    // The analytics events of this case.
    std::vector<std::string> events() const {
        auto all = plat::AnalyticsReporter::shared().events();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(eventsBefore, all.size())),
                all.end()};
    }
    void TearDown() override {
        plat::Settings::shared().set(plat::PlaceSearch::kBaseURLSetting, "");
        screen.reset();
        plat::LocationSource::shared().reset();
        QueryTest::TearDown();
    }

    // The tab's screen at the root of the stack, on screen.
    void open() {
        screen = std::make_shared<ALDrugStoreViewController>();
        nav = std::make_shared<JK_NavigationController>(screen);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
    }
    // Opens the screen at the position and waits for its pins and pages.
    void openAt(double lat, double lon) {
        plat::LocationSource::shared().setPosition(lat, lon);
        open();
        ASSERT_TRUE(testing_support::runUntil(
            [&] { return !screen->_detailView->subviews().empty(); }, 10));
        settle(0.1);
    }

    std::vector<std::shared_ptr<ALPOIAnnotation>> pins() const {
        std::vector<std::shared_ptr<ALPOIAnnotation>> out;
        for (const auto& a : screen->_mapView->annotations())
            if (auto p = std::dynamic_pointer_cast<ALPOIAnnotation>(a)) out.push_back(p);
        return out;
    }
    std::shared_ptr<ALDrugStoreMapAnnotationView> pinView(
        const std::shared_ptr<ALPOIAnnotation>& a) {
        return std::dynamic_pointer_cast<ALDrugStoreMapAnnotationView>(
            screen->_mapView->viewForAnnotation(a.get()));
    }
    std::shared_ptr<ALMapBottomView> page(std::size_t k) const {
        return std::dynamic_pointer_cast<ALMapBottomView>(screen->_detailView->subviews().at(k));
    }
    std::shared_ptr<ALPOIAnnotation> selected() const {
        auto s = screen->_mapView->selectedAnnotations();
        return s.empty() ? nullptr : std::dynamic_pointer_cast<ALPOIAnnotation>(s.front());
    }
    std::size_t hops(const ALDrugStoreMapAnnotationView& v) const {
        return v.backgroundImageView->layer().animations().size();
    }
    static bool same(const plat::Coordinate& a, const plat::Coordinate& b) {
        return std::abs(a.latitude - b.latitude) < 1e-9 &&
               std::abs(a.longitude - b.longitude) < 1e-9;
    }
    // A page whose pharmacy has a telephone number (and one without), from the last answer.
    std::shared_ptr<ALMapBottomView> pageWhere(bool withPhone) {
        for (std::size_t k = 0; k < screen->_detailView->subviews().size(); ++k)
            if (page(k)->annotation->poi()->tel.empty() != withPhone) return page(k);
        return nullptr;
    }
    // Shows a page in the strip (as paging there would) and taps its phone column.
    void tapPhoneOf(const std::shared_ptr<ALMapBottomView>& p) {
        screen->_detailView->setContentOffset({p->x(), 0});
        window->layoutIfNeeded();
        // The middle of the card's right quarter, where the column is when there is a number.
        const plat::Rect card = plat::visibleRectInWindow(*p->_mainView);
        window->tap({card.x() + card.width() * 0.875, card.center().y});
    }

    std::shared_ptr<ALDrugStoreViewController> screen;
    std::size_t eventsBefore = 0;
};

TEST_F(PharmacyTest, FirstFixSearchesOnceAndShowsNumberedPinsWithPagesInAnswerOrder) {
    openAt(kLat, kLon);
    EXPECT_EQ(screen->title(), "附近药店");
    auto request = server.lastRequest("/geo/around");
    ASSERT_TRUE(request);
    const auto& q = (*request)["query"];
    EXPECT_EQ(q["keyword"], "药店");
    EXPECT_EQ(q["searchType"], "3");
    EXPECT_EQ(q["sortrule"], "1");
    EXPECT_EQ(q["extensions"], "all");
    EXPECT_EQ(q["radius"], "3000");
    EXPECT_EQ(q["pageSize"], "20");
    EXPECT_EQ(q["page"], "1");
    EXPECT_NEAR(std::stod(q["lat"].get<std::string>()), kLat, 1e-6);
    EXPECT_NEAR(std::stod(q["lon"].get<std::string>()), kLon, 1e-6);

    // Later fixes of this appearance search nothing more.
    plat::LocationSource::shared().setPosition(kLat + 0.01, kLon);
    settle(0.5);
    EXPECT_EQ(server.requests("/geo/around").size(), 1u);

    auto all = pins();
    ASSERT_GT(all.size(), 1u);
    const double stripWidth = screen->_detailView->width();
    EXPECT_EQ(screen->_detailView->subviews().size(), all.size());
    EXPECT_EQ(screen->_detailView->contentSize().width,
              stripWidth * static_cast<double>(all.size()));
    for (std::size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(all[k]->index(), static_cast<std::int64_t>(k));
        EXPECT_EQ(pinView(all[k])->indexLabel->text(), std::to_string(k + 1));
        EXPECT_EQ(page(k)->annotation, all[k]);
        EXPECT_EQ(page(k)->frame().x(), stripWidth * static_cast<double>(k));
        EXPECT_EQ(page(k)->_nameLabel->text(), std::to_string(k + 1) + "." + all[k]->poi()->name);
        // Sorted by distance: the answer's order is the pins' order.
        if (k > 0) {
            EXPECT_LE(all[k - 1]->poi()->distance, all[k]->poi()->distance);
        }
    }
    // Pin 1 selected: its picture, its mark, one hop of 15 points; the strip on page 1.
    auto first = pinView(all[0]);
    EXPECT_EQ(selected(), all[0]);
    EXPECT_EQ(first->backgroundImageView->image(), plat::Image::named("ico_map_1"));
    EXPECT_FALSE(first->pointImageView->isHidden());
    ASSERT_EQ(hops(*first), 1u);
    const auto& hop = first->backgroundImageView->layer().animations().front().second;
    EXPECT_EQ(hop.keyPath, "position");
    EXPECT_EQ(hop.toValue.y, hop.fromValue.y - 15);
    EXPECT_EQ(hop.toValue.x, hop.fromValue.x);
    EXPECT_TRUE(hop.autoreverses);
    EXPECT_EQ(hop.timingFunction, "linear");
    EXPECT_EQ(hop.duration, 0.2);
    EXPECT_EQ(hop.repeatCount, 1);
    EXPECT_EQ(screen->_detailView->contentOffset().x, 0);
    // Fitted to all pins first, then centred on pin 1 (animated).
    EXPECT_TRUE(same(screen->_mapView->centerCoordinate(), all[0]->coordinate()));
    EXPECT_TRUE(screen->_mapView->lastRegionChangeAnimated());
    EXPECT_LT(screen->_mapView->region().span.latitudeDelta, 0.1);
    for (std::size_t k = 1; k < all.size(); ++k) {
        EXPECT_EQ(pinView(all[k])->backgroundImageView->image(), plat::Image::named("ico_map_2"));
        EXPECT_TRUE(pinView(all[k])->pointImageView->isHidden());
    }
    const auto seen = events();
    EXPECT_EQ(count(seen, "um_event_fjyd"), 1);
    EXPECT_EQ(count(seen, "um_event_chkyd"), 1);
}

TEST_F(PharmacyTest, AnAnswerWithNumbersOutOfRangeShowsOnlyThePharmaciesThatCanBePlaced) {
    // Found with a map service written apart from the app: a longitude of 1e308 made the whole
    // window undrawable, a distance of -1e308 read "-9223372036854775808米".
    const std::string body =
        R"({"retCode":0,"count":4,"pois":[)"
        R"({"name":"远方药房","address":"无","lat":22.544,"lon":1e308,"distance":100,"tel":""},)"
        R"({"name":"负距药房","address":"无","lat":22.544,"lon":114.058,"distance":-1e308,"tel":""},)"
        R"({"name":"康和大药房","address":"岚桥路18号","lat":22.5431,"lon":114.0571,)"
        R"("distance":152,"tel":"0755-1"},)"
        R"({"name":"北极药房","address":"无","lat":1e308,"lon":114.058,"distance":100,"tel":""}]})";
    testing_support::CannedAnswerServer canned(
        [&](int) { return testing_support::httpAnswer(body); });
    plat::Settings::shared().set(plat::PlaceSearch::kBaseURLSetting, canned.url());
    openAt(kLat, kLon);
    ASSERT_EQ(pins().size(), 1u);
    ASSERT_EQ(screen->_detailView->subviews().size(), 1u);
    EXPECT_EQ(page(0)->_nameLabel->text(), "1.康和大药房");
    EXPECT_EQ(page(0)->_locLabel->text(), "152米 | 岚桥路18号");
    EXPECT_FALSE(find("-9223372036854775808米 | 无"));
    for (const char* name : {"远方药房", "负距药房", "北极药房"}) EXPECT_FALSE(find(name)) << name;
    // The map stays on a place on earth, and the window is drawn whole.
    const auto region = screen->_mapView->region();
    EXPECT_TRUE(std::isfinite(region.center.latitude) && std::isfinite(region.center.longitude));
    EXPECT_TRUE(same(screen->_mapView->centerCoordinate(), {22.5431, 114.0571}));
    for (plat::View* v : {static_cast<plat::View*>(screen->_detailView.get()),
                          static_cast<plat::View*>(screen->_mapView.get())}) {
        const plat::Rect r = plat::visibleRectInWindow(*v);
        EXPECT_TRUE(std::isfinite(r.x()) && std::isfinite(r.y()) && r.width() > 0);
    }
}

// Pharmacies were found, but not one can be placed on the map: the screen says so, rather than
// leave a bare map, or claim that nothing was found nearby.
TEST_F(PharmacyTest, AnAnswerWhosePlacesAreAllOutOfRangeSaysSo) {
    const std::string body =
        R"({"retCode":0,"count":3,"pois":[)"
        R"({"name":"远方药房","address":"无","lat":22.544,"lon":1e308,"distance":100,"tel":""},)"
        R"({"name":"负距药房","address":"无","lat":22.544,"lon":114.058,"distance":-1e308,"tel":""},)"
        R"({"name":"北极药房","address":"无","lat":1e308,"lon":114.058,"distance":100,"tel":""}]})";
    testing_support::CannedAnswerServer canned(
        [&](int) { return testing_support::httpAnswer(body); });
    plat::Settings::shared().set(plat::PlaceSearch::kBaseURLSetting, canned.url());
    plat::LocationSource::shared().setPosition(kLat, kLon);
    open();
    EXPECT_TRUE(testing_support::runUntil(
        [&] { return shows(ALDrugStoreViewController::kNonePlacedText); }, 10))
        << texts();
    EXPECT_FALSE(find("附近没有找到药店"));
    EXPECT_TRUE(pins().empty());
    EXPECT_TRUE(screen->_detailView->subviews().empty());
    for (const char* name : {"远方药房", "负距药房", "北极药房"}) EXPECT_FALSE(find(name)) << name;
}

TEST_F(PharmacyTest, PagingTheStripSelectsThePagePinAndRestingOnTheSamePageChangesNothing) {
    openAt(kLat, kLon);
    auto all = pins();
    ASSERT_GE(all.size(), 3u);
    auto strip = screen->_detailView;
    const auto centre = plat::visibleRectInWindow(*strip).center();

    // Resting on the page already shown: no event, no new hop.
    strip->setContentOffset({0, 0});
    screen->scrollViewDidEndDecelerating(*strip);
    EXPECT_EQ(count(events(), "um_event_chkyd"), 1);
    EXPECT_EQ(hops(*pinView(all[0])), 1u);

    // Two swipes to the left: page 3.
    for (int i = 0; i < 2; ++i) {
        window->drag(centre, {centre.x - 150, centre.y});
        settle(plat::ScrollView::kSettleSeconds + 0.3);
    }
    EXPECT_EQ(strip->contentOffset().x, strip->width() * 2);
    EXPECT_EQ(selected(), all[2]);
    EXPECT_TRUE(same(screen->_mapView->centerCoordinate(), all[2]->coordinate()));
    EXPECT_EQ(pinView(all[2])->backgroundImageView->image(), plat::Image::named("ico_map_1"));
    EXPECT_EQ(hops(*pinView(all[2])), 1u);
    // Page 2 was selected on the way and returned to the normal look without a hop of its own.
    EXPECT_EQ(pinView(all[1])->backgroundImageView->image(), plat::Image::named("ico_map_2"));
    EXPECT_TRUE(pinView(all[1])->pointImageView->isHidden());
    EXPECT_EQ(pinView(all[0])->backgroundImageView->image(), plat::Image::named("ico_map_2"));
    EXPECT_EQ(hops(*pinView(all[0])), 1u);
    EXPECT_EQ(count(events(), "um_event_chkyd"), 3);
}

TEST_F(PharmacyTest, TappingAPinTurnsTheStripToItsPageAtOnce) {
    openAt(kLat, kLon);
    auto all = pins();
    // A pin that a finger reaches: front-most at its picture's centre, above the strip.
    std::shared_ptr<ALPOIAnnotation> target;
    plat::Point where;
    const double stripTop = plat::visibleRectInWindow(*screen->_detailView).y();
    for (std::size_t k = all.size(); k-- > 1;) {
        auto v = pinView(all[k]);
        const plat::Rect r = plat::visibleRectInWindow(*v->backgroundImageView);
        if (r.size.width <= 0 || r.center().y >= stripTop) continue;
        plat::View* hit = window->hitTest(r.center());
        if (hit && hit->isDescendantOfView(v.get())) {
            target = all[k];
            where = r.center();
            break;
        }
    }
    ASSERT_TRUE(target) << "no pin is reachable by a tap";
    ASSERT_TRUE(window->tap(where));
    settle(0.1);
    EXPECT_EQ(selected(), target);
    EXPECT_EQ(screen->_detailView->contentOffset().x,
              screen->_detailView->width() * static_cast<double>(target->index()));
    EXPECT_TRUE(same(screen->_mapView->centerCoordinate(), target->coordinate()));
    EXPECT_EQ(count(events(), "um_event_chkyd"), 2);
}

TEST_F(PharmacyTest, PhoneColumnCallsTheFirstNumberAndTellsWhenTheCallCannotStart) {
    openAt(kLat, kLon);
    auto withPhone = pageWhere(true);
    ASSERT_TRUE(withPhone);
    const std::string tel = withPhone->annotation->poi()->tel;
    const std::string first = tel.substr(0, tel.find(';'));
    EXPECT_EQ(withPhone->_telLabel->text(), first);
    EXPECT_FALSE(withPhone->_telView->isHidden());
    EXPECT_DOUBLE_EQ(withPhone->_telView->width(), withPhone->_mainView->width() * 0.25);
    const auto& poi = *withPhone->annotation->poi();
    EXPECT_EQ(withPhone->_locLabel->text(), std::to_string(poi.distance) + "米 | " + poi.address);

    // No program answers "telprompt:" here (a desktop): the call is asked for, and the toast
    // says this device cannot call, not that the call failed.
    tapPhoneOf(withPhone);
    EXPECT_EQ(plat::URLOpener::shared().openedURLs(),
              std::vector<std::string>{"telprompt:" + first});
    EXPECT_TRUE(find("当前设备不支持打电话功能"));
    EXPECT_FALSE(find("打电话未能成功"));
    settle(ZXHUDAlertUtils::kToastSeconds + 0.5);

    // A dialler that does not take the number: the call failed.
    plat::URLOpener::shared().registerHandler("telprompt",
                                              [](const std::string&) { return false; });
    tapPhoneOf(withPhone);
    EXPECT_EQ(plat::URLOpener::shared().openedURLs().size(), 2u);
    EXPECT_TRUE(find("打电话未能成功"));
    settle(ZXHUDAlertUtils::kToastSeconds + 0.5);

    // With a dialler that takes it the call goes through silently.
    plat::URLOpener::shared().registerHandler("telprompt", [](const std::string&) { return true; });
    tapPhoneOf(withPhone);
    EXPECT_EQ(plat::URLOpener::shared().openedURLs().size(), 3u);
    EXPECT_FALSE(find("打电话未能成功"));
    EXPECT_FALSE(find("当前设备不支持打电话功能"));

    // A device that is not a phone: the event, the toast, no URL.
    plat::DeviceInfo::setModelOverride("iPod touch");
    tapPhoneOf(withPhone);
    EXPECT_EQ(plat::URLOpener::shared().openedURLs().size(), 3u);
    EXPECT_TRUE(find("当前设备不支持打电话功能"));
    EXPECT_EQ(count(events(), "um_event_bdyddh"), 4);
    // Calling is not selecting: the pin event stays the one of the first selection.
    EXPECT_EQ(count(events(), "um_event_chkyd"), 1);
}

TEST_F(PharmacyTest, PageWithoutPhoneHasNoColumnAndTheTextTakesTheWholeCard) {
    openAt(kLat, kLon);
    auto noPhone = pageWhere(false);
    ASSERT_TRUE(noPhone) << "the sample answer holds a pharmacy without a number";
    window->layoutIfNeeded();
    EXPECT_TRUE(noPhone->_telView->isHidden());
    EXPECT_DOUBLE_EQ(noPhone->_nameLabel->width(), noPhone->_mainView->width() - 18);
    tapPhoneOf(noPhone);
    EXPECT_TRUE(plat::URLOpener::shared().openedURLs().empty());
    EXPECT_EQ(count(events(), "um_event_bdyddh"), 0);
}

TEST_F(PharmacyTest, ShowDetailTakesTheFirstUsableNumber) {
    struct Case {
        std::string tel;
        std::string shown;
        bool phone;
    } cases[] = {{"0755-61234567;13912345678", "0755-61234567", true},
                 {"0755-61234567", "0755-61234567", true},
                 {"", "", false},
                 // Empty or blank parts are skipped; a text without any number has no column.
                 {";13900000000", "13900000000", true},
                 {" ", "", false},
                 {" ; ;", "", false},
                 {" 0755-1 ;139", "0755-1", true},
                 {"暂无;\t13900000000 ", "13900000000", true}};
    for (const auto& c : cases) {
        auto poi = std::make_shared<plat::PointOfInterest>();
        poi->name = "康宁大药房";
        poi->address = "深南大道100号";
        poi->distance = 350;
        poi->tel = c.tel;
        auto pin = ALPOIAnnotation::initWithPOI(poi);
        auto view = std::make_shared<ALMapBottomView>(plat::Rect(0, 0, 320, 80));
        view->showDetail(pin);
        view->layoutIfNeeded();
        EXPECT_EQ(view->_nameLabel->text(), "1.康宁大药房");
        EXPECT_EQ(view->_locLabel->text(), "350米 | 深南大道100号");
        EXPECT_EQ(view->_isHavePhone, c.phone) << c.tel;
        if (c.phone) {
            EXPECT_EQ(view->_telLabel->text(), c.shown);
            // The call goes to the number shown.
            plat::URLOpener::shared().clearOpenedURLs();
            view->callPhone();
            EXPECT_EQ(plat::URLOpener::shared().openedURLs(),
                      std::vector<std::string>{"telprompt:" + c.shown});
        }
        EXPECT_EQ(view->_telView->isHidden(), !c.phone) << c.tel;
    }
}

TEST_F(PharmacyTest, APhoneNumberIsShownWholeOnOneLine) {
    for (const char* tel : {"020-93827739", "0755-61234567", "13912345678", "0571-88886666转123"}) {
        SCOPED_TRACE(tel);
        auto poi = std::make_shared<plat::PointOfInterest>();
        poi->name = "康宁大药房";
        poi->address = "深南大道100号";
        poi->tel = tel;
        auto view = std::make_shared<ALMapBottomView>(plat::Rect(0, 0, 320, 80));
        view->showDetail(ALPOIAnnotation::initWithPOI(poi));
        view->layoutIfNeeded();
        const plat::Label& label = *view->_telLabel;
        EXPECT_EQ(label.text(), tel);
        EXPECT_EQ(label.numberOfLines(), 1);
        const plat::Font font = label.effectiveFont();
        EXPECT_LE(plat::TextMeasurer::singleLineSize(tel, font).width, label.width());
        EXPECT_GE(font.pointSize, 12 * ALMapBottomView::kTelMinimumScale);
    }
}

TEST_F(PharmacyTest, OnePharmacyCentresWithoutFittingAndAnEmptyAnswerClearsItAndSaysSo) {
    open();
    settle(0.1);
    plat::PlaceAroundSearchRequest request;
    request.searchType = 3;
    plat::PlaceSearchResponse one;
    plat::PointOfInterest poi;
    poi.name = "一心堂";
    poi.location = {22.55, 114.06};
    poi.tel = "0755-1";
    one.pois.push_back(poi);
    const int before = screen->_mapView->regionChangeCount();
    screen->onPlaceSearchDone(*screen->_mapSearch, request, one);
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(pinView(pins()[0])->indexLabel->text(), "1");
    EXPECT_EQ(screen->_detailView->subviews().size(), 1u);
    // Centred on the pin without animation; the selection centres it again (animated), no fit.
    EXPECT_EQ(screen->_mapView->regionChangeCount(), before + 2);
    EXPECT_DOUBLE_EQ(screen->_mapView->region().span.latitudeDelta,
                     plat::MapViewView::kDefaultLatitudeDelta);
    EXPECT_TRUE(same(screen->_mapView->centerCoordinate(), poi.location));

    // An answer to another kind of search is not this screen's.
    request.searchType = 2;
    plat::PlaceSearchResponse two = one;
    two.pois.push_back(poi);
    screen->onPlaceSearchDone(*screen->_mapSearch, request, two);
    EXPECT_EQ(pins().size(), 1u);
    EXPECT_FALSE(find("附近没有找到药店"));

    // Nothing found: the earlier pin and its page go, and the user is told.
    request.searchType = 3;
    plat::PlaceSearchResponse none;
    screen->onPlaceSearchDone(*screen->_mapSearch, request, none);
    EXPECT_TRUE(pins().empty());
    EXPECT_TRUE(screen->_detailView->subviews().empty());
    EXPECT_EQ(screen->_detailView->contentSize().width, 0);
    EXPECT_TRUE(shows("附近没有找到药店"));
}

TEST_F(PharmacyTest, RefusedPermissionShowsTheAlertNamingTheApplication) {
    plat::LocationSource::shared().setAnswerWhenAsked(false);
    plat::LocationSource::shared().setPosition(kLat, kLon);
    open();
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return ZXHUDAlertUtils::shareInstance().alert != nullptr; }, 5));
    auto alert = ZXHUDAlertUtils::shareInstance().alert;
    EXPECT_EQ(alert->titleLabel()->text(), "定位失败");
    EXPECT_EQ(alert->subTitleLabel()->text(), "请在【设置-隐私-定位服务-Tarvio】中打开定位功能");
    EXPECT_TRUE(find("知道了"));
    settle(0.3);
    EXPECT_TRUE(server.requests("/geo/around").empty());
    EXPECT_TRUE(pins().empty());
}

TEST_F(PharmacyTest, LeavingClearsThePinsAndComingBackSearchesFromTheNewFix) {
    openAt(kLat, kLon);
    const auto pagesBefore = screen->_detailView->subviews().size();
    nav->pushViewController(std::make_shared<JK_BaseViewController>(), false);
    settle(0.1);
    EXPECT_TRUE(screen->_mapView->annotations().empty());
    EXPECT_FALSE(screen->_mapView->showsUserLocation());
    EXPECT_EQ(screen->_mapView->delegate(), nullptr);
    // The strip goes with the pins: no page of the old position can be swiped or called.
    EXPECT_GT(pagesBefore, 0u);
    EXPECT_TRUE(screen->_detailView->subviews().empty());
    EXPECT_EQ(screen->_detailView->contentSize().width, 0);
    EXPECT_EQ(screen->_detailView->contentOffset().x, 0);
    // Fixes while away start nothing.
    plat::LocationSource::shared().setPosition(kLat + 0.2, kLon + 0.2);
    settle(0.3);
    EXPECT_EQ(server.requests("/geo/around").size(), 1u);

    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(server.waitForRequests("/geo/around", 2));
    ASSERT_TRUE(testing_support::runUntil([&] { return !pins().empty(); }, 10));
    auto q = server.lastRequest("/geo/around").value()["query"];
    EXPECT_NEAR(std::stod(q["lat"].get<std::string>()), kLat + 0.2, 1e-6);
    EXPECT_EQ(count(events(), "um_event_fjyd"), 2);
    // Pin views came back from the reuse queue, renumbered.
    EXPECT_EQ(pinView(pins()[0])->indexLabel->text(), "1");
}

}  // namespace

namespace {

TEST_F(PharmacyTest, FailedSearchSaysSoAndTheNextAppearanceSearchesAgain) {
    // Nothing listens on the place search's address: the transport fails.
    plat::Settings::shared().set(plat::PlaceSearch::kBaseURLSetting, "http://127.0.0.1:1");
    plat::LocationSource::shared().setPosition(kLat, kLon);
    open();
    EXPECT_TRUE(testing_support::runUntil([&] { return shows(kNetworkText); }, 10));
    EXPECT_TRUE(pins().empty());
    EXPECT_TRUE(screen->_detailView->subviews().empty());
    EXPECT_FALSE(ZXHUDAlertUtils::shareInstance().alert);  // a toast, not an alert to dismiss

    plat::Settings::shared().set(plat::PlaceSearch::kBaseURLSetting, "");
    nav->pushViewController(std::make_shared<JK_BaseViewController>(), false);
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(server.waitForRequests("/geo/around", 1));
    EXPECT_TRUE(testing_support::runUntil([&] { return !pins().empty(); }, 10));
}

TEST_F(PharmacyTest, EmptyOrFailedAnswerClearsTheEarlierPinsAndPagesAndSaysWhy) {
    struct Case {
        const char* name;
        std::string base;  // where the place search goes
        std::string message;
    } cases[] = {
        {"nothing found", server.baseURL() + "/sample/empty", "附近没有找到药店"},
        {"refused", server.baseURL() + "/sample/refuse", kNetworkText},
        {"HTTP 500", server.baseURL() + "/sample/status/500", kNetworkText},
        {"down", "http://127.0.0.1:1", kNetworkText},
    };
    openAt(kLat, kLon);
    auto& settings = plat::Settings::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pharmacies of an earlier position are on the map and in the strip.
        // Waits for this search's own pins (each answer makes new ones): the pins already there
        // must not pass for them, or its answer could land after the failure below.
        settings.set(plat::PlaceSearch::kBaseURLSetting, "");
        const auto earlier = pins();
        screen->searchPoiByCenterCoordinate({kLat, kLon});
        ASSERT_TRUE(testing_support::runUntil(
            [&] {
                return !pins().empty() && pins() != earlier &&
                       !screen->_detailView->subviews().empty();
            },
            10));
        plat::ToastPresenter::shared().hideAll();  // the next case's message is its own

        settings.set(plat::PlaceSearch::kBaseURLSetting, c.base);
        screen->searchPoiByCenterCoordinate({kLat + 0.1, kLon});
        EXPECT_TRUE(testing_support::runUntil([&] { return shows(c.message); }, 10));
        EXPECT_TRUE(pins().empty());
        EXPECT_TRUE(screen->_detailView->subviews().empty());
        EXPECT_EQ(screen->_detailView->contentSize().width, 0);
        plat::ToastPresenter::shared().hideAll();  // the next case's message is its own
    }
    settings.set(plat::PlaceSearch::kBaseURLSetting, "");
}

}  // namespace
