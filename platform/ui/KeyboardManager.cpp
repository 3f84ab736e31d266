/*
 * Runs an on-screen keyboard and keeps the edited input visible above it. Text inputs report the
 * start and end of editing to the shared KeyboardManager, which adds a KeyboardView to the
 * window's overlay and posts will and did notifications for show and hide. It also moves content
 * out of the keyboard's way, either by shifting the screen's top view up or, inside a scrollable
 * non-paging ScrollView, by adding bottom inset and scrolling. moved_, movedBy_, scrolling_ and
 * savedInset_ record that move so restoreContent can undo it before the next one. The key view
 * turns touches into text and keys sent to the window, and its bar buttons step through the
 * screen's inputs in reading order.
 */
#include "platform/ui/KeyboardManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Color.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

constexpr Color kBarColor = Color::rgb(247, 247, 247);
constexpr Color kKeysColor = Color::rgb(209, 212, 217);
constexpr Color kKeyColor = Color::rgb(255, 255, 255);
constexpr Color kSpecialKeyColor = Color::rgb(172, 179, 188);
constexpr Color kBarTitleColor = Color::rgb(0, 122, 255);
constexpr Color kBarDisabledTitleColor = Color::rgb(170, 170, 170);
constexpr double kTopMargin = 20;  // the status bar: content never moves its input above it

std::shared_ptr<Button> barButton(const std::string& title) {
    auto b = std::make_shared<Button>();
    b->setTitle(title, ControlState::Normal);
    b->setTitleColor(kBarTitleColor, ControlState::Normal);
    b->setTitleColor(kBarDisabledTitleColor, ControlState::Disabled);
    b->titleLabel().setFont(Font::systemFont(15));
    return b;
}

// Hidden, nearly transparent and non-interactive views are skipped with their whole subtree.
// Inputs are collected depth-first and sorted by position later.
void collectInputs(View& v, std::vector<TextInput*>& out) {
    if (v.isHidden() || v.alpha() < 0.01 || !v.isUserInteractionEnabled()) return;
    if (auto* input = dynamic_cast<TextInput*>(&v); input && v.canBecomeFirstResponder())
        out.push_back(input);
    for (const auto& s : v.subviews()) collectInputs(*s, out);
}

}  // namespace

// ---- KeyboardView ------------------------------------------------------------------------

KeyboardView::KeyboardView() {
    setBackgroundColor(kKeysColor);
    // The bar buttons hold no state; each calls the shared manager, so it acts on whichever input
    // is current when tapped.
    previous_ = barButton("上一项");
    next_ = barButton("下一项");
    done_ = barButton("完成");
    done_->titleLabel().setFont(Font::boldSystemFont(15));
    previous_->addTarget(ControlEvent::TouchUpInside,
                         [](Control&) { KeyboardManager::shared().goPrevious(); });
    next_->addTarget(ControlEvent::TouchUpInside,
                     [](Control&) { KeyboardManager::shared().goNext(); });
    done_->addTarget(ControlEvent::TouchUpInside,
                     [](Control&) { KeyboardManager::shared().done(); });
    addSubview(previous_);
    addSubview(next_);
    addSubview(done_);
}

void KeyboardView::setKeyboardType(KeyboardType t) {
    if (type_ == t) return;
    type_ = t;
    setNeedsDisplay();
}

// Previous and next sit at the left and done sits 4 points from the right edge; all three are 60
// wide and as tall as the toolbar.
void KeyboardView::layoutSubviews() {
    const double bar = KeyboardManager::kToolbarHeight;
    previous_->setFrame(Rect(4, 0, 60, bar));
    next_->setFrame(Rect(64, 0, 60, bar));
    done_->setFrame(Rect(width() - 64, 0, 60, bar));
}

