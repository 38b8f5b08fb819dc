#include "Common/Q3XFoundation.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

void FoundationInitialize(int argc, char** argv) {
  // 1. The do-nothing log and bug-report hooks, before any unit logs.
  SetLogHook(nullptr);
  SetBugReportHook(nullptr);
  // 2. The assertion handler.
  InstallAssertionHandler();
  // 3. The program paths, before the application context and the components
  // are built (the configuration move at start needs the arguments).
  TQ3XPathManager::ClassCreate(argc, argv);
}

void FoundationFinalize() {
  TQ3XPathManager::ClassDestroy();
  SetLogHook(nullptr);
}

}  // namespace q3x
