#pragma once
// The nearby-pharmacy tab: the user's position on a map; the first position fix of each
// appearance starts one search for pharmacies around it, shown as numbered pins and a paged strip
// of pharmacy pages under the map. Pin and strip stay in step: selecting a pin turns the strip to
// its page, and a strip coming to rest selects its page's pin. Pins and strip pages go together:
// leaving the tab, a search that finds nothing and a failed search clear both, and the last two
// are said in a toast, so the strip never offers pharmacies of an earlier position.
#include <memory>

#include "app/JK_BaseViewController.h"
#include "platform/services/PlaceSearch.h"
#include "platform/ui/MapViewView.h"
#include "platform/ui/ScrollView.h"

class ALDrugStoreViewController : public JK_BaseViewController,
                                  public plat::MapViewViewDelegate,
                                  public plat::PlaceSearchDelegate,
                                  public plat::ScrollViewDelegate {
  public:
    static constexpr const char* kTitle = "附近药店";
    static constexpr const char* kKeyword = "药店";
    static constexpr const char* kAppearEvent = "um_event_fjyd";
    static constexpr const char* kPinEvent = "um_event_chkyd";
    static constexpr const char* kPoiIdentifier = "poiIdentifier";
    static constexpr const char* kNothingFoundText = "附近没有找到药店";
    // The search found pharmacies, but none with a position the map can show.
    static constexpr const char* kNonePlacedText = "找到的药店位置信息有误，无法在地图上显示";
    static constexpr double kTabBarHeight = 49;
    static constexpr double kStripHeight = 80;

    ~ALDrugStoreViewController() override;

    std::shared_ptr<plat::View> customContentView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void clearMapView();
    void clearSearch();
    void searchPoiByCenterCoordinate(const plat::Coordinate& coordinate);
    void makeDetailView();
    // Removes every pin and every strip page.
    void clearResults();

    // ---- Map view --------------------------------------------------------------------------
    void mapViewDidUpdateUserLocation(plat::MapViewView& mapView,
                                      const plat::UserLocation& userLocation,
                                      bool updatingLocation) override;
    void mapViewDidFailToLocateUser(plat::MapViewView& mapView, const std::string& error) override;
    std::shared_ptr<plat::AnnotationView> viewForAnnotation(
        plat::MapViewView& mapView,
        const std::shared_ptr<plat::MapAnnotation>& annotation) override;
    void didSelectAnnotationView(plat::MapViewView& mapView, plat::AnnotationView& view) override;

    // ---- Place search ----------------------------------------------------------------------
    void onPlaceSearchDone(plat::PlaceSearch& search, const plat::PlaceAroundSearchRequest& request,
                           const plat::PlaceSearchResponse& response) override;
    void searchRequestDidFail(plat::PlaceSearch& search, const std::string& error) override;

    // ---- Strip -----------------------------------------------------------------------------
    void scrollViewDidEndDecelerating(plat::ScrollView& scrollView) override;

    std::shared_ptr<plat::MapViewView> _mapView;
    std::unique_ptr<plat::PlaceSearch> _mapSearch;
    std::shared_ptr<plat::ScrollView> _detailView;
    bool _isLocationed = false;
};