// Keys are rebuilt from the current size and type on every call, so drawing and hit-testing always
// use the same layout.
std::vector<KeyboardView::Key> KeyboardView::keys() const {
    std::vector<Key> out;
    const double top = KeyboardManager::kToolbarHeight;
    const double h = height() - top, w = width();
    const bool digits = type_ == KeyboardType::NumberPad || type_ == KeyboardType::PhonePad ||
                        type_ == KeyboardType::DecimalPad;
    if (digits) {
        const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "删除"};
        // Three columns and four rows with 6-point gaps; on a 320-wide view each key is (320 - 24)
        // / 3 ≈ 98.7 wide.
        const double kw = (w - 4 * 6) / 3, kh = (h - 5 * 6) / 4;
        for (int i = 0; i < 12; ++i) {
            const int row = i / 3, col = i % 3;
            Key k{Rect(6 + col * (kw + 6), top + 6 + row * (kh + 6), kw, kh), labels[i], labels[i],
                  0};
            // Index 9 is the blank cell left of "0": it becomes "." on a decimal pad and is left
            // out otherwise.
            if (i == 9) {
                if (type_ != KeyboardType::DecimalPad) continue;
                k.label = k.text = ".";
            }
            // The last key sends Backspace instead of text.
            if (i == 11) {
                k.text.clear();
                k.special = 1;
            }
            out.push_back(k);
        }
        return out;
    }
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Ten keys and eleven 6-point gaps span the width; on a 320-wide view kw = (320 - 66) / 10 =
    // 25.4. Shorter rows are centred.
    const double kh = (h - 5 * 8) / 4, gap = 6, kw = (w - 11 * gap) / 10;
    for (int r = 0; r < 3; ++r) {
        const std::string row = rows[r];
        const double rowWidth = row.size() * kw + (row.size() - 1) * gap;
        const double x0 = (w - rowWidth) / 2;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string s(1, row[c]);
            out.push_back({Rect(x0 + c * (kw + gap), top + 8 + r * (kh + 8), kw, kh), s, s, 0});
        }
    }
    // Delete sits right of "m", as on a phone, taking the room to the edge.
    const double y3 = top + 8 + 2 * (kh + 8);
    // out.back() is the last letter of the third row.
    const Rect m = out.back().frame;
    out.push_back({Rect(m.maxX() + gap, y3, w - gap - (m.maxX() + gap), kh), "删除", "", 1});
    const double y4 = top + 8 + 3 * (kh + 8);
    // special 1 sends Backspace and 2 sends Return; touchesEnded has no branch for 3, so this key
    // sends nothing.
    out.push_back({Rect(gap, y4, kw * 2, kh), "123", "", 3});
    // The space bar spans from one gap after the 2-key-wide left key to one gap before the
    // 2.5-key-wide return key.
    out.push_back({Rect(gap * 2 + kw * 2, y4, w - 4 * gap - kw * 4.5, kh), "空格", " ", 0});
    out.push_back({Rect(w - gap - kw * 2.5, y4, kw * 2.5, kh), "换行", "", 2});
    return out;
}

void KeyboardView::drawContent(GraphicsContext& gc, const Rect& bounds) {
    const double bar = KeyboardManager::kToolbarHeight;
    gc.fillRect(Rect(0, 0, bounds.width(), bar), kBarColor);
    // A half-point line along the very top separates the bar from the content above it.
    gc.drawLine({0, 0.25}, {bounds.width(), 0.25}, 0.5, Color::rgb(178, 178, 178));
    TextLayoutOptions o;
    o.alignment = TextAlignment::Center;
    for (const Key& k : keys()) {
        const bool special = k.special != 0;
        gc.fillRoundedRect(k.frame, 5, special ? kSpecialKeyColor : kKeyColor);
        o.font = labelFont(k);
        gc.drawText(k.label, k.frame, o, Color::black());
    }
}

Font KeyboardView::labelFont(const Key& key) {
    // A label never gets cut short: one too long for its key is drawn smaller.
    const Font font = Font::systemFont(kLabelSize);
    const double room = std::max(0.0, key.frame.width() - 2 * kLabelPadding);
    return font.withSize(TextMeasurer::fittingFontSize(key.label, font, room, 0.5));
}

// Acts on touch-up only, on the first key whose frame holds the point; a touch outside every key,
// or a keyboard with no window, does nothing.
void KeyboardView::touchesEnded(const Touch& touch) {
    const Point p = touch.locationInView(this);
    Window* w = window();
    if (!w) return;
    for (const Key& k : keys()) {
        if (!k.frame.contains(p)) continue;
        if (k.special == 1)
            w->sendKey(plat::Key::Backspace);
        else if (k.special == 2)
            w->sendKey(plat::Key::Return);
        else if (!k.text.empty())
            w->sendText(k.text);
        return;
    }
}

// ---- KeyboardManager ---------------------------------------------------------------------

