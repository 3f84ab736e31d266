#pragma once
// What a length-limited input says when it refuses a paste (an edit of two or more UTF-16 units)
// that would take it past its limit: a toast on the key window, placed and timed like the app's
// other toasts, so a refused paste is never refused without a word.
#include <cstdint>
#include <string>

namespace over_limit {

inline constexpr double kToastSeconds = 1.5;

// "内容过长，最多可输入20个字符"
std::string messageFor(std::int64_t limit);
void showToast(std::int64_t limit);

}  // namespace over_limit
