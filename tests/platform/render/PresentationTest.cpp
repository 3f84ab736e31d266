/*
 * Checks that a window drawn live shows view animations at the current clock time, while a
 * screenshot draw shows the final model values. It also checks that Presentation::layerPosition
 * follows a layer animation through repeats and autoreverses. The fixture sets a manual clock and
 * builds a white 100 by 100 window with a red 20 by 20 box at the origin. TearDown clears
 * animation records, resets the main run loop and restores the status bar and the real clock, so
 * no test leaks pending animations or fake time.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/render/Presentation.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

using namespace plat;

namespace {

class PresentationTest : public testing::Test {
  protected:
    void SetUp() override {
        // With a manual clock, only Clock::advance moves time, so animation progress is exact.
        Clock::setManual(1000000);
        StatusBar::shared().setHidden(true);
        window = std::make_shared<Window>(Rect(0, 0, 100, 100));
        window->setBackgroundColor(Color::white());
        box = std::make_shared<View>(Rect(0, 0, 20, 20));
        box->setBackgroundColor(Color::rgb(255, 0, 0));
        window->addSubview(box);
    }
    void TearDown() override {
        animation::clearRecords();
        RunLoop::main().reset();
        StatusBar::shared().setHidden(false);
        Clock::setReal();
    }
    // At scale 1, pixel coordinates equal points; animating selects the live presentation values
    // rather than the model frame.
    std::shared_ptr<const Image> draw(bool animating) {
        Canvas canvas({100, 100}, 1);
        view_renderer::drawWindow(canvas.context(), *window, animating);
        return canvas.makeImage();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<View> box;
};

TEST_F(PresentationTest, ALiveWindowShowsAnimationsHalfWayScreenshotsTheEnd) {
    View::animate(1.0, [&] { box->setFrame(Rect(80, 0, 20, 20)); }, {});
    Clock::advance(0.5);
    // Half-way with ease in-out is exactly the middle: x = 40.
    auto live = draw(true);
    // Live, the box spans x 40 to 60, so it covers 50 but not 90.
    EXPECT_EQ(live->pixelAt(50, 10), 0xffff0000u);
    EXPECT_EQ(live->pixelAt(90, 10), 0xffffffffu);
    auto shot = draw(false);
    // A screenshot shows the model frame, x 80 to 100.
    EXPECT_EQ(shot->pixelAt(50, 10), 0xffffffffu);
    EXPECT_EQ(shot->pixelAt(90, 10), 0xffff0000u);
    Clock::advance(1);
    EXPECT_EQ(draw(true)->pixelAt(90, 10), 0xffff0000u);  // over: the final frame
}

TEST_F(PresentationTest, FadesAndLayerPositionAnimations) {
    box->setAlpha(0);
    View::animate(1.0, 0, AnimationOptions::CurveLinear, [&] { box->setAlpha(1); });
    Clock::advance(0.5);
    // Half-way through a linear fade, red at alpha 0.5 over white leaves green at about 255 * 0.5
    // = 128.
    uint32_t p = *draw(true)->pixelAt(10, 10);
    EXPECT_NEAR(int((p >> 8) & 0xff), 128, 3);  // half red over white

    LayerAnimation move;
    move.fromValue = {10, 50};
    move.toValue = {90, 50};
    move.duration = 2;
    // A repeatCount of -1 repeats forever, and with autoreverses each 2-second run goes out and
    // comes back: x is 50 at 1 s, 90 at 2 s and 10 again at 4 s.
    move.repeatCount = -1;
    move.autoreverses = true;
    Layer layer;
    layer.setFrame(Rect(80, 40, 20, 20));
    layer.addAnimation(move, "position");
    Point at;
    ASSERT_TRUE(Presentation::layerPosition(layer, Clock::now() + 1, at));
    EXPECT_NEAR(at.x, 50, 1e-9);
    ASSERT_TRUE(Presentation::layerPosition(layer, Clock::now() + 2, at));
    EXPECT_NEAR(at.x, 90, 1e-9);
    ASSERT_TRUE(Presentation::layerPosition(layer, Clock::now() + 4, at));  // back, and again
    EXPECT_NEAR(at.x, 10, 1e-9);
    move.repeatCount = 1;
    move.autoreverses = false;
    // Adding under the same key replaces the endless animation; a single forward run of 2 s is
    // over at 2.5 s, so no position is given.
    layer.addAnimation(move, "position");
    EXPECT_FALSE(Presentation::layerPosition(layer, Clock::now() + 2.5, at));  // done
}

}  // namespace