KeyboardManager& KeyboardManager::shared() {
    // One manager per process, created on first use.
    static KeyboardManager manager;
    return manager;
}

// While a HandOver lives, inputDidEndEditing clears the current input but keeps the keyboard up.
// Moving focus between inputs therefore doesn't hide and re-show it. previous_ restores the outer
// value, so guards can nest.
KeyboardManager::HandOver::HandOver() : previous_(shared().handingOver_) {
    shared().handingOver_ = true;
}
KeyboardManager::HandOver::~HandOver() {
    shared().handingOver_ = previous_;
}

// The keyboard counts as visible only when it exists and is still in a window.
bool KeyboardManager::isKeyboardVisible() const {
    return keyboard_ && keyboard_->window() != nullptr;
}

Rect KeyboardManager::keyboardFrame() const {
    return isKeyboardVisible() ? keyboard_->frame() : Rect();
}

std::shared_ptr<KeyboardView> KeyboardManager::keyboardView() const {
    return isKeyboardVisible() ? keyboard_ : nullptr;
}

// Only an input that is still alive and still editing counts as current.
TextInput* KeyboardManager::currentInput() const {
    auto v = current_.lock();
    if (!v) return nullptr;
    auto* input = dynamic_cast<TextInput*>(v.get());
    return input && input->isEditing() ? input : nullptr;
}

// A hidden keyboard, or one in another window, gets a fresh show. A keyboard already up in this
// window only changes type and is raised above the other overlay views.
void KeyboardManager::inputDidBeginEditing(TextInput& input) {
    View& view = input.inputView();
    Window* w = view.window();
    if (!w) return;
    current_ = view.weak_from_this();
    auto windowShared = std::static_pointer_cast<Window>(w->weak_from_this().lock());
    if (!windowShared) return;
    if (!isKeyboardVisible() || window_.lock() != windowShared) {
        if (isKeyboardVisible()) hide();
        window_ = windowShared;
        show(*w, input);
    } else {
        keyboard_->setKeyboardType(input.keyboardType());
        w->overlay().bringSubviewToFront(keyboard_.get());
    }
    moveContent(input);
    refreshBar();
}

void KeyboardManager::inputDidEndEditing(TextInput& input) {
    auto v = current_.lock();
    if (v && v.get() != &input.inputView()) return;  // another input has taken over already
    current_.reset();
    if (handingOver_) return;
    hide();
}

// begin sits just below the window's bottom edge and end sits flush with it. Example: in a
// 568-tall window, begin.y is 568 and end.y is 568 minus the total height. The view is placed at
// end at once; the notifications carry both frames and the duration.
void KeyboardManager::show(Window& window, TextInput& input) {
    const Rect wb = window.bounds();
    const double h = kKeyboardHeight + kToolbarHeight;
    const Rect begin(0, wb.height(), wb.width(), h);
    const Rect end(0, wb.height() - h, wb.width(), h);
    if (!keyboard_) keyboard_ = std::make_shared<KeyboardView>();
    keyboard_->setKeyboardType(input.keyboardType());
    keyboard_->setFrame(end);
    auto& center = NotificationCenter::defaultCenter();
    center.post(kKeyboardWillShowNotification, nullptr,
                keyboardUserInfo(begin, end, kAnimationDuration));
    // The keyboard is added between the two posts, so will-show observers still see it outside the
    // window.
    window.overlay().addSubview(keyboard_);
    center.post(kKeyboardDidShowNotification, nullptr,
                keyboardUserInfo(begin, end, kAnimationDuration));
}

void KeyboardManager::hide() {
    // With no keyboard up there is nothing to post, but a leftover move is still undone.
    if (!isKeyboardVisible()) {
        restoreContent();
        return;
    }
    const Rect begin = keyboard_->frame();
    // The end frame is the current one slid down by its own height, off the bottom.
    const Rect end = begin.offsetBy(0, begin.height());
    auto& center = NotificationCenter::defaultCenter();
    center.post(kKeyboardWillHideNotification, nullptr,
                keyboardUserInfo(begin, end, kAnimationDuration));
    restoreContent();
    keyboard_->removeFromSuperview();
    window_.reset();
    center.post(kKeyboardDidHideNotification, nullptr,
                keyboardUserInfo(begin, end, kAnimationDuration));
}

