#include "platform/render/ViewRenderer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "platform/core/Clock.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/render/Presentation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace plat::view_renderer {
namespace {

// Views and layers below this alpha are not drawn (nor hit), as on the phone.
constexpr double kInvisibleAlpha = 0.01;

// The in-between values of running animations while a live window draws (null otherwise).
const Presentation* gPresentation = nullptr;
double gPresentationTime = 0;

// Where the box being drawn stands on the device's pixels: views and layers are drawn from whole
// pixels, each box's edges placed from where they truly lie, so boxes that touch in points touch
// on one pixel edge (GraphicsContext::snapToPixels).
GraphicsContext::PixelPlacement gPlacement;

// Keeps the placement of the enclosing box for the scope of one box's drawing.
struct PlacementScope {
    GraphicsContext::PixelPlacement saved = gPlacement;
    ~PlacementScope() { gPlacement = saved; }
};

// The frame a layer shows: a running position animation moves it.
Rect presentedLayerFrame(const Layer& layer, Rect frame) {
    Point position;
    if (gPresentation && !layer.animations().empty() &&
        Presentation::layerPosition(layer, gPresentationTime, position)) {
        Point anchor = layer.anchorPoint();
        frame.origin = {position.x - frame.width() * anchor.x,
                        position.y - frame.height() * anchor.y};
    }
    return frame;
}

Color shadowColorOf(const Layer& layer) {
    Color c = layer.shadowColor();
    c.a *= std::clamp(layer.shadowOpacity(), 0.0, 1.0);
    return c;
}

void drawBorderOf(GraphicsContext& gc, const Layer& layer, const Rect& box) {
    if (layer.borderWidth() <= 0) return;
    gc.strokeRoundedRect(box, layer.cornerRadius(), layer.borderWidth(), layer.borderColor());
}

void drawSublayers(GraphicsContext& gc, const Layer& layer) {
    for (const auto& sub : layer.sublayers()) {
        if (sub) drawLayer(gc, *sub);
    }
}

// A layer's shadow follows what the layer shows. With a background colour that is the (rounded)
// rectangle, drawn directly; a see-through layer (a field with only a border, a text) casts the
// shadow of its drawn content, found by drawing it once more into the shadow's mask.
void drawShadowOf(GraphicsContext& gc, const Layer& layer, const Rect& box, const Color& background,
                  const std::function<void(GraphicsContext&)>& drawBody) {
    if (layer.shadowOpacity() <= 0) return;
    Color c = shadowColorOf(layer);
    if (c.isClear()) return;
    if (!background.isClear() && background.a >= 1) {
        gc.drawShadow(box, layer.cornerRadius(), c, layer.shadowOffset(), layer.shadowRadius());
    } else {
        gc.drawShadowOfShape(box, c, layer.shadowOffset(), layer.shadowRadius(), drawBody);
    }
}

// Everything of a layer but its shadow, in its own coordinates.
void drawLayerBody(GraphicsContext& gc, const Layer& layer, const Rect& box) {
    gc.fillRoundedRect(box, layer.cornerRadius(), layer.backgroundColor());
    gc.save();
    if (layer.masksToBounds()) gc.clipRoundedRect(box, layer.cornerRadius());
    if (layer.contents()) gc.drawImage(*layer.contents(), box);
    drawSublayers(gc, layer);
    gc.restore();
    drawBorderOf(gc, layer, box);
}

// Everything of a view but its shadow, in its frame's coordinates (origin at its top left).
void drawViewBody(GraphicsContext& gc, View& view, const Rect& box, const Color& background) {
    const Layer& layer = view.layer();
    Rect bounds = view.bounds();
    bounds.size = box.size;
    gc.fillRoundedRect(box, layer.cornerRadius(), background);
    gc.save();
    if (view.clipsToBounds()) gc.clipRoundedRect(box, layer.cornerRadius());
    // Content, subviews and sublayers live in bounds coordinates (a scroll view's offset).
    gc.translate(-bounds.x(), -bounds.y());
    gc.snapToPixels(Size(), gPlacement);
    view.drawContent(gc, bounds);
    // Copy: drawing must not be disturbed by a view that rearranges the tree while drawing.
    auto subviews = view.subviews();
    for (const auto& sub : subviews) {
        if (sub) drawView(gc, *sub);
    }
    drawSublayers(gc, layer);
    gc.restore();
    drawBorderOf(gc, layer, box);
}

}  // namespace

