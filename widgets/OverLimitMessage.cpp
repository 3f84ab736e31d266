/*
 * Formats the too-long-input message for a character limit and shows it as a toast at the bottom
 * of the key window for kToastSeconds.
 */
#include "widgets/OverLimitMessage.h"

#include "platform/core/StringFormat.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"

namespace over_limit {

std::string messageFor(std::int64_t limit) {
    return plat::strformat("内容过长，最多可输入%lld个字符", static_cast<long long>(limit));
}

void showToast(std::int64_t limit) {
    plat::ToastPresenter::shared().show(plat::Window::keyWindow(), messageFor(limit), kToastSeconds,
                                        plat::ToastPosition::Bottom);
}

}  // namespace over_limit
