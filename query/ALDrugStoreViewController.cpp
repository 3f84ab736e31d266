/*
 * Drives the nearby-pharmacy tab as delegate of the map, the place search and the paged strip at
 * once. The first position fix of an appearance, latched by _isLocationed, starts one search.
 * onPlaceSearchDone turns the answer into pins indexed from 0, and makeDetailView builds one page
 * per pin in index order, so pin index k and page k match. The map and search delegates are
 * attached in viewWillAppear and detached by clearMapView and clearSearch, both on disappearance
 * and in the destructor.
 */
#include "query/ALDrugStoreViewController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ZXHUDAlertUtils.h"
#include "net/ResponseDTO.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/AnalyticsReporter.h"
#include "query/ALDrugStoreMapAnnotationView.h"
#include "query/ALMapBottomView.h"
#include "query/ALPOIAnnotation.h"

namespace {

// The %s in the subtitle takes the app's bundle name.
constexpr const char* kLocateFailedTitle = "定位失败";
constexpr const char* kLocateFailedSubtitle = "请在【设置-隐私-定位服务-%s】中打开定位功能";
constexpr const char* kLocateFailedButton = "知道了";

}  // namespace

ALDrugStoreViewController::~ALDrugStoreViewController() {
    // The strip first: clearing it below must not call back into a screen that is going.
    if (_detailView) _detailView->setDelegate(nullptr);
    clearMapView();
    clearSearch();
}

// The content area runs from the bar's bottom to just above the 49-point tab bar: a 667-point view
// under a 64-point bar gives 667 − 64 − 49 = 554 points.
std::shared_ptr<plat::View> ALDrugStoreViewController::customContentView() {
    auto v = view();
    auto content = std::make_shared<plat::View>(
        plat::Rect(0, navHeight(), v->width(), v->height() - navHeight() - kTabBarHeight));
    content->setBackgroundColor(plat::Color::clear());
    return content;
}

void ALDrugStoreViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);

    // The map fills the content area, and the 80-point strip lies over its bottom instead of
    // shrinking it.
    _mapView = std::make_shared<plat::MapViewView>(contentView->bounds());
    _mapView->setShowsCompass(false);
    _mapView->setShowsScale(false);
    contentView->addSubview(_mapView);

    _mapSearch = std::make_unique<plat::PlaceSearch>(plat::MapView::apiKey(), this);

    const double w = contentView->width(), h = contentView->height();
    _detailView =
        std::make_shared<plat::ScrollView>(plat::Rect(0, h - kStripHeight, w, kStripHeight));
    _detailView->setBackgroundColor(plat::Color::clear());
    // Paging stops the strip at whole multiples of its width, one pharmacy per stop, which
    // scrollViewDidEndDecelerating relies on.
    _detailView->setPagingEnabled(true);
    _detailView->setShowsHorizontalScrollIndicator(false);
    _detailView->setDelegate(this);
    contentView->addSubview(_detailView);
}

void ALDrugStoreViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    // Cleared on each appearance, so coming back searches again around the new position.
    _isLocationed = false;
    // The delegate first, so the first fix (or a refusal) reaches this screen.
    _mapView->setDelegate(this);
    _mapSearch->setDelegate(this);
    _mapView->setShowsUserLocation(true);
    _mapView->setUserTrackingMode(plat::UserTrackingMode::Follow, true);
    plat::AnalyticsReporter::shared().event(kAppearEvent);
}

void ALDrugStoreViewController::viewWillDisappear(bool animated) {
    JK_BaseViewController::viewWillDisappear(animated);
    clearMapView();
    clearSearch();
}

// The null check covers a controller whose view never loaded, because the destructor calls this
// too.
void ALDrugStoreViewController::clearMapView() {
    if (!_mapView) return;
    _mapView->setShowsUserLocation(false);
    _mapView->setUserTrackingMode(plat::UserTrackingMode::None);
    clearResults();
    _mapView->removeOverlays(_mapView->overlays());
    _mapView->setDelegate(nullptr);
}

