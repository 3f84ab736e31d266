#pragma once
// UUID texts.
#include <string>

namespace uuid_text {

// A new random (version 4) UUID's standard upper-case text with every "-" removed: 32
// upper-case hexadecimal digits.
std::string uuid();

}  // namespace uuid_text
