#pragma once
// A styled single-line text field whose text cannot grow beyond largeTextLength UTF-16 units
// (0: no limit). The limit is kept by its own delegate, a ZXTextFieldDelegateHelper it makes at
// creation; a screen that sets another delegate loses the limit. Return ends editing (the field
// is a target of its own end-on-exit event) and runs retBlock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "widgets/ZXTextFieldDelegateHelper.h"

class ZXTextField : public plat::TextField {
  public:
    using RetBlock = std::function<void()>;
    using GesRecognizerBlock = std::function<bool(plat::GestureRecognizer&, const plat::Touch&)>;

    explicit ZXTextField(const plat::Rect& frame);
    ~ZXTextField() override;

    bool autoHideKeyboard() const { return autoHideKeyboard_; }
    void setAutoHideKeyboard(bool on) { autoHideKeyboard_ = on; }
    const RetBlock& retBlock() const { return retBlock_; }
    void setRetBlock(RetBlock b) { retBlock_ = std::move(b); }
    const GesRecognizerBlock& gesRecognizerBlock() const { return gesRecognizerBlock_; }
    void setGesRecognizerBlock(GesRecognizerBlock b) { gesRecognizerBlock_ = std::move(b); }
    std::int64_t largeTextLength() const { return largeTextLength_; }
    // Also hands the limit to the limit keeper.
    void setLargeTextLength(std::int64_t n);
    double zxBorderWidth() const { return zxBorderWidth_; }
    // Applied at the next layout of the field.
    void setZxBorderWidth(double w);
    const std::string& leftIconName() const { return leftIconName_; }
    void setLeftIconName(const std::string& name);
    const std::string& underLineIconName() const { return underLineIconName_; }
    void setUnderLineIconName(const std::string& name);
    const std::shared_ptr<plat::TapGestureRecognizer>& gesRecognizer() const {
        return gesRecognizer_;
    }
    const std::shared_ptr<ZXTextFieldDelegateHelper>& textFieldDelegateHelper() const {
        return textFieldDelegateHelper_;
    }
    double leftMargin() const { return leftMargin_; }
    void setLeftMargin(double m) { leftMargin_ = m; }

    // The outside-tap recogniser on the superview.
    void addGesRecognizer();
    void removeGesRecognizer();
    // Empty here; touchedOutside calls it.
    virtual void closeKeyboard();
    void touchedOutside(plat::GestureRecognizer& recognizer);
    // The end-on-exit target (Return).
    void addNotification();
    void removeNotification();
    void textFieldEndEdit();

    plat::Rect textRectForBounds(const plat::Rect& bounds) const override;
    plat::Rect editingRectForBounds(const plat::Rect& bounds) const override;
    // Applies the layer styling after the platform's own layout.
    void layoutSubviews() override;

  private:
    bool autoHideKeyboard_ = false;
    RetBlock retBlock_;
    GesRecognizerBlock gesRecognizerBlock_;
    std::int64_t largeTextLength_ = 0;
    double zxBorderWidth_ = static_cast<double>(0.8f);
    std::string leftIconName_;
    std::string underLineIconName_;
    std::shared_ptr<plat::TapGestureRecognizer> gesRecognizer_;
    std::weak_ptr<plat::View> gesRecognizerHost_;
    std::shared_ptr<ZXTextFieldDelegateHelper> textFieldDelegateHelper_;
    double leftMargin_ = 10;
    plat::Control::Token endOnExitToken_ = 0;
};