// Prefers the root controller's view when it holds the input; otherwise it climbs to the window's
// direct subview that contains the input. The overlay, or an input not under this window, gives
// null, so nothing moves.
std::shared_ptr<View> KeyboardManager::contentViewFor(Window& window, View& input) const {
    if (auto root = window.rootViewController()) {
        if (root->isViewLoaded() && input.isDescendantOfView(root->view().get()))
            return root->view();
    }
    View* v = &input;
    while (v->superview() && v->superview() != &window) v = v->superview();
    if (v->superview() != &window || v == window.overlayView().get()) return nullptr;
    return v->shared_from_this();
}

// Returns the nearest enclosing scroll view that has scrolling on and paging off.
ScrollView* KeyboardManager::scrollViewFor(Window& window, View& input) const {
    for (View* v = input.superview(); v && v != &window; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (scroll && scroll->isScrollEnabled() && !scroll->isPagingEnabled()) return scroll;
    }
    return nullptr;
}

void KeyboardManager::moveContent(TextInput& input) {
    if (!isKeyboardVisible()) return;
    View& view = input.inputView();
    Window* w = view.window();
    if (!w) return;
    if (!enabled_) {
        restoreContent();
        return;
    }
    if (ScrollView* scroll = scrollViewFor(*w, view)) {
        scrollContent(*scroll, view);
        return;
    }
    auto content = contentViewFor(*w, view);
    if (!content) {
        restoreContent();
        return;
    }
    // A different content view, or an earlier scroll-view move, is undone first, so only one move
    // is ever in effect.
    if (moved_.lock() != content || scrolling_) restoreContent();
    // Layout runs first so frameInWindow reflects current frames.
    w->layoutIfNeeded();
    const Rect r = view.frameInWindow();
    // top0 and bottom0 are the input's edges as laid out, before the current shift.
    const double top0 = r.y() - movedBy_, bottom0 = r.maxY() - movedBy_;
    const double limit = keyboardFrame().y() - distance_;
    // by is zero or negative: how far up to move so the input's bottom sits distance_ above the
    // keyboard. Example: keyboard top 300, distance_ 10, input bottom 350 gives by = -60.
    double by = std::min(0.0, limit - bottom0);
    // If that would lift the top above kTopMargin, the move is cut short. Example: top0 50 with by
    // -60 becomes by = 20 - 50 = -30, and the bottom stays covered.
    if (top0 + by < kTopMargin) by = std::min(0.0, kTopMargin - top0);
    if (by == movedBy_ && moved_.lock() == content) return;
    // The content's unshifted y: any shift already applied to this same view is taken back out.
    const double originalY = content->y() - (moved_.lock() == content ? movedBy_ : 0);
    moved_ = content;
    movedBy_ = by;
    View::animate(kAnimationDuration, [&] { content->setY(originalY + by); });
    // A zero shift leaves nothing to undo, so no move is recorded.
    if (by == 0) moved_.reset();
}

void KeyboardManager::scrollContent(ScrollView& scroll, View& input) {
    // On the first move of this scroll view, any other move is undone and the inset saved, so
    // restoreContent can put both back.
    if (moved_.lock().get() != &scroll || !scrolling_) {
        restoreContent();
        moved_ = scroll.weak_from_this();
        scrolling_ = true;
        savedInset_ = scroll.contentInset();
    }
    scroll.window()->layoutIfNeeded();
    const double keyboardTop = keyboardFrame().y();
    const Rect visible = scroll.frameInWindow();
    // Where the input sits without our scrolling.
    const Rect r = input.frameInWindow().offsetBy(0, -movedBy_);
    // The same rule as in moveContent, except the top limit is also the scroll view's visible top.
    double by = std::min(0.0, keyboardTop - distance_ - r.maxY());
    const double top = std::max(visible.y(), kTopMargin);
    if (r.y() + by < top) by = std::min(0.0, top - r.y());
    // While the keyboard is up, the content can scroll out from under it.
    EdgeInsets inset = savedInset_;
    // The inset grows by the part of the scroll view the keyboard covers, so the last content can
    // still scroll above it.
    inset.bottom += std::max(0.0, visible.maxY() - keyboardTop);
    scroll.setContentInset(inset);
    Point offset = scroll.contentOffset();
    // The offset changes by the difference between the old and new shift. Example: movedBy_ 0 and
    // by -60 raise offset.y by 60, lifting the input 60 points.
    offset.y += movedBy_ - by;
    movedBy_ = by;
    scroll.setContentOffset(offset);
}

