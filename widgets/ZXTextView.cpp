/*
 * Sets up a scrolling text view with a rounded border and a ZXTextViewHelper delegate that keeps
 * the length limit. It observes text-change notifications from the default center and shows or
 * hides the placeholder label in response. The label is made lazily in drawContent once
 * placeholder_ is non-empty, is kept behind the other subviews, and is found again by tag through
 * placeholderSubview. setText runs the same update directly.
 */
#include "widgets/ZXTextView.h"

#include "style/Palette.h"

using namespace plat;

ZXTextView::ZXTextView(const Rect& frame) : TextView(frame) {
    helper_ = std::make_shared<ZXTextViewHelper>();
    setDelegate(helper_.get());
    setScrollEnabled(true);
    setUserInteractionEnabled(true);
    setShowsVerticalScrollIndicator(true);
    setContentSize(Size{0, 600});
    layer().setBorderColor(palette::secondaryText);
    layer().setBorderWidth(0.5);
    layer().setCornerRadius(5);
    placeholder_ = "";
    placeholderColor_ = palette::secondaryText;
    textChangeObserver_ = ObserverToken(NotificationCenter::defaultCenter().addObserver(
        kTextViewTextDidChangeNotification, [this](const Notification& n) { textChanged(&n); }));
}

ZXTextView::~ZXTextView() {
    placeholder_.clear();
    placeHolderLabel_.reset();
    setDelegate(nullptr);
    retBlock_ = nullptr;
    // Ends the observation, whose lambda captures this.
    textChangeObserver_.reset();
}

void ZXTextView::setText(const std::string& text) {
    TextView::setText(text);
    // Runs the update directly, so text set in code also updates the placeholder.
    textChanged(nullptr);
}

std::shared_ptr<View> ZXTextView::placeholderSubview() const {
    // Checks each direct subview with viewWithTag, so any other view the screen tagged 999 could
    // be found instead of the label.
    for (const auto& v : subviews())
        if (auto found = v->viewWithTag(kPlaceholderTag)) return found;
    return nullptr;
}

void ZXTextView::textChanged(const Notification*) {
    // With no placeholder, the label's alpha is left as it is.
    if (placeholder_.empty()) return;
    if (auto label = placeholderSubview()) label->setAlpha(text().empty() ? 1 : 0);
}

void ZXTextView::setLargeTextLength(std::int64_t n) {
    largeTextLength_ = n;
    helper_->setLargeTextLength(n);
}

void ZXTextView::textViewEndEdit() {
    if (retBlock_) retBlock_();
}

void ZXTextView::drawContent(GraphicsContext& gc, const Rect& bounds) {
    if (!placeholder_.empty()) {
        if (!placeHolderLabel_) {
            // The label is inset 8 on the left and right, starts 0 tall and is sized by sizeToFit;
            // it starts hidden until the check below shows it.
            placeHolderLabel_ = std::make_shared<Label>(Rect(8, 8, bounds.width() - 16, 0));
            placeHolderLabel_->setNumberOfLines(0);
            placeHolderLabel_->setLineBreakMode(LineBreakMode::WordWrap);
            // The font is copied once, at creation; a later font change does not reach the label.
            placeHolderLabel_->setFont(font());
            placeHolderLabel_->setBackgroundColor(Color::clear());
            placeHolderLabel_->setTextColor(placeholderColor_);
            placeHolderLabel_->setAlpha(0);
            placeHolderLabel_->setTag(kPlaceholderTag);
            addSubview(placeHolderLabel_);
        }
        placeHolderLabel_->setText(placeholder_);
        placeHolderLabel_->sizeToFit();
        // Only when it moved: a redraw request from inside drawing would draw again at once.
        if (subviews().front() != placeHolderLabel_) sendSubviewToBack(placeHolderLabel_.get());
    }
    if (text().empty() && !placeholder_.empty()) {
        // This only shows the label; hiding it when text arrives is left to textChanged.
        if (auto label = placeholderSubview()) label->setAlpha(1);
    }
    TextView::drawContent(gc, bounds);
}
