// The UI framework's small process-wide services in their start order
// (the utilities object, the launch-link parameters, the empty desktop
// tools) and their shutdown in reverse (with the clipboard and the native
// notification reference). Called by UIFrameworkInitialize and
// UIFrameworkShutdown.
#pragma once

namespace q3x::detail {
void InitializeUIServices();
void FinalizeUIServices();
}  // namespace q3x::detail
