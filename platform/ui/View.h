#pragma once
// The base of everything on screen. Frames are in points in the superview's coordinates; bounds
// origin shifts the content (a scroll view's content offset). Views are held by std::shared_ptr:
// a superview owns its subviews, a subview's superview pointer is non-owning (cleared when the
// superview goes). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Touch.h"

namespace plat {

class GraphicsContext;
class GestureRecognizer;
class ViewController;
class Window;

// How a subview follows its superview's size changes (bit set).
struct Autoresizing {
    static constexpr unsigned None = 0;
    static constexpr unsigned FlexibleLeftMargin = 1u << 0;
    static constexpr unsigned FlexibleWidth = 1u << 1;
    static constexpr unsigned FlexibleRightMargin = 1u << 2;
    static constexpr unsigned FlexibleTopMargin = 1u << 3;
    static constexpr unsigned FlexibleHeight = 1u << 4;
    static constexpr unsigned FlexibleBottomMargin = 1u << 5;
    static constexpr unsigned FlexibleSize = FlexibleWidth | FlexibleHeight;
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// Where an image of the given size lands inside bounds under a content mode.
Rect contentModeRect(ContentMode mode, const Rect& bounds, Size content);

class View : public std::enable_shared_from_this<View> {
  public:
    View();
    explicit View(const Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Name shown in dumps: the C++ class name without the plat:: prefix ("Button", "JK_TabBar").
    virtual std::string className() const;

    // ---- Geometry --------------------------------------------------------------------------
    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return Rect(boundsOrigin_, frame_.size); }
    // Keeps the centre; a new origin scrolls the content.
    virtual void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point c);

    // Convenience accessors of the frame (the app's view-geometry helpers).
    double x() const { return frame_.origin.x; }
    double y() const { return frame_.origin.y; }
    double width() const { return frame_.size.width; }
    double height() const { return frame_.size.height; }
    double right() const { return frame_.origin.x + frame_.size.width; }
    double bottom() const { return frame_.origin.y + frame_.size.height; }
    Point origin() const { return frame_.origin; }
    Size size() const { return frame_.size; }
    void setX(double x);
    void setY(double y);
    void setWidth(double w);
    void setHeight(double h);
    void setRight(double r);   // moves the view so its right edge is r (width kept)
    void setBottom(double b);  // moves the view so its bottom edge is b (height kept)
    void setOrigin(Point p);
    void setSize(Size s);
    void setCenterX(double cx);
    void setCenterY(double cy);

    // ---- Hierarchy -------------------------------------------------------------------------
    View* superview() const { return superview_; }
    std::shared_ptr<View> superviewShared() const;
    // Back to front.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds on top; adding a subview that is already here brings it to the front; a view that has
    // another superview leaves it first.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(std::size_t i, std::size_t j);
    void removeAllSubviews();
    bool isDescendantOfView(const View* view) const;  // true for the view itself
    // The window at the root of this view's tree, or null.
    Window* window() const;
    // Hooks (the base does nothing).
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow();

    // Tag; viewWithTag searches depth-first, this view first.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    std::shared_ptr<View> viewWithTag(std::int64_t tag);

