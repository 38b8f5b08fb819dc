// Date-times and Unix milliseconds (since 1970-01-01 00:00 UTC).
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XDateTime.h"

namespace q3x {

// Whole milliseconds from 1970-01-01 00:00 to the date-time (negative
// before), rounded to the nearest one. A local date-time (AInputIsUTC false)
// is first turned into UTC with the local zone's offset for that moment; a
// local time that does not exist raises ELocalTimeInvalid, one that occurs
// twice counts as standard time.
int64_t DateTimeToUnixMs(TDateTime AValue, bool AInputIsUTC);

// 1970-01-01 00:00 plus AValue milliseconds, in local time unless AReturnUTC.
TDateTime UnixMsToDateTime(int64_t AValue, bool AReturnUTC);

}  // namespace q3x
