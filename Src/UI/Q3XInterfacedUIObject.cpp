#include "UI/Q3XInterfacedUIObject.h"

#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::interfaced_ui_detail {

void AssertDestroyedOnMainThread(const char* ATag, const std::string& AClassName) noexcept {
  try {
    Q3X_ASSERT_NOTHROW(false, std::string(ATag) + AClassName);
  } catch (...) {
    // Logging must not stop the destruction.
  }
}

void RaiseInvalidPointer() { throw EInvalidPointer("Invalid pointer operation"); }

void LogFreedWhileReferenced(const std::string& AClassName) noexcept {
  try {
    LogHook()->LogError(nullptr, "Invalid pointer operation: %s freed while referenced", {AClassName});
  } catch (...) {
  }
}

void DeleteOnMainThread(void (*ADelete)(void*), void* AObject) {
  if (IsMainThread()) {
    ADelete(AObject);
    return;
  }
  ForceQueue([ADelete, AObject] { ADelete(AObject); });
}

}  // namespace q3x::interfaced_ui_detail