    // ---- Appearance ------------------------------------------------------------------------
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    virtual void setAlpha(double alpha);
    Color backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode) { contentMode_ = mode; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // The accent of controls (caret, switch, search bar): the view's own, else the nearest
    // ancestor's, else the platform's blue (0,122,255). A clear colour clears the view's own.
    Color tintColor() const;
    void setTintColor(const Color& color);
    Layer& layer() { return *layer_; }
    const Layer& layer() const { return *layer_; }
    // Asks for a redraw (the window is drawn whole; this only marks it dirty).
    virtual void setNeedsDisplay();

    // ---- Layout ----------------------------------------------------------------------------
    // Override to place subviews; called by layoutIfNeeded when needed (after a size change,
    // setNeedsLayout or when first laid out). The base does nothing.
    virtual void layoutSubviews();
    // Marks the view; a window lays out pending views on the next run-loop pass, and render
    // and the driver lay out before they draw or hit-test.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (if marked) and every marked view below it, top down.
    void layoutIfNeeded();
    // The size the view would like within the given size; the base answers its current size.
    virtual Size sizeThatFits(Size size) const;
    // Resizes the view to sizeThatFits(current size), keeping its origin.
    void sizeToFit();

    // ---- Drawing ---------------------------------------------------------------------------
    // Draws the view's own content in its bounds' coordinates; render calls it after the
    // background and before the subviews. The base draws nothing.
    virtual void drawContent(GraphicsContext& gc, const Rect& bounds);

    // ---- Hit-testing and coordinates -------------------------------------------------------
    // The deepest visible, interactive view containing p (in this view's bounds coordinates);
    // front-most subviews first. Hidden views, alpha < 0.01 and non-interactive views (with
    // everything below them) are skipped.
    virtual View* hitTest(Point p);
    virtual bool pointInside(Point p) const;
    // Between this view's bounds coordinates and another view's (null: the window, or the root
    // of the tree when not in a window).
    Point convertPoint(Point p, const View* toView) const;
    Point convertPointFromView(Point p, const View* fromView) const;
    Rect convertRect(const Rect& r, const View* toView) const;
    Rect convertRectFromView(const Rect& r, const View* fromView) const;
    Rect frameInWindow() const { return convertRect(bounds(), nullptr); }

    // ---- Touches and keys (responder chain) ------------------------------------------------
    // The base passes each touch on to the view's controller (for a controller's root view),
    // else to the superview.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // A wheel turn or a pinch over the view, at location (this view's points): factor > 1 zooms
    // in. True when the view zoomed; the window offers it to the superviews until one does.
    virtual bool zoom(double /*factor*/, Point /*location*/) { return false; }
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder if it is this view or below it; true when none is left.
    bool endEditing(bool force);
    // Typing reaches the window's first responder here.
    virtual void insertText(const std::string& text);
    virtual void keyPressed(Key key);

    // ---- Gestures --------------------------------------------------------------------------
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Asked before a recognizer (of this view or an ancestor) recognizes a touch that began on
    // this view; the base agrees.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);

    // ---- Text for the driver ---------------------------------------------------------------
    // What a driver can tap or wait for: a label's text, a button's current title, a text
    // field's text...; the base answers the accessibility label (empty by default).
    virtual std::string accessibleText() const { return accessibilityLabel_; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& label) { accessibilityLabel_ = label; }

    // The controller whose root view this is, or null.
    ViewController* viewController() const { return viewController_; }

    // ---- Block animations (see Animation.h) ------------------------------------------------
    static void animate(double duration, std::function<void()> animations,
                        std::function<void(bool)> completion = {});
    static void animate(double duration, double delay, unsigned options,
                        std::function<void()> animations,
                        std::function<void(bool)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);

  protected:
    // Subclasses with content that depends on state call this when the state changes.
    void markNeedsLayoutUp();
    bool isWindowView_ = false;

  private:
    friend class ViewController;
    friend class Window;
    void applyAutoresizing(Size oldSize, Size newSize);
    void detachChild(std::size_t index);
    void notifyWillMoveToWindow(Window* w);
    void notifyDidMoveToWindow();
    void forwardTouch(const Touch& touch);

    Rect frame_;
    Point boundsOrigin_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::unique_ptr<Layer> layer_;
    ViewController* viewController_ = nullptr;
    std::string accessibilityLabel_;
    std::int64_t tag_ = 0;
    Color backgroundColor_ = Color::clear();
    Color tintColor_ = Color::clear();
    double alpha_ = 1;
    unsigned autoresizingMask_ = Autoresizing::None;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool hidden_ = false;
    bool userInteractionEnabled_ = true;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool descendantNeedsLayout_ = false;
    bool inLayout_ = false;
};

}  // namespace plat
