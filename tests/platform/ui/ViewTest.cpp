/*
 * Tests View's subview order, tag search, geometry and coordinate conversion, hit testing,
 * autoresizing, layout scheduling, the window overlay and tint inheritance. Most tests build bare
 * views with box() and need no window. The UiTest ones run inside the test window, where pending
 * layout runs only when the main run loop is drained or layoutIfNeeded is called.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/platform/TestColors.h"

using namespace plat;
using uitest::UiTest;

namespace {
// A plain View with the given frame, held by a shared pointer because addSubview takes shared
// pointers.
std::shared_ptr<View> box(double x, double y, double w, double h) {
    return std::make_shared<View>(Rect(x, y, w, h));
}
}  // namespace

TEST(ViewHierarchy, ReAddingBringsToFrontAndInsertionsKeepOrder) {
    auto root = box(0, 0, 100, 100);
    auto a = box(0, 0, 10, 10), b = box(0, 0, 10, 10), c = box(0, 0, 10, 10);
    root->addSubview(a);
    root->addSubview(b);
    root->addSubview(c);
    // Subviews are ordered back to front, so re-adding a present view moves it to the end: b, c,
    // a.
    root->addSubview(a);  // already there: moves to the front
    ASSERT_EQ(root->subviews().size(), 3u);
    EXPECT_EQ(root->subviews()[0], b);
    EXPECT_EQ(root->subviews()[2], a);

    // Sending a to the back gives a, b, c; bringing b to the front then gives a, c, b.
    root->sendSubviewToBack(a.get());
    EXPECT_EQ(root->subviews()[0], a);
    root->bringSubviewToFront(b.get());
    EXPECT_EQ(root->subviews()[2], b);

    auto d = box(0, 0, 1, 1), e = box(0, 0, 1, 1);
    // d goes just below c and e just above it, which turns a, c, b into a, d, c, e, b.
    root->insertSubviewBelow(d, c.get());
    root->insertSubviewAbove(e, c.get());
    std::vector<View*> order;
    for (auto& s : root->subviews()) order.push_back(s.get());
    EXPECT_EQ(order, (std::vector<View*>{a.get(), d.get(), c.get(), e.get(), b.get()}));

    // Moving to another parent leaves the first one.
    auto other = box(0, 0, 10, 10);
    // Adding c to another parent removes it from root, so root goes from five subviews to four.
    other->addSubview(c);
    EXPECT_EQ(c->superview(), other.get());
    EXPECT_EQ(root->subviews().size(), 4u);
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());
}

TEST(ViewHierarchy, ViewWithTagSearchesDepthFirstIncludingSelf) {
    auto root = box(0, 0, 100, 100);
    root->setTag(7);
    auto a = box(0, 0, 10, 10), a1 = box(0, 0, 1, 1), b = box(0, 0, 10, 10);
    a1->setTag(3);
    b->setTag(3);
    root->addSubview(a);
    a->addSubview(a1);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(7), root);
    // Both a1 and b carry tag 3; a1 is found because a's subtree is searched before b.
    EXPECT_EQ(root->viewWithTag(3), a1);  // depth-first: inside a before b
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(ViewGeometry, AccessorsSettersCentreAndBounds) {
    auto v = box(10, 20, 100, 50);
    // right is x plus width (10 + 100) and bottom is y plus height (20 + 50); setRight(300) moves
    // x to 200 and keeps the width.
    EXPECT_EQ(v->right(), 110);
    EXPECT_EQ(v->bottom(), 70);
    v->setRight(300);
    EXPECT_EQ(v->x(), 200);
    v->setBottom(100);
    EXPECT_EQ(v->y(), 50);
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), Rect(-50, -25, 100, 50));
    // A new bounds size is applied around the centre (0, 0), so 20 × 10 gives the origin (−10,
    // −5).
    v->setBounds(Rect(0, 0, 20, 10));  // keeps the centre
    EXPECT_EQ(v->frame(), Rect(-10, -5, 20, 10));
}

TEST(ViewGeometry, ConvertsThroughBoundsOrigins) {
    auto root = box(0, 0, 320, 568);
    auto scroller = box(10, 100, 300, 200);
    scroller->setBounds(Rect(0, 50, 300, 200));  // scrolled down 50
    auto child = box(5, 60, 50, 50);
    root->addSubview(scroller);
    scroller->addSubview(child);
    // The child's (0, 0) is at (5, 60) in the scroller's bounds; minus the 50 scroll that is (5,
    // 10), plus the scroller's origin (10, 100) that is (15, 110). Null means window coordinates,
    // which match root's here because root sits at the origin.
    EXPECT_EQ(child->convertPoint({0, 0}, nullptr), (Point{15, 110}));
    EXPECT_EQ(child->convertPoint({0, 0}, root.get()), (Point{15, 110}));
    EXPECT_EQ(root->convertPoint({15, 110}, child.get()), (Point{0, 0}));
    EXPECT_EQ(child->convertPointFromView({15, 110}, nullptr), (Point{0, 0}));
    EXPECT_EQ(child->frameInWindow(), Rect(15, 110, 50, 50));
}

TEST(ViewHitTest, SkipsHiddenTransparentAndNonInteractiveAndPrefersFrontMost) {
    auto root = box(0, 0, 200, 200);
    auto back = box(0, 0, 100, 100);
    auto front = box(50, 50, 100, 100);
    root->addSubview(back);
    root->addSubview(front);
    // (75, 75) lies in both boxes, and front was added later, so it wins. (190, 190) is only in
    // root, and (250, 10) is outside root, so nothing is hit.
    EXPECT_EQ(root->hitTest({75, 75}), front.get());  // overlap: front-most
    EXPECT_EQ(root->hitTest({25, 25}), back.get());
    EXPECT_EQ(root->hitTest({190, 190}), root.get());
    EXPECT_EQ(root->hitTest({250, 10}), nullptr);

    front->setHidden(true);
    EXPECT_EQ(root->hitTest({75, 75}), back.get());
    front->setHidden(false);
    // An alpha of 0.005 leaves the view out of hit testing, while 0.02 counts as visible to
    // touches.
    front->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({75, 75}), back.get());
    front->setAlpha(0.02);
    EXPECT_EQ(root->hitTest({75, 75}), front.get());
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({75, 75}), back.get());

    // A non-interactive parent hides its interactive children; children outside their parent's
    // bounds are not reached.
    auto child = box(0, 0, 10, 10);
    front->addSubview(child);
    // (55, 55) is (5, 5) in front, inside child, but a non-interactive front also hides its child,
    // so back is hit.
    EXPECT_EQ(root->hitTest({55, 55}), back.get());
    front->setUserInteractionEnabled(true);
    EXPECT_EQ(root->hitTest({55, 55}), child.get());
    auto outside = box(-40, 0, 10, 10);
    front->addSubview(outside);
    // outside sits at window x 10 to 20, left of front's bounds, so it is not reached from front
    // and the point at x 15 goes to back.
    EXPECT_EQ(root->hitTest({15, 55}), back.get());

    // Labels do not take touches: the view under them does.
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 100));
    back->addSubview(label);
    // The label covers (25, 25), yet the hit goes to back, the view under it.
    EXPECT_EQ(root->hitTest({25, 25}), back.get());
}

TEST(ViewAutoresizing, FlexibleMarginsAndSizesFollowTheSuperview) {
    auto root = box(0, 0, 320, 480);
    struct Case {
        unsigned mask;
        Rect start;
        Rect expected;  // after the root grows to 420 x 568
    };
    // Root grows by 100 in width and by 88 in height. A flexible left margin moves 220 to 320, and
    // a flexible top margin moves 430 to 518. With both horizontal margins flexible, the 100 is
    // split evenly: 110 + 50 = 160. The width and the right margin share the 100 as 300 : 10, so
    // the width gains about 96.8.
    const Case cases[] = {
        {Autoresizing::None, {10, 10, 100, 50}, {10, 10, 100, 50}},
        {Autoresizing::FlexibleWidth, {10, 10, 300, 50}, {10, 10, 400, 50}},
        {Autoresizing::FlexibleLeftMargin, {220, 10, 100, 50}, {320, 10, 100, 50}},
        {Autoresizing::FlexibleTopMargin, {0, 430, 320, 50}, {0, 518, 320, 50}},
        {Autoresizing::FlexibleSize, {0, 0, 320, 480}, {0, 0, 420, 568}},
        // Both margins flexible: the view stays centred.
        {Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin,
         {110, 0, 100, 10},
         {160, 0, 100, 10}},
        // Width and right margin share the change in proportion (300 : 10).
        {Autoresizing::FlexibleWidth | Autoresizing::FlexibleRightMargin,
         {10, 0, 300, 10},
         {10, 0, 300 + 100 * 300.0 / 310, 10}},
    };
    std::vector<std::shared_ptr<View>> views;
    for (const auto& c : cases) {
        auto v = std::make_shared<View>(c.start);
        v->setAutoresizingMask(c.mask);
        root->addSubview(v);
        views.push_back(v);
    }
    // Changing root's frame resizes every subview according to its own mask.
    root->setFrame(Rect(0, 0, 420, 568));
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_TRUE(uitest::rectNear(views[i]->frame(), cases[i].expected)) << "case " << i;

    // Nested: a flexible child of a flexible child follows too; off switches it off.
    auto inner = box(0, 0, 420, 568);
    inner->setAutoresizingMask(Autoresizing::FlexibleSize);
    // views[4] is the FlexibleSize case, now 420 × 568. When root shrinks to 320, views[4] and
    // inner both become 320 wide.
    views[4]->addSubview(inner);
    root->setFrame(Rect(0, 0, 320, 568));
    EXPECT_EQ(inner->frame(), Rect(0, 0, 320, 568));
    // With resizing of subviews off, views[4] still follows root but inner keeps 320 × 568.
    views[4]->setAutoresizesSubviews(false);
    root->setFrame(Rect(0, 0, 200, 568));
    EXPECT_EQ(inner->frame(), Rect(0, 0, 320, 568));
}

namespace {
// Counts layout passes and makes the first subview the left half, so the child's frame shows which
// size the last layout saw.
class CountingView : public View {
  public:
    using View::View;
    int layouts = 0;
    void layoutSubviews() override {
        ++layouts;
        if (!subviews().empty()) subviews()[0]->setFrame(Rect(0, 0, width() / 2, height()));
    }
};
}  // namespace

TEST_F(UiTest, LayoutRunsWhenNeededAndOnTheNextLoopPass) {
    auto v = std::make_shared<CountingView>(Rect(0, 0, 100, 100));
    auto child = box(0, 0, 1, 1);
    v->addSubview(child);
    window->addSubview(v);
    // Adding to the window left a layout pending; draining runs it once, and the child becomes 50
    // × 100.
    plat::RunLoop::main().drain();
    EXPECT_EQ(v->layouts, 1);
    EXPECT_EQ(child->frame(), Rect(0, 0, 50, 100));

    v->layoutIfNeeded();  // nothing pending
    EXPECT_EQ(v->layouts, 1);
    // Only a size change marks layout as needed; the move at 301 changes the origin alone and
    // triggers none.
    v->setFrame(Rect(0, 0, 200, 100));  // a size change asks for layout
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
    EXPECT_EQ(child->frame(), Rect(0, 0, 100, 100));
    v->setFrame(Rect(10, 10, 200, 100));  // a move does not
    plat::RunLoop::main().drain();
    EXPECT_EQ(v->layouts, 2);
    v->setNeedsLayout();
    plat::RunLoop::main().drain();
    EXPECT_EQ(v->layouts, 3);
}

TEST_F(UiTest, WindowOverlayStaysOnTopAndLetsTouchesThrough) {
    auto v = box(0, 0, 320, 568);
    window->addSubview(v);
    // The window's overlay view stays the last subview even after v is added.
    EXPECT_EQ(window->subviews().back(), window->overlayView());
    EXPECT_EQ(window->hitTest({10, 10}), v.get());
    auto toast = box(100, 500, 100, 30);
    // The overlay catches touches only on its own subviews, such as the toast; elsewhere the touch
    // reaches v.
    window->overlay().addSubview(toast);
    EXPECT_EQ(window->hitTest({150, 510}), toast.get());
    EXPECT_EQ(window->hitTest({10, 10}), v.get());
    EXPECT_EQ(v->window(), window.get());
    EXPECT_EQ(Window::keyWindow(), window.get());
}

TEST(ViewAppearance, TintColourIsInheritedFromTheNearestAncestor) {
    auto root = box(0, 0, 100, 100), mid = box(0, 0, 10, 10), leaf = box(0, 0, 1, 1);
    root->addSubview(mid);
    mid->addSubview(leaf);
    // With no tint set on any ancestor the default is rgb(0, 122, 255). Clear counts as unset, so
    // at 332 the leaf falls back to root's grey.
    EXPECT_EQ(leaf->tintColor(), Color::rgb(0, 122, 255));
    root->setTintColor(test_colors::grey);
    EXPECT_EQ(leaf->tintColor(), test_colors::grey);
    mid->setTintColor(test_colors::teal);
    EXPECT_EQ(leaf->tintColor(), test_colors::teal);
    mid->setTintColor(Color::clear());
    EXPECT_EQ(leaf->tintColor(), test_colors::grey);
}
