#pragma once
// printf-style formatting into a std::string (the compiler here has no <format>).
#include <cstdarg>
#include <string>

namespace plat {

std::string strformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
