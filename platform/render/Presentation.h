#pragma once
// What a live window shows while animations run. Views already hold their final values (see
// platform/ui/Animation.h); a desktop window draws the values in between, so a push slides and a
// fade fades. Screenshots never use this: they show the final state, as tests expect.
#include <unordered_map>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace plat {

class Layer;
class View;

struct PresentedValues {
    bool hasFrame = false, hasAlpha = false, hasColor = false;
    Rect frame;
    double alpha = 1;
    Color backgroundColor;
};

class Presentation {
  public:
    // The in-between values of every running block animation at Clock time now.
    static Presentation atTime(double now);
    bool empty() const { return views_.empty(); }
    const PresentedValues* find(const View* view) const;

    // Where a layer with a running position animation stands at now (its frame's origin moved so
    // the centre is on the animated position); false when none runs.
    static bool layerPosition(const Layer& layer, double now, Point& position);

    // Ease in-out of the phone's default animation curve, t in 0..1.
    static double easeInOut(double t);

  private:
    std::unordered_map<const View*, PresentedValues> views_;
};

}  // namespace plat
