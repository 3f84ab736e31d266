#pragma once
// TV_ASSERT(condition, "Class::call: what is wrong"): a check on a programmer error, such as a
// row asked for that the table does not have or a view put inside itself. In Debug builds and in
// sanitizer builds (TARVIO_SANITIZE, TARVIO_SANITIZE_THREAD) a false condition prints the message
// with the condition and where it failed, and ends the process, so the mistake is found where it
// is made. In other builds the condition is not evaluated and the call goes on with its quiet
// answer (an empty rect, nothing done). Never for outside input: a file, an answer or a user's
// text that is wrong is an error to report, not a programmer error.
//
// TV_ASSERT_TEXT(condition, text) is the same check with a message made when it fails (a
// std::string: the call's name and the name or key it was given); the text is never made when
// the condition holds or the build does not check.
#include <string>

#if defined(TARVIO_ASSERTS)
#define TV_ASSERT(condition, message)   \
    ((condition) ? static_cast<void>(0) \
                 : ::plat::assertionFailed(message, #condition, __FILE__, __LINE__))
#define TV_ASSERT_TEXT(condition, text) \
    ((condition)                        \
         ? static_cast<void>(0)         \
         : ::plat::assertionFailed(std::string(text).c_str(), #condition, __FILE__, __LINE__))
#else
#define TV_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
// The text is named but not made (an unevaluated operand), so what it names counts as used.
#define TV_ASSERT_TEXT(condition, text) \
    static_cast<void>(sizeof(!(condition)) + sizeof(std::string(text)))
#endif

namespace plat {

// Whether TV_ASSERT checks in this build.
constexpr bool kAssertsEnabled =
#if defined(TARVIO_ASSERTS)
    true;
#else
    false;
#endif

// Prints "assertion failed: <message> (<condition>) at <file>:<line>" to stderr and aborts.
[[noreturn]] void assertionFailed(const char* message, const char* condition, const char* file,
                                  int line);

}  // namespace plat
