#include "Packages/Utils/Q3XLogging.h"

#include "Packages/Utils/Q3XHookSlot.h"

namespace q3x {

namespace {
TQ3XHookSlot<IQ3XLogging>& LoggingSlot() {
  static auto* s = new TQ3XHookSlot<IQ3XLogging>;  // never destroyed: late loggers may still read it
  return *s;
}
}  // namespace

IQ3XLogging* Logging() noexcept { return LoggingSlot().Get(); }

void SetLogging(const Ptr<IQ3XLogging>& ALogging) { LoggingSlot().Set(ALogging); }

}  // namespace q3x
