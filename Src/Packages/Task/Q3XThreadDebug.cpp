#include "Packages/Task/Q3XThreadDebug.h"

namespace q3x {

void DebugNameThread(std::string_view, uint64_t) {}

}  // namespace q3x
