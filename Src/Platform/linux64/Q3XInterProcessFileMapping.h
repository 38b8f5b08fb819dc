// A named POSIX shared-memory object mapped into this process, readable,
// writable and shared, at offset 0: the memory the video bus lives in.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XInterProcessFileMapping : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterProcessFileMapping, IInterface, "{1FE4DBB0-DC15-43ED-B61E-3731D5FC3817}")
  // Closes any previous mapping, then opens the object AFileName (passed
  // to shm_open unchanged) and maps ASize bytes of it into ABuf.
  //
  // ACreate: a stale object of that name owned by this user is removed,
  // the object is created anew for this user alone (exclusive create, mode
  // 0600), sized to ASize and its pages reserved, so that a full /dev/shm
  // fails here instead of raising SIGBUS at a later write.
  // Otherwise the object must exist, belong to this user and already have
  // exactly ASize bytes; it is never resized.
  //
  // False when any of that fails (nothing stays open then); a failed mmap
  // logs "mmap failed: " and the system error number at WARNING.
  virtual bool Open(const std::string& AFileName, bool ACreate, void*& ABuf, uint32_t ASize) = 0;
  // Unmaps the memory and removes the object's name (either side removes
  // it when it closes). Does nothing when nothing is open.
  virtual void Close() = 0;
};

}  // namespace q3x
