#include "Packages/Utils/sgcQztHooks.h"

#include <cmath>

namespace q3x {

namespace sgc_hooks_detail {
Ptr<Q3XIndyLogger> GIndyLogger;

// Days x 86400000 plus the milliseconds of the day, so that a span across
// midnight stays right.
int64_t DayMSecs(TDateTime ATime) {
  const double days = std::floor(ATime.Value);
  const double frac = ATime.Value - days;
  return static_cast<int64_t>(days) * MSecsPerDay + std::llround(frac * double(MSecsPerDay));
}
}  // namespace sgc_hooks_detail

TCreateChronometer CreateChronometerHook = nullptr;

TDateTime TQ3XIdChronometer::Start() {
  FStarted = FNow();
  return FStarted;
}

int64_t TQ3XIdChronometer::Stop() {
  const int64_t span = sgc_hooks_detail::DayMSecs(FNow()) - sgc_hooks_detail::DayMSecs(FStarted);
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
