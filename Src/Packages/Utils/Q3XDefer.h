// Deferred calls: a procedure that runs exactly once, when the last
// reference to the returned object goes, and not before a delay has passed.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"

namespace q3x {

class TQ3XDefer : public TInterfacedObject {
 public:
  // With a delay, a job of the scheduler holds the object until the delay
  // has passed.
  TQ3XDefer(TProc AProc, uint32_t ADelayMs, IInterfacePtr AKeepAlive);
  // Runs the procedure (what it raises is logged), then lets AKeepAlive go.
  ~TQ3XDefer() override;

 private:
  IInterfacePtr FKeepAlive;
  TProc FProc;
};

// AProc runs in whichever thread drops the last reference: the caller's
// release, or the end of the delayed job, whichever comes later. AKeepAlive
// is kept alive until AProc has run.
IInterfacePtr Defer(TProc AProc, uint32_t ADelayMs = 0, IInterfacePtr AKeepAlive = nullptr);
// The same with AProc run in the main thread: the releasing thread waits
// until the main thread ran it (released on the main thread it runs there
// directly).
IInterfacePtr DeferInMain(TProc AProc, uint32_t ADelayMs = 0, IInterfacePtr AKeepAlive = nullptr);

}  // namespace q3x
