// Assertions and the main-thread test.
//
// A failed check is logged at ERROR as
//   [ASSERT] <text> (File: <file>, Line: <n>, Addr: 0x<16 hex digits>)
// and then the silent abort (EAbort) unwinds the current operation. Checks
// stay on in release builds: they are behaviour, not debugging aids.
#pragma once

#include <string_view>

namespace q3x {

// The handler that failed checks reach: message, source file, line and the
// code address of the check.
using TAssertionHandler = void (*)(std::string_view AMessage, std::string_view AFileName, int ALineNumber,
                                   const void* AErrorAddr);

// Installs the program's handler (logs, then raises EAbort). Before it is
// installed a failed check raises EAssertionFailed with the text.
void InstallAssertionHandler();
// The program's handler itself.
void AssertionHandler(std::string_view AMessage, std::string_view AFileName, int ALineNumber,
                      const void* AErrorAddr);

// Called by Q3X_ASSERT when the check fails.
[[noreturn]] void AssertionFailed(std::string_view AMessage, const char* AFileName, int ALineNumber);
// Logs like a failed check but returns (for destructors and noexcept paths).
void AssertionFailedNoThrow(std::string_view AMessage, const char* AFileName, int ALineNumber) noexcept;

// True on the program's main thread (the thread whose id is the process id).
bool IsMainThread() noexcept;

}  // namespace q3x

#define Q3X_ASSERT_1(cond) Q3X_ASSERT_2(cond, "Assertion failure")
#define Q3X_ASSERT_2(cond, msg) ((cond) ? (void)0 : ::q3x::AssertionFailed((msg), __FILE__, __LINE__))
#define Q3X_ASSERT_PICK(_1, _2, NAME, ...) NAME
// Q3X_ASSERT(cond) or Q3X_ASSERT(cond, "tag")
#define Q3X_ASSERT(...) Q3X_ASSERT_PICK(__VA_ARGS__, Q3X_ASSERT_2, Q3X_ASSERT_1, unused)(__VA_ARGS__)
// Logs a failed check without unwinding.
#define Q3X_ASSERT_NOTHROW(cond, msg) \
  ((cond) ? (void)0 : ::q3x::AssertionFailedNoThrow((msg), __FILE__, __LINE__))
