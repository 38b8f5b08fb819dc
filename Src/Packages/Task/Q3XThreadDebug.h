// The thread naming hook: told the debug name and id of each new pool
// worker. It does nothing in this program (workers get their names in the
// operating system when they are made).
#pragma once

#include <cstdint>
#include <string_view>

namespace q3x {

void DebugNameThread(std::string_view AThreadName, uint64_t AThreadID);

}  // namespace q3x
