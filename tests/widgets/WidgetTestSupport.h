#pragma once
// Shared set-up of the widget tests: the window-test base (a manual clock, an empty run loop and
// a key window), and a rect comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "tests/support/WindowTest.h"

namespace widgettest {

class WidgetTest : public testing_support::WindowTest {
  protected:
    WidgetTest() : WindowTest(Setup{.clockStart = 1'000'000'000.0}) {}
};

using testing_support::rectNear;

}  // namespace widgettest
