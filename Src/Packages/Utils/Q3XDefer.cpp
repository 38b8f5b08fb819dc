#include "Packages/Utils/Q3XDefer.h"

#include "Packages/Utils/Q3XChronoTrigger.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XDefer::TQ3XDefer(TProc AProc, uint32_t ADelayMs, IInterfacePtr AKeepAlive)
    : FKeepAlive(std::move(AKeepAlive)), FProc(std::move(AProc)) {
  if (ADelayMs != 0) {
    // Only the scheduler holds the job; the job holds this object.
    TQ3XChronoTrigger::NewChrono(closure::Bind([] {}, {IInterfacePtr(static_cast<IInterface*>(this))}),
                                 ADelayMs, {TQ3XChronoTrigger::TOption::KeepAlive})
        .Start();
  }
}

TQ3XDefer::~TQ3XDefer() {
  try {
    if (FProc) FProc();
  } catch (const std::exception& e) {
    LogHook()->LogError(this, &e, e.what());
  } catch (...) {
    LogHook()->LogError(this, "Unknown exception");
  }
  FKeepAlive = nullptr;
}

IInterfacePtr Defer(TProc AProc, uint32_t ADelayMs, IInterfacePtr AKeepAlive) {
  return IInterfacePtr(Make<TQ3XDefer>(std::move(AProc), ADelayMs, std::move(AKeepAlive)));
}

IInterfacePtr DeferInMain(TProc AProc, uint32_t ADelayMs, IInterfacePtr AKeepAlive) {
  return Defer([proc = std::move(AProc)] { Synchronize(proc); }, ADelayMs, std::move(AKeepAlive));
}

}  // namespace q3x
