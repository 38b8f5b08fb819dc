/*
 * Starts each service in a fixed order and frees it in the opposite one, after first releasing the
 * two that have no start step here.
 */
#include "UI/Q3XUIServicesStart.h"

#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XNativeNotification.h"
#include "UI/Q3XOSWinTools.h"

namespace q3x::detail {

void InitializeUIServices() {
  InitializeFMXUtils();
  InitializeApplicationParams();
  InitializeOSWinTools();
}

void FinalizeUIServices() {
  FinalizeNativeNotification();
  FinalizeClipboard();
  FinalizeOSWinTools();
  FinalizeApplicationParams();
  FinalizeFMXUtils();
}

}  // namespace q3x::detail
