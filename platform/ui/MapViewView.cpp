/*
 * Implements the map view and its annotation pins. The region (centre plus latitude span) is the
 * state everything derives from. pointForCoordinate and coordinateForPoint convert between degrees
 * and view points at equal metres per point across and down; placeAnnotationViews recentres each
 * pin from them, and drawContent paints a street grid fixed to coordinates. Panning, zooming,
 * fitting annotations and following the user all end in applyRegion, which stores the region,
 * counts the change and repositions the pins. Annotations and their views sit in two parallel
 * vectors that share an index. A tap on a pin selects it through the map, while a drag past the
 * slop is handed to the map as a pan.
 */
#include "platform/ui/MapViewView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Layer.h"

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMarkerSize = 16;
// The fitted region leaves this share of room around the outermost annotations.
constexpr double kFitMargin = 1.3;
// The smallest latitude span showAnnotations will fit, so a single annotation with zero extent
// still gets a usable region.
constexpr double kMinimumDelta = 0.002;
// Movement of a finger on a pin before it drags the map instead of selecting the pin.
constexpr double kDragSlop = 10;

}  // namespace

// ---- AnnotationView ------------------------------------------------------------------------

AnnotationView::AnnotationView(std::shared_ptr<MapAnnotation> annotation,
                               std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

void AnnotationView::setAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    annotation_ = std::move(annotation);
}

void AnnotationView::setSelected(bool selected) {
    setSelected(selected, false);
}

void AnnotationView::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
}

void AnnotationView::touchesBegan(const Touch& /*touch*/) {
    // Each touch starts as a possible tap; dragging_ left over from an earlier touch is reset.
    touching_ = true;
    dragging_ = false;
}

void AnnotationView::touchesMoved(const Touch& touch) {
    // A drag that starts on a pin moves the map, so pins lying on each other can be reached.
    const Point start = touch.startWindowLocation, now = touch.windowLocation;
    if (dragging_) {
        // Once dragging, each move is forwarded, so the map pans by the step since the previous
        // move.
        if (mapView_) mapView_->touchesMoved(touch);
        return;
    }
    // Example: a finger 6 points from where it started still counts as a tap; at 11 points the
    // touch becomes a drag.
    if (!touching_ || std::hypot(now.x - start.x, now.y - start.y) <= kDragSlop) return;
    // Past the slop: no longer a tap; the map catches up with the whole way so far.
    touching_ = false;
    dragging_ = true;
    if (mapView_) mapView_->panBy({now.x - start.x, now.y - start.y});
}

void AnnotationView::touchesEnded(const Touch& /*touch*/) {
    // A drag (touching_ is cleared when it crosses the slop) or a cancelled touch never selects.
    if (!touching_) return;
    touching_ = false;
    // If the annotation is already selected, selectAnnotation does nothing.
    if (mapView_ && annotation_) mapView_->selectAnnotation(annotation_, true);
}

void AnnotationView::touchesCancelled(const Touch& /*touch*/) {
    touching_ = false;
}

// ---- MapViewView ---------------------------------------------------------------------------

MapViewView::MapViewView() : MapViewView(Rect()) {}

MapViewView::MapViewView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::rgb(236, 232, 222));
    setClipsToBounds(true);
    // The projection uses only the latitude span, so that is the value given a default.
    region_.span.latitudeDelta = kDefaultLatitudeDelta;
    // The map is the location source's delegate; the destructor clears this.
    location_.setDelegate(this);
    noPositionLabel_ = std::make_shared<Label>();
    noPositionLabel_->setText(kNoPositionText);
    noPositionLabel_->setNumberOfLines(0);
    noPositionLabel_->setTextAlignment(TextAlignment::Center);
    noPositionLabel_->setFont(Font::systemFont(14));
    noPositionLabel_->setTextColor(Color::rgb(60, 60, 60));
    noPositionLabel_->setBackgroundColor(Color::white(0.9));
    noPositionLabel_->layer().setCornerRadius(6);
    noPositionLabel_->setClipsToBounds(true);
    // Hidden until updateNoPositionLabel finds a user location that is wanted but unknown.
    noPositionLabel_->setHidden(true);
    addSubview(noPositionLabel_);
}

