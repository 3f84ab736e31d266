#pragma once
// Shared set-up of the view toolkit tests: a manual clock, an empty run loop and a window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace uitest {

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::Clock::setManual(1'000'000'000.0);
        plat::Screen::mainScreen().reload();
        plat::animation::clearRecords();
        window = std::make_shared<plat::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        plat::RunLoop::main().reset();
        plat::animation::clearRecords();
        plat::Clock::setReal();
    }
    std::shared_ptr<plat::Window> window;
};

// A plain opaque image of the given size in points (scale 2).
inline std::shared_ptr<const plat::Image> solidImage(double w, double h,
                                                     std::uint32_t argb = 0xFF3366CC) {
    const int pw = int(w * 2), ph = int(h * 2);
    return plat::Image::fromPixels(pw, ph, std::vector<std::uint32_t>(std::size_t(pw * ph), argb),
                                   2);
}

inline bool rectNear(const plat::Rect& a, const plat::Rect& b, double eps = 0.01) {
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps &&
           std::abs(a.width() - b.width()) < eps && std::abs(a.height() - b.height()) < eps;
}

}  // namespace uitest
