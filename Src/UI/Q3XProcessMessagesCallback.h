// Lets the user interface process its pending events while a caller waits
// on the main thread (one nested pass of the main loop).
#pragma once

#include <functional>

namespace q3x {

using TProcessMessagesCallback = std::function<void()>;

}  // namespace q3x