MapViewView::~MapViewView() {
    // Also clears each pin's back pointer, so a pin that outlives the map no longer forwards
    // touches or selection to it.
    location_.setDelegate(nullptr);
    location_.setShowsUserLocation(false);
    for (auto& view : views_) view->mapView_ = nullptr;
}

void MapViewView::setShowsUserLocation(bool shows) {
    location_.setShowsUserLocation(shows);
    updateNoPositionLabel();
    setNeedsDisplay();
}

void MapViewView::updateNoPositionLabel() {
    auto& source = LocationSource::shared();
    // Shown only while the user location is wanted, neither this view nor the shared source has a
    // position, and access is not denied.
    const bool unknown = showsUserLocation() && !userLocation().location && !source.position() &&
                         source.authorization() != LocationAuthorization::Denied;
    noPositionLabel_->setHidden(!unknown);
    if (!unknown) return;
    // Example: a 320-point map gives a 280-point label at x 20, with text measured 20 points
    // narrower. The frame is 20 points taller than the text, and the 10-point lift offsets those
    // extra points, so the label ends up exactly centred vertically.
    const double width = std::max(0.0, this->width() - 40);
    const Size fits = noPositionLabel_->sizeThatFits({width - 20, 0});
    noPositionLabel_->setFrame(
        Rect(20, std::max(0.0, (height() - fits.height) / 2 - 10), width, fits.height + 20));
    // In front of the pins.
    if (subviews().back() != noPositionLabel_) {
        // Re-adding the label puts it last among the subviews, above pins added since.
        noPositionLabel_->removeFromSuperview();
        addSubview(noPositionLabel_);
    }
}

void MapViewView::setUserTrackingMode(UserTrackingMode mode, bool animated) {
    trackingMode_ = mode;
    // Follows at once only when a location is known; otherwise a later location update does it.
    if (mode != UserTrackingMode::None && userLocation().location) followUser(animated);
}

void MapViewView::followUser(bool animated) {
    CoordinateRegion region = region_;
    // Keeps the current span; only the centre moves.
    region.center = *userLocation().location;
    applyRegion(region, animated);
}

void MapViewView::mapViewDidUpdateUserLocation(MapView& /*mapView*/,
                                               const UserLocation& userLocation,
                                               bool updatingLocation) {
    // Only actual location updates recentre the map while tracking.
    if (updatingLocation && trackingMode_ != UserTrackingMode::None && userLocation.location)
        followUser(true);
    updateNoPositionLabel();
    setNeedsDisplay();
    if (delegate_) delegate_->mapViewDidUpdateUserLocation(*this, userLocation, updatingLocation);
}

void MapViewView::mapViewDidFailToLocateUser(MapView& /*mapView*/, const std::string& error) {
    updateNoPositionLabel();
    if (delegate_) delegate_->mapViewDidFailToLocateUser(*this, error);
}

// ---- Region --------------------------------------------------------------------------------

double MapViewView::longitudeScale() const {
    // cos(latitude) shrinks east-west degrees toward the poles; at 60° it is 0.5. The 0.01 floor
    // keeps points per degree of longitude above zero near ±90.
    return std::max(0.01, std::cos(region_.center.latitude * kPi / 180.0));
}

void MapViewView::setRegion(const CoordinateRegion& region, bool animated) {
    // A region chosen by the app ends following the user, as a pan by the user does.
    trackingMode_ = UserTrackingMode::None;
    applyRegion(region, animated);
}

void MapViewView::applyRegion(const CoordinateRegion& region, bool animated) {
    // A zero or negative span would divide by zero in the projection, so the default is used
    // instead.
    region_ = region;
    if (region_.span.latitudeDelta <= 0) region_.span.latitudeDelta = kDefaultLatitudeDelta;
    // Only records the flag and counts the change; the region itself takes effect at once.
    lastRegionAnimated_ = animated;
    ++regionChanges_;
    placeAnnotationViews();
    setNeedsDisplay();
}

void MapViewView::panBy(Point delta) {
    // The new centre is the coordinate lying opposite the drag. Example: dragging right by 30
    // points takes the coordinate 30 points left of the middle, so the ground follows the finger.
    const Coordinate center = coordinateForPoint({width() / 2 - delta.x, height() / 2 - delta.y});
    CoordinateRegion region = region_;
    // Latitude is kept within ±85. remainder wraps longitude into -180...180; for example, 190
    // becomes -170.
    region.center = {std::clamp(center.latitude, -85.0, 85.0),
                     std::remainder(center.longitude, 360.0)};
    // Goes through setRegion, so a pan ends user tracking.
    setRegion(region, false);
}

