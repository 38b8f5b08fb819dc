// The chronometer over the millisecond tick of the clock.
#pragma once

#include <mutex>

#include "Packages/Utils/Q3XChronometerIntf.h"

namespace q3x {

class TQ3XChronometer : public TInterfacedObject, public IQ3XChronometer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChronometer)
  void Start() override;
  uint32_t GetElapsedTime() override;
  uint32_t Stop() override;
  bool IsStopped() override;

 private:
  uint32_t ElapsedLocked() const;

  std::mutex FLock;
  uint64_t FStartTime = 0;  // the 32-bit millisecond tick at Start
  bool FStarted = false;
};

}  // namespace q3x
