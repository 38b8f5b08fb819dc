#include "Packages/Utils/Q3XDateUtils.h"

namespace q3x {

namespace {
constexpr int64_t kUnixEpochMs = static_cast<int64_t>(UnixDateDelta) * MSecsPerDay;
}

int64_t DateTimeToUnixMs(TDateTime AValue, bool AInputIsUTC) {
  const TDateTime utc = AInputIsUTC ? AValue : LocalToUTC(AValue);
  return DateTimeToMSecs(utc) - kUnixEpochMs;
}

TDateTime UnixMsToDateTime(int64_t AValue, bool AReturnUTC) {
  const TDateTime utc = MSecsToDateTime(AValue + kUnixEpochMs);
  return AReturnUTC ? utc : UTCToLocal(utc);
}

}  // namespace q3x