bool MapViewView::zoom(double factor, Point location) {
    // Rejects zero, negative, NaN and infinite factors.
    if (!(factor > 0) || !std::isfinite(factor)) return false;
    const Coordinate fixed = coordinateForPoint(location);
    CoordinateRegion region = region_;
    // A factor of 2 halves the span (zooms in), clamped to the allowed range. The longitude span
    // is then scaled by the ratio actually applied.
    region.span.latitudeDelta =
        std::clamp(region_.span.latitudeDelta / factor, kMinLatitudeDelta, kMaxLatitudeDelta);
    region.span.longitudeDelta *= region.span.latitudeDelta / region_.span.latitudeDelta;
    // Set before the loop, because pointForCoordinate and coordinateForPoint read region_.
    region_ = region;
    // The place under the pointer stays under it. Moving the centre north or south changes
    // the longitude scale a little, so a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const Point moved = pointForCoordinate(fixed);
        // Shifts the centre by how far the fixed coordinate drifted from the pointer.
        region_.center = coordinateForPoint(
            {width() / 2 + moved.x - location.x, height() / 2 + moved.y - location.y});
    }
    // Bypasses setRegion, so zooming keeps the tracking mode.
    applyRegion(region_, false);
    return true;
}

void MapViewView::touchesBegan(const Touch& /*touch*/) {}

void MapViewView::touchesMoved(const Touch& touch) {
    const Point now = touch.windowLocation, before = touch.previousWindowLocation;
    // Moves by the step since the previous move, so repeated moves add up to the whole drag.
    if (now == before) return;
    panBy({now.x - before.x, now.y - before.y});
}

void MapViewView::touchesEnded(const Touch& /*touch*/) {}

void MapViewView::touchesCancelled(const Touch& /*touch*/) {}

void MapViewView::setCenterCoordinate(const Coordinate& center, bool animated) {
    CoordinateRegion region = region_;
    region.center = center;
    setRegion(region, animated);
}

void MapViewView::showAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations,
                                  bool animated) {
    if (annotations.empty()) return;
    // Starts from inverted bounds so the first annotation sets them. If every entry is null,
    // minLat stays above maxLat and the region is left unchanged.
    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    for (const auto& a : annotations) {
        if (!a) continue;
        const Coordinate c = a->coordinate();
        minLat = std::min(minLat, c.latitude);
        maxLat = std::max(maxLat, c.latitude);
        minLon = std::min(minLon, c.longitude);
        maxLon = std::max(maxLon, c.longitude);
    }
    if (minLat > maxLat) return;
    CoordinateRegion region;
    region.center = {(minLat + maxLat) / 2, (minLon + maxLon) / 2};
    const double scale = std::max(0.01, std::cos(region.center.latitude * kPi / 180.0));
    const double aspect = height() > 0 && width() > 0 ? height() / width() : 1;
    // Both extents in north-south degrees of the view's height.
    const double byLat = maxLat - minLat;
    // Converts the longitude extent to the latitude degrees it would need on screen: times the
    // longitude scale for ground distance, times height/width to compare against the height-based
    // span. Example: a 320×480 view at the equator counts 0.01° of longitude as 0.015.
    const double byLon = (maxLon - minLon) * scale * aspect;
    // The larger need wins, plus 30% room, floored at 0.002. Example: 0.02° becomes 0.026.
    region.span.latitudeDelta = std::max(kMinimumDelta, std::max(byLat, byLon) * kFitMargin);
    // The east-west degrees that the width covers at this span.
    region.span.longitudeDelta = region.span.latitudeDelta / aspect / scale;
    setRegion(region, animated);
}

Point MapViewView::pointForCoordinate(const Coordinate& c) const {
    const double w = width(), h = height();
    const double latDelta = region_.span.latitudeDelta;
    // The same number of metres per point across and down.
    const double pointsPerDegreeLat = h > 0 ? h / latDelta : 1;
    const double pointsPerDegreeLon = pointsPerDegreeLat * longitudeScale();
    // y grows downward, so latitudes north of centre get smaller y.
    return {w / 2 + (c.longitude - region_.center.longitude) * pointsPerDegreeLon,
            h / 2 - (c.latitude - region_.center.latitude) * pointsPerDegreeLat};
}

