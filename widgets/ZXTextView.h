#pragma once
// A multi-line text view with a grey rounded border, a placeholder shown while it is empty
// (a label with tag 999, made at the first draw after a placeholder is set), and a maximum
// length kept by its own delegate, a ZXTextViewHelper.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "style/Palette.h"
#include "widgets/ZXTextViewHelper.h"

class ZXTextView : public plat::TextView {
  public:
    static constexpr std::int64_t kPlaceholderTag = 999;
    using RetBlock = std::function<void()>;
    using GesRecognizerBlock = std::function<bool(plat::GestureRecognizer&, const plat::Touch&)>;

    explicit ZXTextView(const plat::Rect& frame);
    ~ZXTextView() override;

    // Sets the text, then updates the placeholder (textChanged).
    void setText(const std::string& text) override;
    // Shows the placeholder label while the view's own text is empty (any text view's change
    // notification leads here).
    void textChanged(const plat::Notification* notification);
    void textViewEndEdit();

    const GesRecognizerBlock& gesRecognizerBlock() const { return gesRecognizerBlock_; }
    void setGesRecognizerBlock(GesRecognizerBlock b) { gesRecognizerBlock_ = std::move(b); }
    const std::string& placeholder() const { return placeholder_; }
    // Stored only; the label follows at the next draw.
    void setPlaceholder(const std::string& p) { placeholder_ = p; }
    plat::Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const plat::Color& c) { placeholderColor_ = c; }
    const std::shared_ptr<plat::Label>& placeHolderLabel() const { return placeHolderLabel_; }
    void setPlaceHolderLabel(std::shared_ptr<plat::Label> l) { placeHolderLabel_ = std::move(l); }
    bool autoHideKeyboard() const { return autoHideKeyboard_; }
    void setAutoHideKeyboard(bool on) { autoHideKeyboard_ = on; }
    std::int64_t largeTextLength() const { return largeTextLength_; }
    void setLargeTextLength(std::int64_t n);
    const std::shared_ptr<ZXTextViewHelper>& helper() const { return helper_; }
    const RetBlock& retBlock() const { return retBlock_; }
    void setRetBlock(RetBlock b) { retBlock_ = std::move(b); }

    void drawContent(plat::GraphicsContext& gc, const plat::Rect& bounds) override;

  private:
    std::shared_ptr<plat::View> placeholderSubview() const;

    GesRecognizerBlock gesRecognizerBlock_;
    std::string placeholder_;
    plat::Color placeholderColor_ = palette::secondaryText;
    std::shared_ptr<plat::Label> placeHolderLabel_;
    bool autoHideKeyboard_ = false;
    std::int64_t largeTextLength_ = 0;
    std::shared_ptr<ZXTextViewHelper> helper_;
    RetBlock retBlock_;
    plat::ObserverToken textChangeObserver_;
};
