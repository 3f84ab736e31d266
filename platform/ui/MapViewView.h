#pragma once
// The map on screen. It stands in for a phone's map view: a plain map-like background with a
// grid, the user's position as a blue dot, and one annotation view per annotation, placed at the
// annotation's coordinate by an equirectangular projection around the region's centre. Its
// location side (permission, position and heading updates) is plat::MapView; this view follows
// it and tells its own delegate.
//
// Annotation views come from the delegate (viewForAnnotation) or, when it gives none, a plain
// round marker. Views of removed annotations wait under their reuse identifier for
// dequeueReusableAnnotationViewWithIdentifier. Selection is single: the delegate hears
// didSelectAnnotationView only when the selection changes, whether a tap or the app selected.
// Main thread only; the delegate is not owned.
//
// The user moves it: a drag (starting on the map or on a pin) pans the ground with the finger
// and ends following the user; a wheel turn or pinch (View::zoom) zooms about the pointer, the
// place under it staying put, between kMinLatitudeDelta and kMaxLatitudeDelta. While it is to
// show the user's position and none is known (nor refused), it says in words how this desktop
// gets one, instead of a bare grid.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/MapView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

class MapViewView;

// What the map shows a view for: a coordinate with a title and a subtitle.
class MapAnnotation {
  public:
    virtual ~MapAnnotation() = default;
    virtual Coordinate coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// Something drawn over the map's area (routes, circles). The map only keeps the list.
class MapOverlay {
  public:
    virtual ~MapOverlay() = default;
};

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
};

enum class UserTrackingMode { None, Follow, FollowWithHeading };

// The view of one annotation; its centre (moved by centerOffset) sits on the coordinate. A tap on
// it (or on anything inside it) selects its annotation.
class AnnotationView : public View {
  public:
    AnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<MapAnnotation>& annotation() const { return annotation_; }
    virtual void setAnnotation(std::shared_ptr<MapAnnotation> annotation);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    bool isSelected() const { return selected_; }
    // The same as setSelected(selected, false).
    virtual void setSelected(bool selected);
    // The standard behaviour only keeps the flag; subclasses change their look, then call it.
    virtual void setSelected(bool selected, bool animated);

    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point offset) { centerOffset_ = offset; }

    // The map showing this view, or null.
    MapViewView* mapView() const { return mapView_; }

    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    friend class MapViewView;
    std::shared_ptr<MapAnnotation> annotation_;
    std::string reuseIdentifier_;
    bool selected_ = false;
    bool touching_ = false;
    bool dragging_ = false;  // the finger left the pin: the touch moves the map
    Point centerOffset_;
    MapViewView* mapView_ = nullptr;
};

class MapViewViewDelegate {
  public:
    virtual ~MapViewViewDelegate() = default;
    // updatingLocation: true for a new position, false for a heading change.
    virtual void mapViewDidUpdateUserLocation(MapViewView& /*mapView*/,
                                              const UserLocation& /*userLocation*/,
                                              bool /*updatingLocation*/) {}
    virtual void mapViewDidFailToLocateUser(MapViewView& /*mapView*/,
                                            const std::string& /*error*/) {}
    // Null: the map makes its plain marker.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(
        MapViewView& /*mapView*/, const std::shared_ptr<MapAnnotation>& /*annotation*/) {
        return nullptr;
    }
    virtual void didSelectAnnotationView(MapViewView& /*mapView*/, AnnotationView& /*view*/) {}
    virtual void didDeselectAnnotationView(MapViewView& /*mapView*/, AnnotationView& /*view*/) {}
};

class MapViewView : public View, private MapViewDelegate {
  public:
    // The span shown before anything sets one (about 2 km north to south).
    static constexpr double kDefaultLatitudeDelta = 0.02;
    // How far the user may zoom: about 100 m and about 200 km north to south.
    static constexpr double kMinLatitudeDelta = 0.001;
    static constexpr double kMaxLatitudeDelta = 2;
    // Said over the map while no position is known.
    static constexpr const char* kNoPositionText =
        "还不知道您的位置，无法查找附近药店。\n启动时加上 --position 纬度,经度\n"
        "例如 --position 39.9087,116.3975";

    MapViewView();
    explicit MapViewView(const Rect& frame);
    ~MapViewView() override;

