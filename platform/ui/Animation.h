#pragma once
// Block animations of views (View::animate). The animations closure sets the final values and
// they take effect at once: layout, hit-testing, dumps and screenshots all see the end state.
// What was animated is recorded here until the animation's time is up; then the record goes and
// the completion runs on the main run loop (Clock time), with finished = true.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace plat {

class View;

struct AnimationOptions {
    static constexpr unsigned None = 0;
    static constexpr unsigned AllowUserInteraction = 1u << 1;
    static constexpr unsigned BeginFromCurrentState = 1u << 2;
    static constexpr unsigned Repeat = 1u << 3;
    static constexpr unsigned Autoreverse = 1u << 4;
    static constexpr unsigned CurveEaseInOut = 0u << 16;
    static constexpr unsigned CurveEaseIn = 1u << 16;
    static constexpr unsigned CurveEaseOut = 2u << 16;
    static constexpr unsigned CurveLinear = 3u << 16;
};

// One property of one view changed inside an animations closure.
struct AnimatedChange {
    std::weak_ptr<View> view;
    const View* viewPtr = nullptr;  // for identity checks only
    std::string property;           // "frame", "alpha" or "backgroundColor"
    Rect fromFrame, toFrame;
    double fromAlpha = 0, toAlpha = 0;
    Color fromColor, toColor;
};

struct ViewAnimation {
    std::uint64_t id = 0;
    double startTime = 0;  // Clock seconds when the closure ran
    double delay = 0;
    double duration = 0;
    unsigned options = 0;
    std::vector<AnimatedChange> changes;
};

namespace animation {
// Animations whose time is not up yet, oldest first.
const std::vector<ViewAnimation>& running();
// Whether a running animation changes the given view (optionally only that property).
bool isAnimating(const View* view, const std::string& property = "");
// The value on screen at the clock's current time: between from and to while an animation of
// that property runs (eased by its curve), the model value otherwise. A window that draws
// while animations run may use these; screenshots use the model values.
Rect presentationFrame(const View& view);
double presentationAlpha(const View& view);
Color presentationBackgroundColor(const View& view);
// Tests: forget every record (completions already scheduled still run).
void clearRecords();
// Globally off (as the platform's setAnimationsEnabled): closures run, nothing is recorded and
// completions still run on the loop.
void setEnabled(bool enabled);
bool enabled();
}  // namespace animation

}  // namespace plat
