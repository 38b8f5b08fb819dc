// A program for the bug-report and logging tests: starts the foundation as
// the client does, logs, and in "throw" mode lets an exception escape
// without a handler.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Common/Q3XFoundation.h"
#include "Packages/Logging/Q3XBugReportImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::test_crash {

__attribute__((noinline)) void ThrowFromHelper(int ADepth) {
  if (ADepth > 0) {
    ThrowFromHelper(ADepth - 1);
    std::puts("unreachable");
  }
  throw EInvalidOperation("the helper failed on purpose");
}

}  // namespace q3x::test_crash

int main(int argc, char** argv) {
  q3x::FoundationInitialize(argc, argv);
  const bool throwing = argc > 1 && std::strcmp(argv[1], "throw") == 0;
  q3x::LogHook()->LogInfo(nullptr, "helper started");
  if (argc > 1 && std::strcmp(argv[1], "terminate") == 0) std::terminate();
  if (throwing) {
    if (auto* report = dynamic_cast<q3x::TQ3XBugReport*>(q3x::BugReport().get()))
      std::fprintf(stderr, "report file: %s\n", report->FileName().c_str());
    q3x::test_crash::ThrowFromHelper(2);
  }
  q3x::FoundationFinalize();
  return 0;
}
