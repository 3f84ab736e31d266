/*
 * Judges each proposed edit by its UTF-16 length: the current length, minus the replaced range,
 * plus the replacement. Any result over the limit is refused.
 */
#include "widgets/ZXTextFieldDelegateHelper.h"

#include "platform/ui/TextInput.h"
#include "widgets/OverLimitMessage.h"
#include "widgets/ZXTextField.h"

bool ZXTextFieldDelegateHelper::textFieldShouldChangeCharactersInRange(
    plat::TextField& textField, plat::TextRange range, const std::string& replacement) {
    // A deletion is allowed no matter how long the text already is.
    if (replacement.empty()) return true;
    if (largeTextLength_ < 1) return true;
    const auto current = static_cast<std::int64_t>(plat::utf16::length(textField.text()));
    const auto added = static_cast<std::int64_t>(plat::utf16::length(replacement));
    // For example, with a limit of 10 and 9 units of text, pasting 3 units over a 1-unit selection
    // gives 9 − 1 + 3 = 11, so the paste is refused with a toast. A single typed unit gives 10 and
    // is allowed.
    const std::int64_t newLength = current - static_cast<std::int64_t>(range.length) + added;
    // A single typed unit over the limit is refused silently.
    if (added >= 2 && newLength > largeTextLength_) {
        // Null once the field has been destroyed.
        if (textField_) textField_->resignFirstResponder();
        over_limit::showToast(largeTextLength_);
    }
    return newLength <= largeTextLength_;
}
