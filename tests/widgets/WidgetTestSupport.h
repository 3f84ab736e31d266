#pragma once
// Shared set-up of the widget tests: a manual clock, an empty run loop and a key window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TouchSupport.h"

namespace widgettest {

class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::main().reset();
        plat::Clock::setManual(1'000'000'000.0);
        plat::Screen::mainScreen().reload();
        window = std::make_shared<plat::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        plat::RunLoop::main().reset();
        plat::Clock::setReal();
    }
    // A tap at the centre of a view, through the window's touches.
    void tapView(const plat::View& v) {
        testing_support::waitForTouches(*window);
        window->tap(v.convertPoint(v.bounds().center(), nullptr));
    }
    std::shared_ptr<plat::Window> window;
};

inline bool rectNear(const plat::Rect& a, const plat::Rect& b, double eps = 0.01) {
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps &&
           std::abs(a.width() - b.width()) < eps && std::abs(a.height() - b.height()) < eps;
}

}  // namespace widgettest
