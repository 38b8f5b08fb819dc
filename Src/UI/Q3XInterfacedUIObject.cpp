#include "UI/Q3XInterfacedUIObject.h"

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

}  // namespace q3x::interfaced_ui_detail