void drawLayer(GraphicsContext& gc, const Layer& layer) {
    if (layer.isHidden() || layer.opacity() < kInvisibleAlpha) return;
    Rect frame = presentedLayerFrame(layer, layer.frame());
    PlacementScope placement;
    gc.save();
    gc.translate(frame.x(), frame.y());
    // A hairline (a table's separator) lands on one crisp pixel row, at any scale.
    Rect box(Point(), gc.snapToPixels(frame.size, gPlacement));
    bool group = layer.opacity() < 1;
    if (group) gc.beginTransparencyGroup();
    drawShadowOf(gc, layer, box, layer.backgroundColor(),
                 [&](GraphicsContext& shape) { drawLayerBody(shape, layer, box); });
    drawLayerBody(gc, layer, box);
    if (group) gc.endTransparencyGroup(layer.opacity());
    gc.restore();
}

void drawView(GraphicsContext& gc, View& view) {
    if (view.isHidden()) return;
    Rect frame = view.frame();
    double alpha = view.alpha();
    Color background = view.backgroundColor();
    if (gPresentation) {
        if (const PresentedValues* p = gPresentation->find(&view)) {
            if (p->hasFrame) frame = p->frame;
            if (p->hasAlpha) alpha = p->alpha;
            if (p->hasColor) background = p->backgroundColor;
        }
        frame = presentedLayerFrame(view.layer(), frame);
    }
    if (alpha < kInvisibleAlpha) return;
    PlacementScope placement;
    gc.save();
    gc.translate(frame.x(), frame.y());
    // Whole pixels: rows of a table 113.75 pixels apart (65 points at 1.75) are drawn 113 or 114
    // pixels high, each starting where the one before it ends.
    Rect box(Point(), gc.snapToPixels(frame.size, gPlacement));
    // A view with alpha is composited as one piece, so overlapping subviews do not show through
    // each other.
    bool group = alpha < 1;
    if (group) gc.beginTransparencyGroup();
    drawShadowOf(gc, view.layer(), box, background,
                 [&](GraphicsContext& shape) { drawViewBody(shape, view, box, background); });
    drawViewBody(gc, view, box, background);
    if (group) gc.endTransparencyGroup(alpha);
    gc.restore();
}

}  // namespace plat::view_renderer

namespace plat::view_renderer {
namespace {

// The status bar as the phone draws it above the app: the time in the middle and a battery on
// the right, in dark or light ink, over whatever the app shows there.
void drawStatusBar(GraphicsContext& gc, const Window& window) {
    const auto& bar = StatusBar::shared();
    if (bar.isHidden()) return;
    Color ink = bar.style() == StatusBarStyle::LightContent ? Color::white() : Color::black();
    double width = window.bounds().width();
    std::time_t now = static_cast<std::time_t>(Clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
    TextLayoutOptions o;
    o.font = Font::boldSystemFont(12);
    o.alignment = TextAlignment::Center;
    gc.drawText(time, Rect(0, 0, width, StatusBar::kHeight), o, ink);
    o.font = Font::systemFont(12);
    o.alignment = TextAlignment::Left;
    gc.drawText("Tarvio", Rect(6, 0, 80, StatusBar::kHeight), o, ink);
    Rect battery(width - 33, 6.5, 22, 9);
    gc.strokeRoundedRect(battery, 2, 1, ink);
    gc.fillRect(Rect(battery.maxX(), 9, 1.5, 4), ink);
    gc.fillRect(battery.insetBy(2, 2), ink);
}

}  // namespace

void drawWindow(GraphicsContext& gc, Window& window, bool animating) {
    window.layoutIfNeeded();
    Presentation presentation;
    if (animating) presentation = Presentation::atTime(Clock::now());
    gPresentation = animating ? &presentation : nullptr;
    gPresentationTime = Clock::now();
    struct Reset {
        ~Reset() { gPresentation = nullptr; }
    } reset;
    gc.save();
    // The window's own frame places it on the screen; drawing is in window points.
    gc.translate(-window.frame().x(), -window.frame().y());
    drawView(gc, window);
    gc.restore();
    drawStatusBar(gc, window);
}

std::shared_ptr<const Image> renderWindow(Window& window, double scale) {
    Canvas canvas(window.bounds().size, scale);
    // What shows where nothing is drawn: the phone's screen is black.
    canvas.clear(Color::black());
    drawWindow(canvas.context(), window);
    // The canvas ends here: its pixels become the frame as they are (a copy would touch another
    // frame's worth of fresh memory).
    return canvas.finishedImage();
}

bool writeWindowPNG(Window& window, const std::string& path, double scale) {
    Canvas canvas(window.bounds().size, scale);
    canvas.clear(Color::black());
    drawWindow(canvas.context(), window);
    return canvas.writePNG(path);
}

}  // namespace plat::view_renderer