void KeyboardManager::restoreContent() {
    auto content = moved_.lock();
    if (content && scrolling_) {
        // This cast holds because scrolling_ is set only when moved_ is a ScrollView.
        auto& scroll = static_cast<ScrollView&>(*content);
        scroll.setContentInset(savedInset_);
        Point offset = scroll.contentOffset();
        // The shift is given back and clamped to the scroll range, which restoring the inset may
        // have shrunk.
        offset.y =
            std::clamp(offset.y + movedBy_, scroll.minimumContentOffset().y,
                       std::max(scroll.minimumContentOffset().y, scroll.maximumContentOffset().y));
        scroll.setContentOffset(offset);
    } else if (content) {
        const double y = content->y() - movedBy_;
        View::animate(kAnimationDuration, [&] { content->setY(y); });
    }
    moved_.reset();
    movedBy_ = 0;
    scrolling_ = false;
}

void KeyboardManager::reposition() {
    if (TextInput* input = currentInput()) moveContent(*input);
}

std::vector<TextInput*> KeyboardManager::inputsOfScreen() const {
    std::vector<TextInput*> out;
    auto v = current_.lock();
    Window* w = v ? v->window() : nullptr;
    if (!w) return out;
    // The screen: the root controller's view, or (without one) everything in the window but the
    // overlay.
    auto root = w->rootViewController();
    if (root && root->isViewLoaded() && v->isDescendantOfView(root->view().get())) {
        collectInputs(*root->view(), out);
    } else {
        for (const auto& sub : w->subviews())
            if (sub != w->overlayView()) collectInputs(*sub, out);
    }
    // Positions as laid out, before any move out of the keyboard's way.
    View* moved = moved_.lock().get();
    auto place = [&](TextInput* t) {
        Rect r = t->inputView().frameInWindow();
        // Inputs inside the moved view are shifted back by movedBy_, so the order follows the
        // layout and not the move.
        if (moved && t->inputView().isDescendantOfView(moved)) r = r.offsetBy(0, -movedBy_);
        return r;
    };
    std::stable_sort(out.begin(), out.end(), [&](TextInput* a, TextInput* b) {
        const Rect ra = place(a), rb = place(b);
        // Inputs are ordered by y, with half a point of tolerance, then by x; stable_sort keeps
        // tree order for exact ties.
        if (std::abs(ra.y() - rb.y()) > 0.5) return ra.y() < rb.y();
        return ra.x() < rb.x();
    });
    return out;
}

// Fails when there is no current input, when it is not in the list, or when the step would leave
// the list.
bool KeyboardManager::step(int direction) {
    TextInput* current = currentInput();
    if (!current) return false;
    const auto inputs = inputsOfScreen();
    auto it = std::find(inputs.begin(), inputs.end(), current);
    if (it == inputs.end()) return false;
    const auto index = (it - inputs.begin()) + direction;
    if (index < 0 || index >= static_cast<long>(inputs.size())) return false;
    return inputs[static_cast<std::size_t>(index)]->inputView().becomeFirstResponder();
}

bool KeyboardManager::canGoPrevious() const {
    const auto inputs = inputsOfScreen();
    TextInput* current = currentInput();
    // Enabled unless the current input is first; an empty list or no current input disables it.
    return !inputs.empty() && current && inputs.front() != current;
}

bool KeyboardManager::canGoNext() const {
    const auto inputs = inputsOfScreen();
    TextInput* current = currentInput();
    return !inputs.empty() && current && inputs.back() != current;
}

bool KeyboardManager::goPrevious() {
    return step(-1);
}
bool KeyboardManager::goNext() {
    return step(1);
}

void KeyboardManager::done() {
    if (auto v = current_.lock()) {
        // If the current view refuses to resign, the keyboard stays up.
        if (!v->resignFirstResponder()) return;
    }
    // The keyboard hides only if no other input took focus while the current one resigned.
    if (!currentInput()) hide();
}

void KeyboardManager::refreshBar() {
    if (!keyboard_) return;
    // Runs after every start of editing, so the buttons match the new current input.
    keyboard_->previousButton().setEnabled(canGoPrevious());
    keyboard_->nextButton().setEnabled(canGoNext());
}

}  // namespace plat