Coordinate MapViewView::coordinateForPoint(Point p) const {
    const double w = width(), h = height();
    const double pointsPerDegreeLat = h > 0 ? h / region_.span.latitudeDelta : 1;
    const double pointsPerDegreeLon = pointsPerDegreeLat * longitudeScale();
    // The inverse of pointForCoordinate for the same region.
    return {region_.center.latitude - (p.y - h / 2) / pointsPerDegreeLat,
            region_.center.longitude + (p.x - w / 2) / pointsPerDegreeLon};
}

// ---- Annotations ---------------------------------------------------------------------------

void MapViewView::addAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    if (!annotation) return;
    // An annotation already on the map is ignored, keeping the two vectors one to one.
    if (std::find(annotations_.begin(), annotations_.end(), annotation) != annotations_.end())
        return;
    std::shared_ptr<AnnotationView> view;
    // The delegate may supply a view; without one, a default round red marker is made.
    if (delegate_) view = delegate_->viewForAnnotation(*this, annotation);
    if (!view) {
        view = std::make_shared<AnnotationView>(annotation, "");
        view->setFrame(Rect(0, 0, kMarkerSize, kMarkerSize));
        view->setBackgroundColor(Color::rgb(227, 68, 40));
        view->layer().setCornerRadius(kMarkerSize / 2);
        view->layer().setBorderWidth(2);
        view->layer().setBorderColor(Color::white());
    }
    // Set even on a view from the delegate, so a reused view points at its new annotation.
    view->setAnnotation(annotation);
    view->mapView_ = this;
    annotations_.push_back(annotation);
    views_.push_back(view);
    addSubview(view);
    placeAnnotationViews();
}

void MapViewView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& a : annotations) addAnnotation(a);
}

void MapViewView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    auto it = std::find(annotations_.begin(), annotations_.end(), annotation);
    if (it == annotations_.end()) return;
    // The same index finds the annotation's view in views_.
    const auto index = static_cast<std::size_t>(it - annotations_.begin());
    auto view = views_[index];
    // The selection is cleared without a deselect delegate call.
    if (selected_ == annotation) {
        selected_.reset();
        view->setSelected(false, false);
    }
    annotations_.erase(it);
    views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(index));
    view->removeFromSuperview();
    // Cleared so the removed view's touches no longer reach this map.
    view->mapView_ = nullptr;
    // Views without an identifier are dropped; the rest wait in the pool for
    // dequeueReusableAnnotationViewWithIdentifier.
    if (!view->reuseIdentifier().empty()) reusable_[view->reuseIdentifier()].push_back(view);
}

void MapViewView::removeAnnotations(
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    // A copy: the caller may pass annotations() itself.
    const auto copy = annotations;
    for (const auto& a : copy) removeAnnotation(a);
}

std::shared_ptr<AnnotationView> MapViewView::viewForAnnotation(
    const MapAnnotation* annotation) const {
    for (std::size_t i = 0; i < annotations_.size(); ++i)
        if (annotations_[i].get() == annotation) return views_[i];
    return nullptr;
}

std::shared_ptr<AnnotationView> MapViewView::dequeueReusableAnnotationViewWithIdentifier(
    const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
    // Hands out the most recently pooled view first.
    auto view = it->second.back();
    it->second.pop_back();
    return view;
}

void MapViewView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation,
                                   bool animated) {
    // Null or already selected: nothing happens and the delegate is not called.
    if (!annotation || annotation == selected_) return;
    auto view = viewForAnnotation(annotation.get());
    if (!view) return;
    // One selection at a time. The previous annotation is deselected first, with its own delegate
    // call; it is held in a local because deselecting resets selected_.
    if (auto previous = selected_) deselectAnnotation(previous, animated);
    selected_ = annotation;
    // Raised so the selected pin lies above pins that overlap it.
    bringSubviewToFront(view.get());
    view->setSelected(true, animated);
    if (delegate_) delegate_->didSelectAnnotationView(*this, *view);
}

