#include "Packages/Utils/sgcQztHooks.h"

namespace q3x {

namespace sgc_hooks_detail {
Ptr<Q3XIndyLogger> GIndyLogger;
}  // namespace sgc_hooks_detail

TCreateChronometer CreateChronometerHook = nullptr;

TDateTime TQ3XIdChronometer::Start() {
  FStarted = FNow();
  return FStarted;
}

int64_t TQ3XIdChronometer::Stop() {
  // Whole milliseconds on both sides, so that a span across midnight stays right.
  const int64_t span = DateTimeToMSecs(FNow()) - DateTimeToMSecs(FStarted);
  return span < 0 ? -span : span;
}

Q3XIndyLogger* IndyLogger() noexcept { return sgc_hooks_detail::GIndyLogger.get(); }

void SetIndyLogger(const Ptr<Q3XIndyLogger>& ALogger) { sgc_hooks_detail::GIndyLogger = ALogger; }

Ptr<Q3XIdChronometer> NewIdChronometer() {
  if (CreateChronometerHook) {
    Ptr<Q3XIdChronometer> c;
    CreateChronometerHook(c);
    return c;
  }
  return MakeAs<Q3XIdChronometer, TQ3XIdChronometer>();
}

}  // namespace q3x
