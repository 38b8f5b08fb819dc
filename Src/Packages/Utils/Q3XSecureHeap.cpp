#include "Packages/Utils/Q3XSecureHeap.h"

#include <openssl/crypto.h>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

bool InitSecureHeap() {
  static const bool initialized = [] {
    if (CRYPTO_secure_malloc_initialized()) return true;
    const int rc = CRYPTO_secure_malloc_init(cSecureHeapSize, cSecureHeapMinBlock);
    if (rc == 0) {
      LogHook()->LogWarning(nullptr,
                            "The secure heap could not be set up: key material stays in the ordinary heap");
      return false;
    }
    // 2: the heap exists, but locking it in memory or excluding it from
    // core dumps failed (commonly a small RLIMIT_MEMLOCK).
    if (rc == 2)
      LogHook()->LogWarning(nullptr,
                            "The secure heap is not locked in memory or not excluded from core dumps");
    return true;
  }();
  return initialized;
}

}  // namespace q3x