void MapViewView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation,
                                     bool animated) {
    if (!annotation || annotation != selected_) return;
    auto view = viewForAnnotation(annotation.get());
    // Cleared even when no view is found, so the selection never names a missing annotation.
    selected_.reset();
    if (!view) return;
    view->setSelected(false, animated);
    if (delegate_) delegate_->didDeselectAnnotationView(*this, *view);
}

std::vector<std::shared_ptr<MapAnnotation>> MapViewView::selectedAnnotations() const {
    if (!selected_) return {};
    return {selected_};
}

void MapViewView::addOverlay(std::shared_ptr<MapOverlay> overlay) {
    if (overlay) overlays_.push_back(std::move(overlay));
}

void MapViewView::removeOverlays(const std::vector<std::shared_ptr<MapOverlay>>& overlays) {
    // Iterates over a copy, as removeAnnotations does.
    const auto copy = overlays;
    for (const auto& o : copy)
        overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), o), overlays_.end());
}

// ---- Layout and drawing --------------------------------------------------------------------

void MapViewView::layoutSubviews() {
    placeAnnotationViews();
    // Pins first, then the label, which is fitted to the new size and raised above them.
    updateNoPositionLabel();
}

void MapViewView::placeAnnotationViews() {
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const Point p = pointForCoordinate(annotations_[i]->coordinate());
        const auto& view = views_[i];
        // Each pin is centred on its coordinate's point, shifted by its centerOffset.
        view->setCenter({p.x + view->centerOffset().x, p.y + view->centerOffset().y});
    }
}

void MapViewView::drawContent(GraphicsContext& gc, const Rect& bounds) {
    // Blocks of streets: a grid fixed to the ground, so it moves with the region.
    const double latDelta = region_.span.latitudeDelta;
    // Grid spacing is an eighth of the span, so about eight blocks stack over the height at any
    // zoom.
    const double step = latDelta / 8;
    const Coordinate topLeft = coordinateForPoint({bounds.x(), bounds.y()});
    const Coordinate bottomRight =
        coordinateForPoint({bounds.x() + bounds.width(), bounds.y() + bounds.height()});
    const Color street = Color::rgb(255, 255, 255);
    const Color park = Color::rgb(205, 228, 196);
    int row = 0;
    // Starts at the multiple of step at or below the bottom edge's latitude, so the lines stay on
    // fixed latitudes as the map moves.
    for (double lat = std::floor(bottomRight.latitude / step) * step; lat <= topLeft.latitude;
         lat += step, ++row) {
        const double y = pointForCoordinate({lat, region_.center.longitude}).y;
        // Every fifth row gets a park block, starting one step west of centre and as wide as 80%
        // of the block's height.
        if (row % 5 == 2) {
            const double y2 = pointForCoordinate({lat + step, region_.center.longitude}).y;
            const double x1 = pointForCoordinate({lat, region_.center.longitude - step}).x;
            gc.fillRect(Rect(x1, y2, std::abs(y - y2) * 0.8, std::abs(y - y2)), park);
        }
        // Every fourth line is drawn 5 points wide, the rest 2.
        gc.drawLine({bounds.x(), y}, {bounds.x() + bounds.width(), y}, row % 4 == 0 ? 5 : 2,
                    street);
    }
    // The longitude step is widened by 1/longitudeScale so blocks come out square on screen.
    const double lonStep = step / longitudeScale();
    int col = 0;
    for (double lon = std::floor(topLeft.longitude / lonStep) * lonStep;
         lon <= bottomRight.longitude; lon += lonStep, ++col) {
        const double x = pointForCoordinate({region_.center.latitude, lon}).x;
        gc.drawLine({x, bounds.y()}, {x, bounds.y() + bounds.height()}, col % 4 == 0 ? 5 : 2,
                    street);
    }
    // Drawn only when the location is shown and known: a pale 36-point halo, a white ring and a
    // 12-point blue dot.
    if (showsUserLocation() && userLocation().location) {
        const Point p = pointForCoordinate(*userLocation().location);
        gc.fillEllipse(Rect(p.x - 18, p.y - 18, 36, 36), Color::rgb(0, 122, 255, 0.15));
        gc.fillEllipse(Rect(p.x - 8, p.y - 8, 16, 16), Color::white());
        gc.fillEllipse(Rect(p.x - 6, p.y - 6, 12, 12), Color::rgb(0, 122, 255));
    }
}

}  // namespace plat
