/*
 * Computes the values that running animations show at a given moment. atTime walks every running
 * block animation, maps elapsed time to a progress fraction, shapes it with the animation's curve
 * and blends each change's start and end values into per-view entries keyed by the view's address.
 * A later change to the same view and property overwrites an earlier one. layerPosition does the
 * same for a layer's position animations, with ease in-out.
 */
#include "platform/render/Presentation.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"

namespace plat {
namespace {

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

double curve(unsigned options, double t) {
    // Bits 16 and 17 of the options pick the curve; any value other than linear, ease-in or
    // ease-out falls back to ease in-out.
    unsigned c = options & (3u << 16);
    if (c == AnimationOptions::CurveLinear) return t;
    if (c == AnimationOptions::CurveEaseIn) return t * t;
    if (c == AnimationOptions::CurveEaseOut) return 1 - (1 - t) * (1 - t);
    return Presentation::easeInOut(t);
}

}  // namespace

double Presentation::easeInOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Smoothstep: 0.5 gives 0.5 and 0.25 gives 0.15625.
    return t * t * (3 - 2 * t);
}

Presentation Presentation::atTime(double now) {
    Presentation p;
    for (const auto& a : animation::running()) {
        double begin = a.startTime + a.delay;
        // A duration of 0 or less counts as already finished (t = 1).
        double t = a.duration > 0 ? (now - begin) / a.duration : 1;
        // A finished animation that does not repeat drops out, so the view shows its stored final
        // value.
        if (t >= 1 && !(a.options & AnimationOptions::Repeat)) continue;
        if (a.options & AnimationOptions::Repeat) {
            // A repeating animation stays at 0 before it starts. Whole cycles are dropped, and
            // with autoreverse odd cycles run backwards: t = 2.3 gives 0.3, and t = 3.3 gives 0.7.
            double cycles = std::max(0.0, t);
            t = cycles - std::floor(cycles);
            if ((a.options & AnimationOptions::Autoreverse) && (int(std::floor(cycles)) % 2 == 1))
                t = 1 - t;
        }
        // A non-repeating animation that has not begun has t below 0, which clamps to its starting
        // values.
        double k = curve(a.options, std::clamp(t, 0.0, 1.0));
        for (const auto& c : a.changes) {
            if (c.view.expired()) continue;
            auto& v = p.views_[c.viewPtr];
            if (c.property == "frame") {
                v.hasFrame = true;
                v.frame = Rect(mix(c.fromFrame.x(), c.toFrame.x(), k),
                               mix(c.fromFrame.y(), c.toFrame.y(), k),
                               mix(c.fromFrame.width(), c.toFrame.width(), k),
                               mix(c.fromFrame.height(), c.toFrame.height(), k));
            } else if (c.property == "alpha") {
                v.hasAlpha = true;
                v.alpha = mix(c.fromAlpha, c.toAlpha, k);
            } else if (c.property == "backgroundColor") {
                v.hasColor = true;
                v.backgroundColor = Color::rgb(
                    mix(c.fromColor.r, c.toColor.r, k), mix(c.fromColor.g, c.toColor.g, k),
                    mix(c.fromColor.b, c.toColor.b, k), mix(c.fromColor.a, c.toColor.a, k));
            }
        }
    }
    return p;
}

const PresentedValues* Presentation::find(const View* view) const {
    auto it = views_.find(view);
    return it == views_.end() ? nullptr : &it->second;
}

bool Presentation::layerPosition(const Layer& layer, double now, Point& position) {
    for (const auto& [key, a] : layer.animations()) {
        // Only position animations with a positive duration count, and the first running one
        // decides.
        if (a.keyPath != "position" || a.duration <= 0) continue;
        double t = (now - a.beginTime) / a.duration;
        bool forever = a.repeatCount < 0 || std::isinf(a.repeatCount);
        // A repeatCount of 0 or less counts as one cycle, and autoreverse doubles it. For example,
        // a repeatCount of 2 with autoreverse ends at t = 4; a negative or infinite count never
        // ends.
        double cycles = a.repeatCount > 0 ? a.repeatCount : 1;
        if (a.autoreverses) cycles *= 2;
        if (!forever && t >= cycles) continue;
        // Before its begin time an animation is skipped rather than held at its start.
        if (t < 0) continue;
        double cycle = std::floor(t);
        double f = t - cycle;
        if (a.autoreverses && int(cycle) % 2 == 1) f = 1 - f;
        double k = easeInOut(f);
        position = {mix(a.fromValue.x, a.toValue.x, k), mix(a.fromValue.y, a.toValue.y, k)};
        return true;
    }
    return false;
}

}  // namespace plat
