#include "Packages/Utils/Q3XAssertions.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

class EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
};

void DefaultHandler(std::string_view AMessage, std::string_view AFileName, int ALineNumber, const void*) {
  throw EAssertionFailed(Format("%s (%s, line %d)", AMessage, AFileName, ALineNumber));
}

std::atomic<TAssertionHandler> GHandler{&DefaultHandler};

// The part after the last folder separator ("\" in the original build paths,
// "/" here).
std::string_view ShortFileName(std::string_view f) {
  size_t p = f.find_last_of("\\/");
  return p == std::string_view::npos ? f : f.substr(p + 1);
}

void LogAssertion(std::string_view AMessage, std::string_view AFileName, int ALineNumber,
                  const void* AErrorAddr) noexcept {
  try {
    LogHook()->LogError(nullptr, "[ASSERT] %s (File: %s, Line: %d, Addr: 0x%p)",
                        {AMessage, ShortFileName(AFileName), ALineNumber, AErrorAddr});
  } catch (...) {
  }
}

}  // namespace

void InstallAssertionHandler() { GHandler.store(&AssertionHandler); }

void AssertionHandler(std::string_view AMessage, std::string_view AFileName, int ALineNumber,
                      const void* AErrorAddr) {
  LogAssertion(AMessage, AFileName, ALineNumber, AErrorAddr);
  throw EAbort();
}

__attribute__((noinline)) void AssertionFailed(std::string_view AMessage, const char* AFileName,
                                               int ALineNumber) {
  const void* addr = __builtin_return_address(0);
  GHandler.load()(AMessage.empty() ? "Assertion failure" : AMessage, AFileName, ALineNumber, addr);
  throw EAbort();  // a handler that returns still abandons the operation
}

__attribute__((noinline)) void AssertionFailedNoThrow(std::string_view AMessage, const char* AFileName,
                                                      int ALineNumber) noexcept {
  LogAssertion(AMessage.empty() ? "Assertion failure" : AMessage, AFileName, ALineNumber,
               __builtin_return_address(0));
}

bool IsMainThread() noexcept {
  static thread_local const bool isMain = syscall(SYS_gettid) == getpid();
  return isMain;
}

}  // namespace q3x