// The content size goes back to zero width and the offset to the start, so no old page can be
// scrolled to or selected.
void ALDrugStoreViewController::clearResults() {
    if (_mapView) _mapView->removeAnnotations(_mapView->annotations());
    if (!_detailView) return;
    _detailView->removeAllSubviews();
    _detailView->setContentSize(plat::Size{0, _detailView->height()});
    _detailView->setContentOffset(plat::Point{0, 0});
}

void ALDrugStoreViewController::clearSearch() {
    if (_mapSearch) _mapSearch->setDelegate(nullptr);
}

// searchType 3 is also the tag onPlaceSearchDone checks, so answers to other requests are ignored.
void ALDrugStoreViewController::searchPoiByCenterCoordinate(const plat::Coordinate& coordinate) {
    plat::PlaceAroundSearchRequest request;
    request.searchType = 3;
    request.location = coordinate;
    request.keywords = kKeyword;
    request.sortrule = 1;
    request.requireExtension = true;
    _mapSearch->PlaceAroundSearch(request);
}

// ---- Map view ------------------------------------------------------------------------------

void ALDrugStoreViewController::mapViewDidUpdateUserLocation(plat::MapViewView& /*mapView*/,
                                                             const plat::UserLocation& userLocation,
                                                             bool updatingLocation) {
    // Callbacks with updatingLocation false or no location return early, and so does every
    // callback after the first fix, so one appearance starts at most one search.
    if (_isLocationed || !updatingLocation || !userLocation.location) return;
    _isLocationed = true;
    searchPoiByCenterCoordinate(*userLocation.location);
}

void ALDrugStoreViewController::mapViewDidFailToLocateUser(plat::MapViewView& /*mapView*/,
                                                           const std::string& /*error*/) {
    // Before a fix, each failure shows the alert; once located, later failures are ignored.
    if (_isLocationed) return;
    const std::string name = plat::Bundle::main().infoValue("CFBundleName");
    ZXHUDAlertUtils::shareInstance().showZXColorAlert(
        kLocateFailedTitle, plat::strformat(kLocateFailedSubtitle, name.c_str()), std::nullopt,
        kLocateFailedButton, 1, 40, {});
}

std::shared_ptr<plat::AnnotationView> ALDrugStoreViewController::viewForAnnotation(
    plat::MapViewView& mapView, const std::shared_ptr<plat::MapAnnotation>& annotation) {
    // Any annotation other than a pharmacy pin gets nullptr. A reused view is rebound to the new
    // pin, and the number is set either way, so index 4 shows "5".
    auto pin = std::dynamic_pointer_cast<ALPOIAnnotation>(annotation);
    if (!pin) return nullptr;
    auto view = std::dynamic_pointer_cast<ALDrugStoreMapAnnotationView>(
        mapView.dequeueReusableAnnotationViewWithIdentifier(kPoiIdentifier));
    if (view) {
        view->setAnnotation(annotation);
    } else {
        view = std::make_shared<ALDrugStoreMapAnnotationView>(annotation, kPoiIdentifier);
    }
    view->indexLabel->setText(plat::strformat("%lld", static_cast<long long>(pin->index() + 1)));
    return view;
}

void ALDrugStoreViewController::didSelectAnnotationView(plat::MapViewView& /*mapView*/,
                                                        plat::AnnotationView& view) {
    // Scrolls the strip to x = index · width without animation (index 2 on a 355-point strip gives
    // 710) and centres the map on the pin.
    auto pin = std::dynamic_pointer_cast<ALPOIAnnotation>(view.annotation());
    if (!pin) return;
    plat::AnalyticsReporter::shared().event(kPinEvent);
    const double w = _detailView->width(), h = _detailView->height();
    _detailView->scrollRectToVisible(plat::Rect(w * static_cast<double>(pin->index()), 0, w, h),
                                     false);
    _mapView->setCenterCoordinate(pin->coordinate(), true);
}

// ---- Place search --------------------------------------------------------------------------

