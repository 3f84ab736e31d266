/*
 * Tests the animation record behind View::animate. The animations closure sets final values at
 * once, while each changed property is recorded with its old and new value in
 * animation::running(). The completion runs from the main run loop only once Clock passes delay
 * plus duration, and the animation::presentation functions interpolate between the recorded values
 * by clock time. The Layer tests cover a view's own layer, its sublayers and keyed LayerAnimation
 * records.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

using namespace plat;
using uitest::UiTest;

TEST_F(UiTest, BlockAnimationShowsFinalValuesAtOnceAndCompletesOnTheClock) {
    auto v = std::make_shared<View>(Rect(0, 0, 100, 100));
    v->setAlpha(0);
    window->addSubview(v);
    int done = 0;
    bool finishedFlag = false;
    View::animate(
        0.2,
        [&] {
            v->setAlpha(1);
            v->setFrame(Rect(10, 0, 100, 100));
            v->setBackgroundColor(Color::black(0.7));
        },
        [&](bool finished) {
            ++done;
            finishedFlag = finished;
        });
    EXPECT_EQ(v->alpha(), 1);
    EXPECT_EQ(v->x(), 10);
    EXPECT_EQ(v->backgroundColor(), Color::black(0.7));
    // One animate call makes one record, with one change per property set in the closure, in the
    // order set: alpha, frame, background colour.
    ASSERT_EQ(animation::running().size(), 1u);
    const auto& rec = animation::running()[0];
    EXPECT_EQ(rec.duration, 0.2);
    ASSERT_EQ(rec.changes.size(), 3u);
    EXPECT_EQ(rec.changes[0].property, "alpha");
    EXPECT_EQ(rec.changes[0].fromAlpha, 0);
    EXPECT_EQ(rec.changes[0].toAlpha, 1);
    EXPECT_EQ(rec.changes[1].fromFrame, Rect(0, 0, 100, 100));
    EXPECT_TRUE(animation::isAnimating(v.get(), "frame"));

    // Draining alone fires nothing; 0.19 seconds is still short of 0.2, and 0.21 in total passes
    // it.
    RunLoop::main().drain();
    EXPECT_EQ(done, 0);  // the completion waits for the clock
    Clock::advance(0.19);
    EXPECT_EQ(done, 0);
    Clock::advance(0.02);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_TRUE(animation::running().empty());
    EXPECT_FALSE(animation::isAnimating(v.get()));
}

TEST_F(UiTest, ZeroDurationAndDelayedAnimationsStillCompleteFromTheLoop) {
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    std::vector<int> order;
    View::animate(
        0, [&] { v->setAlpha(0.5); }, [&](bool) { order.push_back(1); });
    // Even a zero-duration animation does not complete inside animate; its completion waits for
    // the loop.
    EXPECT_TRUE(order.empty());
    View::animate(
        0.3, 0.5, AnimationOptions::CurveEaseOut, [&] { v->setAlpha(0.2); },
        [&](bool) { order.push_back(2); });
    RunLoop::main().drain();
    EXPECT_EQ(order, (std::vector<int>{1}));
    // 0.3 and 0.5 add to 0.8: at 0.79 the second completion has not run, and at 0.81 it has.
    Clock::advance(0.79);
    EXPECT_EQ(order, (std::vector<int>{1}));
    Clock::advance(0.02);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Changes outside an animations closure, or without animation, are not recorded.
    View::performWithoutAnimation([&] { v->setAlpha(1); });
    v->setAlpha(0.3);
    EXPECT_TRUE(animation::running().empty());
}

TEST(LayerTest, ViewLayerSharesTheViewAndSublayersKeepTheirOwn) {
    auto v = std::make_shared<View>(Rect(0, 0, 320, 49));
    v->layer().setBackgroundColor(Color::rgb(233, 80, 63));
    // The view's layer shares the view's own properties: a layer background is the view's
    // background, and masksToBounds is clipsToBounds.
    EXPECT_EQ(v->backgroundColor(), Color::rgb(233, 80, 63));
    v->layer().setMasksToBounds(true);
    EXPECT_TRUE(v->clipsToBounds());
    v->layer().setCornerRadius(4);
    v->layer().setBorderWidth(1);
    v->layer().setBorderColor(Color::white());

    auto rule = Layer::create();
    rule->setFrame(Rect(0, 0, 320, 0.5));
    rule->setBackgroundColor(Color::black(0.5));
    v->layer().addSublayer(rule);
    ASSERT_EQ(v->layer().sublayers().size(), 1u);
    EXPECT_EQ(rule->superlayer(), &v->layer());
    EXPECT_EQ(rule->frame(), Rect(0, 0, 320, 0.5));
    // The sublayer's own colour does not leak into the view's background.
    EXPECT_EQ(v->backgroundColor(), Color::rgb(233, 80, 63));
    rule->removeFromSuperlayer();
    EXPECT_TRUE(v->layer().sublayers().empty());
}

TEST_F(UiTest, PositionAnimationsAreRecordedOnTheLayer) {
    auto pin = std::make_shared<View>(Rect(0, 0, 20, 30));
    LayerAnimation a;
    a.keyPath = "position";
    a.fromValue = pin->layer().position();
    // The pin's centre is (10, 15), so the target is 10 points higher, at (10, 5).
    a.toValue = {pin->center().x, pin->center().y - 10};
    a.duration = 0.5;
    a.repeatCount = 3;
    a.autoreverses = true;
    pin->layer().addAnimation(a, "jump");
    const LayerAnimation* got = pin->layer().animationForKey("jump");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->toValue, (Point{10, 5}));
    // beginTime is stamped from the clock when the animation is added.
    EXPECT_EQ(got->beginTime, Clock::now());
    pin->layer().addAnimation(a, "jump");  // same key replaces
    EXPECT_EQ(pin->layer().animations().size(), 1u);
    pin->layer().removeAllAnimations();
    EXPECT_EQ(pin->layer().animationForKey("jump"), nullptr);
}

TEST_F(UiTest, PresentationValuesMoveFromStartToEndOnTheClock) {
    auto v = std::make_shared<View>(Rect(0, 0, 100, 100));
    v->setAlpha(0);
    View::animate(1, 0, AnimationOptions::CurveLinear, [&] {
        v->setAlpha(1);
        v->setFrame(Rect(100, 0, 100, 100));
        v->setBackgroundColor(Color::black(0.7));
    });
    EXPECT_EQ(animation::presentationAlpha(*v), 0);
    Clock::advance(0.25);
    // Linear over one second, a quarter of the way in: alpha 0 to 1 reads 0.25, x 0 to 100 reads
    // 25, and background alpha 0 to 0.7 reads 0.175 while red stays 0.
    EXPECT_NEAR(animation::presentationAlpha(*v), 0.25, 1e-9);
    EXPECT_NEAR(animation::presentationFrame(*v).x(), 25, 1e-9);
    EXPECT_NEAR(animation::presentationBackgroundColor(*v).a, 0.175, 1e-9);
    EXPECT_EQ(animation::presentationBackgroundColor(*v).r, 0);
    // Past the end, presentation values equal the model values.
    Clock::advance(1);
    EXPECT_EQ(animation::presentationFrame(*v), v->frame());
    EXPECT_EQ(animation::presentationAlpha(*v), 1);
}
