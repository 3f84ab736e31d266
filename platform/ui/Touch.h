#pragma once
// One finger on the screen and the keys of a hardware keyboard. The app is driven by one finger
// at a time (mouse, script or test): a touch sequence is began, moved..., then ended or cancelled.
#include "platform/core/Geometry.h"

namespace plat {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Point windowLocation;          // where the finger is now, in window points
    Point previousWindowLocation;  // where it was at the previous event of this sequence
    Point startWindowLocation;     // where it touched down
    double timestamp = 0;          // Clock seconds
    int tapCount = 1;              // 2 for the second of two quick taps at the same place
    View* view = nullptr;          // the view hit at touch-down
    Window* window = nullptr;

    // The location in the coordinates of v (null: window coordinates).
    Point locationInView(const View* v) const;
    Point previousLocationInView(const View* v) const;
};

enum class Key { Return, Backspace, Delete, Tab, Escape, Left, Right, Up, Down, Home, End };

}  // namespace plat
