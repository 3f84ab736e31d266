#pragma once
// Shared set-up of the view toolkit tests: the window-test base (a manual clock, an empty run
// loop and a key window), and small image and rect helpers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "tests/support/WindowTest.h"

namespace uitest {

class UiTest : public testing_support::WindowTest {
  protected:
    UiTest() : WindowTest(Setup{.clockStart = 1'000'000'000.0}) {}
};

// A plain opaque image of the given size in points (scale 2).
inline std::shared_ptr<const plat::Image> solidImage(double w, double h,
                                                     std::uint32_t argb = 0xFF3366CC) {
    const int pw = int(w * 2), ph = int(h * 2);
    return plat::Image::fromPixels(pw, ph, std::vector<std::uint32_t>(std::size_t(pw * ph), argb),
                                   2);
}

using testing_support::rectNear;

}  // namespace uitest
