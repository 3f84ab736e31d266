/*
 * Draws on a Cairo context in points, setting colour and path on the wrapped cairo_t and then
 * filling, stroking or clipping; fills and strokes return early for a clear colour or an empty
 * rectangle. Soft shadows render the shape's coverage into an A8 mask at device resolution, blur
 * it with three box passes and paint the colour through it. Text is laid out by text_engine while
 * its mutex is held. The sized snapToPixels carries a PixelPlacement from one nested box to the
 * next, so a caller passes the same placement down as it descends. Canvas owns an ARGB32 surface
 * and a cairo_t scaled to points, and gives out its pixels as a copy or as a shared reference.
 */
#include "platform/graphics/GraphicsContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/TextEngine.h"

namespace plat {
namespace {

cairo_t* C(void* p) {
    return static_cast<cairo_t*>(p);
}

void setColor(cairo_t* cr, const Color& c) {
    // Red, green and blue are divided by 255, so they are read as 0..255; alpha is already a 0..1
    // fraction and is only clamped.
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, std::clamp(c.a, 0.0, 1.0));
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    // The radius is limited to half the shorter side so the corner arcs never overlap: a 20x10
    // rect with radius 8 gets 5. A radius of zero or less gives a plain rectangle.
    double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (rad <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // A new sub-path keeps the first arc from being joined by a line to whatever current point the
    // context had.
    cairo_new_sub_path(cr);
    // The corners go clockwise from the top right, a quarter circle each; cairo_arc joins each arc
    // to the end of the previous one with a straight side.
    cairo_arc(cr, x1 - rad, y0 + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, x1 - rad, y1 - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, x0 + rad, y1 - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + rad, y0 + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// One horizontal then vertical box blur pass over an A8 buffer.
void boxBlur(std::vector<unsigned char>& px, int w, int h, int stride, int radius) {
    // A radius of zero or less leaves the buffer untouched.
    if (radius <= 0) return;
    // tmp holds the horizontal pass and is as large as px, stride padding included, so rows are
    // addressed the same way in both.
    std::vector<unsigned char> tmp(px.size());
    // Every sum is divided by the full window, even at the edges, so pixels outside the buffer
    // count as zero and edges fade: with radius 2, a solid 255 row gives 255 inside but 153 at x =
    // 0.
    int window = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        int sum = 0;
        const unsigned char* row = px.data() + size_t(y) * stride;
        // The sum for x = 0 covers -radius..radius; the clamp keeps the index valid and the
        // multiplier zeroes the out-of-range terms.
        for (int x = -radius; x <= radius; ++x)
            sum += row[std::clamp(x, 0, w - 1)] * (x >= 0 && x < w);
        for (int x = 0; x < w; ++x) {
            tmp[size_t(y) * stride + x] = static_cast<unsigned char>(sum / window);
            // Sliding window: after writing x, the pixel entering x+1's window is added and the
            // one leaving it is dropped.
            int add = x + radius + 1, sub = x - radius;
            if (add < w) sum += row[add];
            if (sub >= 0) sum -= row[sub];
        }
    }
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        // The vertical pass starts with rows 0..radius only; rows above the top contribute
        // nothing, as in the horizontal pass.
        for (int y = 0; y <= radius && y < h; ++y) sum += tmp[size_t(y) * stride + x];
        for (int y = 0; y < h; ++y) {
            px[size_t(y) * stride + x] = static_cast<unsigned char>(sum / window);
            int add = y + radius + 1, sub = y - radius;
            if (add < h) sum += tmp[size_t(add) * stride + x];
            if (sub >= 0) sum -= tmp[size_t(sub) * stride + x];
        }
    }
}

}  // namespace

GraphicsContext::GraphicsContext(void* cairoContext) : cr_(cairoContext) {}

void GraphicsContext::save() {
    cairo_save(C(cr_));
}
void GraphicsContext::restore() {
    cairo_restore(C(cr_));
}
void GraphicsContext::translate(double dx, double dy) {
    cairo_translate(C(cr_), dx, dy);
}

void GraphicsContext::clipRect(const Rect& r) {
    cairo_rectangle(C(cr_), r.x(), r.y(), r.width(), r.height());
    cairo_clip(C(cr_));
}

void GraphicsContext::clipRoundedRect(const Rect& r, double radius) {
    roundedRectPath(C(cr_), r, radius);
    cairo_clip(C(cr_));
}

void GraphicsContext::beginTransparencyGroup() {
    cairo_push_group(C(cr_));
}

void GraphicsContext::endTransparencyGroup(double alpha) {
    // Must follow a beginTransparencyGroup on the same context; the popped group becomes the
    // source and is painted once with the clamped alpha.
    cairo_pop_group_to_source(C(cr_));
    cairo_paint_with_alpha(C(cr_), std::clamp(alpha, 0.0, 1.0));
}

void GraphicsContext::fillRect(const Rect& r, const Color& c) {
    if (c.isClear() || r.isEmpty()) return;
    setColor(C(cr_), c);
    cairo_rectangle(C(cr_), r.x(), r.y(), r.width(), r.height());
    cairo_fill(C(cr_));
}

void GraphicsContext::fillRoundedRect(const Rect& r, double radius, const Color& c) {
    if (c.isClear() || r.isEmpty()) return;
    setColor(C(cr_), c);
    roundedRectPath(C(cr_), r, radius);
    cairo_fill(C(cr_));
}

void GraphicsContext::strokeRect(const Rect& r, double lineWidth, const Color& c) {
    // A radius of zero makes roundedRectPath draw a plain rectangle.
    strokeRoundedRect(r, 0, lineWidth, c);
}

void GraphicsContext::strokeRoundedRect(const Rect& r, double radius, double lineWidth,
                                        const Color& c) {
    if (c.isClear() || lineWidth <= 0 || r.isEmpty()) return;
    // The stroke lies inside r, as a layer's border does.
    Rect inner = r.insetBy(lineWidth / 2, lineWidth / 2);
    setColor(C(cr_), c);
    cairo_set_line_width(C(cr_), lineWidth);
    roundedRectPath(C(cr_), inner, std::max(0.0, radius - lineWidth / 2));
    cairo_stroke(C(cr_));
}

void GraphicsContext::fillEllipse(const Rect& r, const Color& c) {
    if (c.isClear() || r.isEmpty()) return;
    cairo_t* cr = C(cr_);
    // The scale applies only while the arc is built; Cairo keeps the path in device space, so
    // restoring before the fill leaves the ellipse intact and the source colour unscaled.
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

void GraphicsContext::drawLine(Point a, Point b, double lineWidth, const Color& c) {
    if (c.isClear() || lineWidth <= 0) return;
    setColor(C(cr_), c);
    cairo_set_line_width(C(cr_), lineWidth);
    cairo_move_to(C(cr_), a.x, a.y);
    cairo_line_to(C(cr_), b.x, b.y);
    cairo_stroke(C(cr_));
}

void GraphicsContext::drawShadow(const Rect& r, double radius, const Color& c, Size offset,
                                 double blurRadius) {
    if (c.isClear() || r.isEmpty()) return;
    // Without blur the shadow is just the shape moved by the offset, so no mask is built.
    if (blurRadius <= 0) {
        fillRoundedRect(r.offsetBy(offset.width, offset.height), radius, c);
        return;
    }
    drawShadowOfShape(r, c, offset, blurRadius, [&](GraphicsContext& shape) {
        // Drawn at r without the offset, which drawShadowOfShape applies; black only because the
        // mask keeps coverage, not colour.
        shape.fillRoundedRect(r, radius, Color::black());
    });
}

void GraphicsContext::drawShadowOfShape(const Rect& shapeArea, const Color& c, Size offset,
                                        double blurRadius,
                                        const std::function<void(GraphicsContext&)>& drawShape) {
    if (c.isClear() || shapeArea.isEmpty() || !drawShape) return;
    cairo_t* cr = C(cr_);
    // Blur in device pixels: render the shape's coverage into a mask, blur it (three box passes
    // are close to a gaussian) and paint the colour through it.
    double sx = 1, sy = 0;
    // The device length of one point along x gives the scale, rotation included; the 1e-3 floor
    // keeps the later 1/scale finite.
    cairo_user_to_device_distance(cr, &sx, &sy);
    double scale = std::max(1e-3, std::hypot(sx, sy));
    double blur = std::max(0.0, blurRadius);
    // Three box passes of radius blur*scale/2 device pixels spread the shape about 1.5*blur
    // points, so the mask is padded by that plus one point on every side.
    double pad = blur * 1.5 + 1;
    Rect area = shapeArea.offsetBy(offset.width, offset.height).insetBy(-pad, -pad);
    // Mask size in device pixels, at least 1: a 100x50 point area at scale 2 gives 200x100.
    int w = std::max(1, int(std::ceil(area.width() * scale)));
    int h = std::max(1, int(std::ceil(area.height() * scale)));
    // Above 16 million pixels no shadow is drawn at all.
    if (double(w) * h > 16e6) return;  // absurd sizes are not worth a shadow
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    // Rows of the mask are stride bytes apart, which can be more than w.
    int stride = cairo_image_surface_get_stride(mask);
    {
        cairo_t* mc = cairo_create(mask);
        cairo_scale(mc, scale, scale);
        // Maps the caller's points onto the mask so the area's top left is pixel 0 and the shape
        // lands shifted by the offset.
        cairo_translate(mc, -area.x() + offset.width, -area.y() + offset.height);
        // The nested context wraps mc without owning it, so mc is destroyed explicitly after
        // drawShape returns.
        GraphicsContext shape(mc);
        drawShape(shape);
        cairo_destroy(mc);
    }
    // Flushed so pending drawing reaches the pixel data before it is read directly.
    cairo_surface_flush(mask);
    // Box radius in device pixels: a 4-point blur at scale 2 gives 4; a blur that rounds to 0
    // leaves the mask sharp.
    int boxRadius = int(std::lround(blur * scale / 2));
    if (boxRadius > 0) {
        unsigned char* data = cairo_image_surface_get_data(mask);
        std::vector<unsigned char> px(data, data + size_t(stride) * h);
        for (int pass = 0; pass < 3; ++pass) boxBlur(px, w, h, stride, boxRadius);
        std::copy(px.begin(), px.end(), data);
        // Tells Cairo the pixel data was changed outside it.
        cairo_surface_mark_dirty(mask);
    }

    cairo_save(cr);
    setColor(cr, c);
    cairo_translate(cr, area.x(), area.y());
    // One mask pixel covers one device pixel again; the area already holds the offset, so none is
    // added here.
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

void GraphicsContext::drawText(const std::string& text, const Rect& r,
                               const TextLayoutOptions& options, const Color& c) {
    if (text.empty() || c.isClear()) return;
    // The mutex is held through layout and drawing, as text_engine requires for its shared state.
    std::lock_guard lock(text_engine::mutex());
    // A negative maxWidth means no limit; otherwise the narrower of it and r sets the wrap width.
    double width = options.maxWidth >= 0 ? std::min(options.maxWidth, r.width()) : r.width();
    PangoLayout* layout = text_engine::makeLayout(text, options, std::max(0.0, width));
    int lines = 0;
    // The size covers only the lines shown within numberOfLines; how many that is comes back in
    // lines.
    Size size = text_engine::layoutSize(layout, options.numberOfLines, &lines);
    // Centres the text in r: r 40 high and text 20 high gives y = r.y + 10. Text taller than r
    // starts at r's top and runs below it.
    double y = r.y() + std::max(0.0, (r.height() - size.height) / 2);
    if (r.height() < size.height) y = r.y();
    cairo_t* cr = C(cr_);
    cairo_save(cr);
    if (lines < pango_layout_get_line_count(layout)) {
        // Lines beyond the limit are laid out but never shown.
        cairo_rectangle(cr, r.x() - 1e4, y, 2e4, size.height);
        cairo_clip(cr);
    }
    if (pango_layout_get_width(layout) < 0 && options.alignment != TextAlignment::Left) {
        // An unwrapped layout aligns inside its own width; place it in r instead.
        double dx = r.width() - size.width;
        // For r 100 wide and text 60 wide, centre shifts by 20 and right by 40.
        cairo_translate(cr, options.alignment == TextAlignment::Center ? dx / 2 : dx, 0);
    }
    setColor(cr, c);
    cairo_move_to(cr, r.x(), y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void GraphicsContext::snapToPixels() {
    cairo_t* cr = C(cr_);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Only the translation is rounded; scale and rotation stay, and a save/restore around the
    // caller's drawing undoes it.
    m.x0 = std::round(m.x0);
    m.y0 = std::round(m.y0);
    cairo_set_matrix(cr, &m);
}

Size GraphicsContext::snapToPixels(Size size, PixelPlacement& placement) {
    cairo_t* cr = C(cr_);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Rotation, shear, a mirrored or zero scale, or a NaN scale: the box cannot be aligned on
    // pixel rows, so the placement is reset.
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) {
        // Turned or mirrored: only the origin is placed, as before.
        snapToPixels();
        placement = PixelPlacement();
        return size;
    }
    // Undoes the drift left by enclosing snaps: a parent at 10.4 snapped to 10 has drift -0.4, so
    // a child 5 device pixels in, at x0 15, truly lies at 15.4.
    const double trueX = m.x0 - placement.drift.x, trueY = m.y0 - placement.drift.y;
    // One side: its first and last pixel edges (device coordinates).
    auto side = [](double trueStart, double extent, double scale, double within,
                   double withinEnd) -> std::pair<double, double> {
        const double start = std::round(trueStart);
        // A side of zero, negative or NaN extent keeps its start and covers no pixels.
        if (!(extent > 0)) return {start, start};
        // The far edge is rounded from the true position, not from the snapped start, so
        // neighbours that touch in points share a pixel edge: start 0, extent 10 at scale 1.75
        // gives 0..18.
        const double end = std::round(trueStart + extent * scale);
        if (end > start) return {start, end};
        // A side that would cover no pixel keeps the one holding its middle: a 0.5 point hairline
        // from 10.7 at scale 1 rounds to 11..11, so pixel floor(10.95) = 10 is used, moved inside
        // the enclosing box's pixels when there is one.
        double pixel = std::floor(trueStart + extent * scale / 2);
        if (withinEnd > within) pixel = std::clamp(pixel, within, withinEnd - 1);
        return {pixel, pixel + 1};
    };
    const Rect& in = placement.enclosing;
    const auto [x0, x1] = side(trueX, size.width, m.xx, in.x(), in.maxX());
    const auto [y0, y1] = side(trueY, size.height, m.yy, in.y(), in.maxY());
    m.x0 = x0;
    m.y0 = y0;
    cairo_set_matrix(cr, &m);
    // The new drift is what children subtract to find their own true places.
    placement.drift = Point{x0 - trueX, y0 - trueY};
    // A zero size places only the origin; the enclosing box stays the parent's.
    if (size.width == 0 && size.height == 0) return size;
    placement.enclosing = Rect(x0, y0, x1 - x0, y1 - y0);
    // Converted back to points: 18 pixels at scale 1.75 is about 10.29 points. A side of zero or
    // less keeps its given value.
    return Size{size.width > 0 ? (x1 - x0) / m.xx : size.width,
                size.height > 0 ? (y1 - y0) / m.yy : size.height};
}

void GraphicsContext::drawImage(const Image& img, const Rect& dest, double alpha) {
    if (dest.isEmpty() || alpha <= 0) return;
    cairo_t* cr = C(cr_);
    auto* surface = static_cast<cairo_surface_t*>(img.nativeSurface());
    double s = img.scale();
    Size sz = img.size();
    auto drawPart = [&](double sx, double sy, double sw, double sh, double dx, double dy, double dw,
                        double dh) {
        // sx..sh in points of the image, dx..dh in points of the destination.
        if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
        // Source points become image pixels, at least 1 wide and high, then cut to the image's
        // right and bottom edges.
        int px = int(std::lround(sx * s)), py = int(std::lround(sy * s));
        int pw = std::max(1, int(std::lround(sw * s))), ph = std::max(1, int(std::lround(sh * s)));
        pw = std::min(pw, img.pixelWidth() - px);
        ph = std::min(ph, img.pixelHeight() - py);
        if (pw <= 0 || ph <= 0) return;
        // A subsurface views that part of the image's pixels without copying them.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(surface, px, py, pw, ph);
        cairo_save(cr);
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_clip(cr);
        cairo_translate(cr, dx, dy);
        // The pw x ph pixels are stretched over the dw x dh destination, which the clip bounds.
        cairo_scale(cr, dw / pw, dh / ph);
        cairo_set_source_surface(cr, part, 0, 0);
        // Pad repeats the part's edge pixels when filtering, so slice edges do not blend with
        // transparency and fade.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_surface_destroy(part);
    };
    // A plain image is stretched whole into dest.
    if (!img.isResizable()) {
        drawPart(0, 0, sz.width, sz.height, dest.x(), dest.y(), dest.width(), dest.height());
        return;
    }
    EdgeInsets caps = img.capInsets();
    // When the destination is smaller than the caps, the caps shrink in proportion.
    double fx =
        (caps.left + caps.right > dest.width()) ? dest.width() / (caps.left + caps.right) : 1;
    double fy =
        (caps.top + caps.bottom > dest.height()) ? dest.height() / (caps.top + caps.bottom) : 1;
    // Four edges per axis bound three slices: left cap, stretched middle, right cap.
    double srcX[4] = {0, caps.left, sz.width - caps.right, sz.width};
    double srcY[4] = {0, caps.top, sz.height - caps.bottom, sz.height};
    double dstX[4] = {dest.x(), dest.x() + caps.left * fx, dest.maxX() - caps.right * fx,
                      dest.maxX()};
    double dstY[4] = {dest.y(), dest.y() + caps.top * fy, dest.maxY() - caps.bottom * fy,
                      dest.maxY()};
    // Neighbouring slices share each boundary exactly, on a whole device pixel: a boundary inside
    // a pixel would leave that pixel partly covered by each and let the background through.
    for (int i = 0; i < 4; ++i) {
        double x = dstX[i], y = dstY[i];
        // Each boundary is moved to device space, rounded to a whole pixel and brought back to
        // points.
        cairo_user_to_device(cr, &x, &y);
        x = std::round(x);
        y = std::round(y);
        cairo_device_to_user(cr, &x, &y);
        dstX[i] = x;
        dstY[i] = y;
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            drawPart(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row],
                     dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
        }
    }
}

// A scale of zero or less is taken as 1.
Canvas::Canvas(Size pointSize, double scale) : size_(pointSize), scale_(scale > 0 ? scale : 1) {
    // Pixel size rounded and at least 1: 100.3 points at scale 2 gives 201 pixels.
    int w = std::max(1, int(std::lround(size_.width * scale_)));
    int h = std::max(1, int(std::lround(size_.height * scale_)));
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto* cr = cairo_create(surface);
    // The context's scale lets callers draw in points.
    cairo_scale(cr, scale_, scale_);
    surface_ = surface;
    cr_ = cr;
    context_ = std::make_unique<GraphicsContext>(cr_);
}

Canvas::~Canvas() {
    cairo_destroy(C(cr_));
    // The cairo_t is destroyed first; a surface still referenced by a finishedImage outlives this.
    cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
}

int Canvas::pixelWidth() const {
    return cairo_image_surface_get_width(static_cast<cairo_surface_t*>(surface_));
}
int Canvas::pixelHeight() const {
    return cairo_image_surface_get_height(static_cast<cairo_surface_t*>(surface_));
}

void Canvas::clear(const Color& c) {
    cairo_t* cr = C(cr_);
    cairo_save(cr);
    // Source replaces pixels, alpha included, instead of blending, so a clear colour really
    // empties the canvas.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setColor(cr, c);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::shared_ptr<const Image> Canvas::makeImage() const {
    auto* src = static_cast<cairo_surface_t*>(surface_);
    cairo_surface_flush(src);
    // A separate surface, so later drawing on the canvas does not change the snapshot.
    auto* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::fromNativeSurface(copy, scale_);
}

std::shared_ptr<const Image> Canvas::finishedImage() {
    auto* surface = static_cast<cairo_surface_t*>(surface_);
    cairo_surface_flush(surface);
    // The added reference belongs to the image, which destroys it; the canvas drops its own
    // reference in its destructor.
    return Image::fromNativeSurface(cairo_surface_reference(surface), scale_);
}

bool Canvas::writePNG(const std::string& path) {
    auto* src = static_cast<cairo_surface_t*>(surface_);
    // Flushed so drawing still pending reaches the pixels before they are written.
    cairo_surface_flush(src);
    return cairo_surface_write_to_png(src, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace plat
