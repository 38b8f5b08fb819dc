#include "Common/Q3XFoundation.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

void FoundationInitialize(int /*argc*/, char** /*argv*/) {
  // 1. The do-nothing log and bug-report hooks, before any unit logs.
  SetLogHook(nullptr);
  SetBugReportHook(nullptr);
  // 2. The assertion handler.
  InstallAssertionHandler();
}

void FoundationFinalize() {
  SetLogHook(nullptr);
}

}  // namespace q3x
