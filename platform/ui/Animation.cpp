/*
 * Records the property changes made inside View::animate closures and answers, for any view, the
 * in-between frame, alpha or background colour that a running animation shows at the current clock
 * time. The detail::record functions write into g_current, the record of the innermost animate
 * call, unless no record is open or performWithoutAnimation is active. A record with changes and a
 * positive total time joins g_running. A run-loop task scheduled after its delay plus duration
 * removes it by id and runs the completion. The presentation functions interpolate from the
 * recorded start value to the view's current value, not to the recorded end.
 */
#include "platform/ui/Animation.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/View.h"

namespace plat {
namespace {
std::vector<ViewAnimation> g_running;
ViewAnimation* g_current = nullptr;  // the closure being run
int g_suppressed = 0;                // performWithoutAnimation depth
bool g_enabled = true;
std::uint64_t g_nextId = 1;

// The first change of a property inside one closure keeps its from-value, and later ones only move
// the end: A to B, then B to C, gives from A, to C.
AnimatedChange& changeFor(View* view, const char* property, bool& created) {
    created = false;
    for (auto& c : g_current->changes)
        if (c.viewPtr == view && c.property == property) return c;
    created = true;
    AnimatedChange c;
    c.view = view->weak_from_this();
    c.viewPtr = view;
    c.property = property;
    g_current->changes.push_back(c);
    return g_current->changes.back();
}
}  // namespace

namespace animation {
const std::vector<ViewAnimation>& running() {
    return g_running;
}

bool isAnimating(const View* view, const std::string& property) {
    for (const auto& a : g_running)
        for (const auto& c : a.changes)
            if (c.viewPtr == view && (property.empty() || c.property == property)) return true;
    return false;
}

namespace {
// The latest running change of that property of that view, with its eased progress.
const AnimatedChange* runningChange(const View& view, const char* property, double& progress) {
    // Walks newest first, so the most recently started animation of the property wins.
    for (auto it = g_running.rbegin(); it != g_running.rend(); ++it) {
        for (const auto& c : it->changes) {
            if (c.viewPtr != &view || c.property != property) continue;
            double t =
                it->duration > 0 ? (Clock::now() - it->startTime - it->delay) / it->duration : 1.0;
            t = std::clamp(t, 0.0, 1.0);
            switch (it->options & (3u << 16)) {
                case AnimationOptions::CurveLinear:
                    break;
                case AnimationOptions::CurveEaseIn:
                    t = t * t;
                    break;
                case AnimationOptions::CurveEaseOut:
                    t = t * (2 - t);
                    break;
                default:
                    // Smoothstep for any other curve; at t 0.25, linear gives 0.25, ease-in
                    // 0.0625, ease-out 0.4375 and this default 0.15625.
                    t = t * t * (3 - 2 * t);
                    break;
            }
            progress = t;
            return &c;
        }
    }
    return nullptr;
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
}  // namespace

Rect presentationFrame(const View& view) {
    double t = 1;
    const AnimatedChange* c = runningChange(view, "frame", t);
    // For example, frame x going from 0 to the current 100 at t 0.25 gives x 25.
    if (!c || t >= 1) return view.frame();
    const Rect& a = c->fromFrame;
    const Rect b = view.frame();
    return {mix(a.x(), b.x(), t), mix(a.y(), b.y(), t), mix(a.width(), b.width(), t),
            mix(a.height(), b.height(), t)};
}

double presentationAlpha(const View& view) {
    double t = 1;
    const AnimatedChange* c = runningChange(view, "alpha", t);
    if (!c || t >= 1) return view.alpha();
    return mix(c->fromAlpha, view.alpha(), t);
}

Color presentationBackgroundColor(const View& view) {
    double t = 1;
    const AnimatedChange* c = runningChange(view, "backgroundColor", t);
    if (!c || t >= 1) return view.backgroundColor();
    const Color& a = c->fromColor;
    const Color b = view.backgroundColor();
    // A clear end takes the other end's hue, so a fade does not pass through black.
    const Color from = a.isClear() ? b.withAlpha(0) : a;
    const Color to = b.isClear() ? a.withAlpha(0) : b;
    return {mix(from.r, to.r, t), mix(from.g, to.g, t), mix(from.b, to.b, t), mix(from.a, to.a, t)};
}

// Drops running records without calling completions; their scheduled tasks still fire later.
void clearRecords() {
    g_running.clear();
}
void setEnabled(bool enabled) {
    g_enabled = enabled;
}
bool enabled() {
    return g_enabled;
}

namespace detail {
bool recording() {
    return g_current != nullptr && g_suppressed == 0;
}

void recordFrame(View* view, const Rect& from, const Rect& to) {
    if (!recording() || from == to) return;
    bool created = false;
    auto& c = changeFor(view, "frame", created);
    if (created) c.fromFrame = from;
    c.toFrame = to;
}
void recordAlpha(View* view, double from, double to) {
    if (!recording() || from == to) return;
    bool created = false;
    auto& c = changeFor(view, "alpha", created);
    if (created) c.fromAlpha = from;
    c.toAlpha = to;
}
void recordColor(View* view, const Color& from, const Color& to) {
    if (!recording() || from == to) return;
    bool created = false;
    auto& c = changeFor(view, "backgroundColor", created);
    if (created) c.fromColor = from;
    c.toColor = to;
}
}  // namespace detail
}  // namespace animation

void View::animate(double duration, std::function<void()> animations,
                   std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptions::None, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, unsigned options,
                   std::function<void()> animations, std::function<void(bool)> completion) {
    ViewAnimation record;
    record.id = g_nextId++;
    record.startTime = Clock::now();
    record.delay = std::max(0.0, delay);
    record.duration = std::max(0.0, duration);
    record.options = options;

    // Restored afterwards, so changes made after a nested call go back to the enclosing record.
    ViewAnimation* outer = g_current;  // nested animate calls record into their own record
    if (g_enabled) g_current = &record;
    if (animations) animations();
    g_current = outer;

    const std::uint64_t id = record.id;
    // A record with nothing changed, or with no time to run, is not kept, but its completion is
    // still scheduled.
    const bool keep = !record.changes.empty() && record.duration + record.delay > 0;
    if (keep) g_running.push_back(std::move(record));
    // The completion always comes later, from the loop, as on the platform.
    RunLoop::main().schedule(
        std::max(0.0, duration) + std::max(0.0, delay), [id, completion = std::move(completion)] {
            // Erasing by id does nothing for a record that was never kept.
            g_running.erase(std::remove_if(g_running.begin(), g_running.end(),
                                           [id](const ViewAnimation& a) { return a.id == id; }),
                            g_running.end());
            if (completion) completion(true);
        });
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    // A depth counter, so recording comes back only when the outermost call ends.
    ++g_suppressed;
    if (changes) changes();
    --g_suppressed;
}

}  // namespace plat