    void setDelegate(MapViewViewDelegate* delegate) { delegate_ = delegate; }
    MapViewViewDelegate* delegate() const { return delegate_; }

    // ---- The user's position ---------------------------------------------------------------
    void setShowsUserLocation(bool shows);
    bool showsUserLocation() const { return location_.showsUserLocation(); }
    const UserLocation& userLocation() const { return location_.userLocation(); }
    // Follow: every new position becomes the centre, until the app sets a region or a centre.
    void setUserTrackingMode(UserTrackingMode mode, bool animated);
    void setUserTrackingMode(UserTrackingMode mode) { setUserTrackingMode(mode, false); }
    UserTrackingMode userTrackingMode() const { return trackingMode_; }

    // ---- Ornaments (flags only: this map draws neither) ------------------------------------
    bool showsCompass() const { return showsCompass_; }
    void setShowsCompass(bool shows) { showsCompass_ = shows; }
    bool showsScale() const { return showsScale_; }
    void setShowsScale(bool shows) { showsScale_ = shows; }

    // ---- Region ----------------------------------------------------------------------------
    CoordinateRegion region() const { return region_; }
    void setRegion(const CoordinateRegion& region, bool animated);
    Coordinate centerCoordinate() const { return region_.center; }
    void setCenterCoordinate(const Coordinate& center, bool animated);
    // Whether the last change of region asked for an animation (the change itself is at once).
    bool lastRegionChangeAnimated() const { return lastRegionAnimated_; }
    // How many times the region changed (tests tell fitting from centring by it).
    int regionChangeCount() const { return regionChanges_; }
    // Fits the region around the annotations' coordinates, with a margin.
    void showAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations,
                         bool animated);

    // Moves the ground by delta points (as a drag does) and ends following the user.
    void panBy(Point delta);
    // Zooms by factor (> 1 in) about location, in this view's points; false for a bad factor.
    bool zoom(double factor, Point location) override;
    // The words shown while no position is known (hidden otherwise).
    const std::shared_ptr<Label>& noPositionLabel() const { return noPositionLabel_; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

    // Between coordinates and this view's points.
    Point pointForCoordinate(const Coordinate& coordinate) const;
    Coordinate coordinateForPoint(Point point) const;

    // ---- Annotations -----------------------------------------------------------------------
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    // The view shown for an annotation of this map, or null.
    std::shared_ptr<AnnotationView> viewForAnnotation(const MapAnnotation* annotation) const;
    // A view left by a removed annotation, or null.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(
        const std::string& identifier);

    // Selects (and deselects the one before); nothing when it is already the selected one or
    // not on this map.
    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    std::vector<std::shared_ptr<MapAnnotation>> selectedAnnotations() const;

    // ---- Overlays --------------------------------------------------------------------------
    const std::vector<std::shared_ptr<MapOverlay>>& overlays() const { return overlays_; }
    void addOverlay(std::shared_ptr<MapOverlay> overlay);
    void removeOverlays(const std::vector<std::shared_ptr<MapOverlay>>& overlays);

    void layoutSubviews() override;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;

  private:
    // plat::MapViewDelegate (the location side)
    void mapViewDidUpdateUserLocation(MapView& mapView, const UserLocation& userLocation,
                                      bool updatingLocation) override;
    void mapViewDidFailToLocateUser(MapView& mapView, const std::string& error) override;

    void placeAnnotationViews();
    void updateNoPositionLabel();
    void applyRegion(const CoordinateRegion& region, bool animated);
    void followUser(bool animated);
    double longitudeScale() const;

    MapView location_;
    MapViewViewDelegate* delegate_ = nullptr;
    UserTrackingMode trackingMode_ = UserTrackingMode::None;
    bool showsCompass_ = true;
    bool showsScale_ = true;
    CoordinateRegion region_;
    bool lastRegionAnimated_ = false;
    int regionChanges_ = 0;
    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
    std::vector<std::shared_ptr<AnnotationView>> views_;  // in step with annotations_
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reusable_;
    std::shared_ptr<MapAnnotation> selected_;
    std::vector<std::shared_ptr<MapOverlay>> overlays_;
    std::shared_ptr<Label> noPositionLabel_;
};

}  // namespace plat
