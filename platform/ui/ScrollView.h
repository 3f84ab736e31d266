#pragma once
// A scroll view: its bounds origin is the content offset, so its subviews (exactly the ones
// added: it has no indicator views of its own) move as it scrolls. It clips to its bounds.
//
// A user drag (the window hands it any touch that moves more than 10 points in a direction it can
// scroll) moves the content with the finger; beyond the edges it follows at half rate when
// bounces is on and stops at the edge otherwise. On release it settles: with paging to a page
// boundary - the page the drag started on, or the next one in the drag's direction when the drag
// went at least kPagingThreshold points - else to the nearest offset inside the content. The
// offset jumps to the settled value at once; the delegate hears scrollViewDidEndDecelerating
// kSettleSeconds later on the run loop (the app's clock).
#include <cstdint>

#include "platform/ui/View.h"

namespace plat {

class ScrollView;

// All optional; a weak, non-owning delegate (the owner clears it before it goes).
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
  public:
    static constexpr double kPagingThreshold = 30;
    static constexpr double kSettleSeconds = 0.3;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset jumps, scrollViewDidEndScrollingAnimation follows after kSettleSeconds.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }
    // Scrolls (minimally) so rect (in content coordinates) is visible.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The offsets the content can rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool p) { pagingEnabled_ = p; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }

    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // A mouse wheel's turn: moves the content by delta points (a page per turn when paging),
    // within the content, and tells the delegate as a short drag would. False when scrolling is
    // off or the content cannot move that way (an enclosing scroll view may take it then).
    bool scrollByWheel(Point delta);

    // Whether a drag with this translation (window points) should scroll this view.
    virtual bool canBeginDrag(Point translation) const;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  protected:
    // Subclasses (tables) hear every offset change here; the base tells the delegate.
    virtual void didScroll();

  private:
    Point clampOffset(Point p) const;
    Point settleTarget() const;
    void endDrag();

    Size contentSize_;
    EdgeInsets contentInset_;
    ScrollViewDelegate* delegate_ = nullptr;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool scrollsToTop_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool tracking_ = false;
    Point dragStartOffset_;
    Point dragStartTouch_;
    std::uint64_t settleTimer_ = 0;
};

}  // namespace plat