void ALDrugStoreViewController::onPlaceSearchDone(plat::PlaceSearch& /*search*/,
                                                  const plat::PlaceAroundSearchRequest& request,
                                                  const plat::PlaceSearchResponse& response) {
    if (request.searchType != 3) return;
    if (response.pois.empty()) {
        clearResults();
        // Places whose positions are unusable were found all the same: "nothing nearby" would
        // be untrue, and a bare map would leave the user guessing.
        ZXHUDAlertUtils::shareInstance().toggleMessage(
            std::string(response.unplaced > 0 ? kNonePlacedText : kNothingFoundText));
        return;
    }
    // Indexes run from 0 to n−1 in answer order; each is both the pin's number minus one and its
    // strip page.
    std::vector<std::shared_ptr<plat::MapAnnotation>> pins;
    std::int64_t index = 0;
    for (const auto& poi : response.pois) {
        auto pin = ALPOIAnnotation::initWithPOI(std::make_shared<plat::PointOfInterest>(poi));
        pin->setIndex(index++);
        pins.push_back(pin);
    }
    // Old pins go first, because makeDetailView reads the map's annotations and must see only this
    // answer's pins.
    _mapView->removeAnnotations(_mapView->annotations());
    _mapView->addAnnotations(pins);
    if (pins.size() == 1) {
        _mapView->setCenterCoordinate(pins.front()->coordinate(), false);
    } else {
        _mapView->showAnnotations(pins, true);
    }
    // The strip is built before the first pin is selected, so the selection has a page to scroll
    // to.
    makeDetailView();
    _mapView->selectAnnotation(pins.front(), true);
}

void ALDrugStoreViewController::searchRequestDidFail(plat::PlaceSearch& /*search*/,
                                                     const std::string& error) {
    // The error text goes only to the debug log; the user sees the shared network-failure toast.
    plat::log::debug(plat::strformat("%s: searchRequest = %s, errInfo= %s", __func__,
                                     "PlaceAroundSearchRequest", error.c_str()));
    clearResults();
    ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(ResponseDTO::kNetworkFailureText));
}

// ---- Strip ---------------------------------------------------------------------------------

void ALDrugStoreViewController::makeDetailView() {
    // Non-pharmacy annotations are filtered out and the rest are ordered by index, so page k at x
    // = k·w shows the pin whose index is k.
    _detailView->removeAllSubviews();
    std::vector<std::shared_ptr<ALPOIAnnotation>> pins;
    for (const auto& a : _mapView->annotations())
        if (auto pin = std::dynamic_pointer_cast<ALPOIAnnotation>(a)) pins.push_back(pin);
    std::stable_sort(pins.begin(), pins.end(),
                     [](const auto& a, const auto& b) { return a->index() < b->index(); });
    const double w = _detailView->width(), h = _detailView->height();
    for (std::size_t k = 0; k < pins.size(); ++k) {
        auto page =
            std::make_shared<ALMapBottomView>(plat::Rect(static_cast<double>(k) * w, 0, w, h));
        _detailView->addSubview(page);
        page->showDetail(pins[k]);
    }
    // One strip width per page: 5 pharmacies on a 355-point strip give 1775 points.
    _detailView->setContentSize(plat::Size{w * static_cast<double>(pins.size()), h});
}

void ALDrugStoreViewController::scrollViewDidEndDecelerating(plat::ScrollView& scrollView) {
    const double w = scrollView.width();
    // Guards the division below.
    if (w <= 0) return;
    // An offset of 710 on a 355-point strip gives page 2; an offset past the pages, as after
    // clearResults, selects nothing.
    const double page = std::floor(scrollView.contentOffset().x / w);
    const auto& pages = scrollView.subviews();
    if (page < 0 || page >= static_cast<double>(pages.size())) return;
    auto bottom = std::dynamic_pointer_cast<ALMapBottomView>(pages[static_cast<std::size_t>(page)]);
    if (bottom && bottom->annotation) _mapView->selectAnnotation(bottom->annotation, true);
}
