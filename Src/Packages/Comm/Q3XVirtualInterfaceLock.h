// The process-wide lock held while virtual-interface proxies, remote-interface
// proxies and the SOAP remote-interface objects are created and destroyed.
#pragma once

#include <mutex>

namespace q3x {

// Re-entrant; made on first use.
inline std::recursive_mutex& gLockVirtualInterface() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace q3x
