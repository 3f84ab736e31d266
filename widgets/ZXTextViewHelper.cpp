/*
 * Decides each proposed edit by working out the text's UTF-16 length after the replacement and
 * comparing it with the limit.
 */
#include "widgets/ZXTextViewHelper.h"

#include "platform/ui/TextInput.h"
#include "widgets/OverLimitMessage.h"

bool ZXTextViewHelper::textViewShouldChangeTextInRange(plat::TextView& textView,
                                                       plat::TextRange range,
                                                       const std::string& replacement) {
    if (replacement.empty()) return true;
    if (largeTextLength_ < 1) return true;
    const auto current = static_cast<std::int64_t>(plat::utf16::length(textView.text()));
    const auto added = static_cast<std::int64_t>(plat::utf16::length(replacement));
    // Signed 64-bit arithmetic: for example, 10 units with 3 replaced by 5 gives 12, which passes
    // a limit of 12.
    const bool fits = current - static_cast<std::int64_t>(range.length) + added <= largeTextLength_;
    if (!fits && added >= 2) over_limit::showToast(largeTextLength_);
    return fits;
}
