#pragma once
// The platform's plain alert: a title, a message and a row of buttons in a white panel over a
// dimmed window. Shown in the key window's overlay; a press tells the delegate the button's index
// (the cancel button, when given, is index 0; the others follow in order) and closes the alert.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

class AlertView;

class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alertView, std::int64_t buttonIndex) = 0;
};

class AlertView : public View {
  public:
    static constexpr double kPanelWidth = 270;
    static constexpr double kButtonHeight = 44;

    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles);

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    // Non-owning; whoever sets it clears it before it goes.
    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }
    std::int64_t numberOfButtons() const { return std::int64_t(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(std::int64_t index) const;
    std::int64_t cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }

    // Into the key window's overlay (nothing without a key window).
    void show();
    bool isVisible() const { return superview() != nullptr; }
    // What a press does: the delegate hears the index, then the alert closes.
    void clickButtonAtIndex(std::int64_t index);
    void dismiss();

    void layoutSubviews() override;

  private:
    std::string title_, message_;
    AlertViewDelegate* delegate_;
    std::vector<std::string> buttonTitles_;
    bool hasCancel_ = false;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace plat
