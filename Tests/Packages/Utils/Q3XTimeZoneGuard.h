// Sets TZ for one test and restores the previous value afterwards. POSIX
// rule strings ("CET-1CEST,M3.5.0,M10.5.0/3") need no time-zone database.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace q3x::test {

class TTimeZoneGuard {
 public:
  explicit TTimeZoneGuard(const char* tz) {
    if (const char* old = getenv("TZ")) FOld = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TTimeZoneGuard() {
    if (FOld)
      setenv("TZ", FOld->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TTimeZoneGuard(const TTimeZoneGuard&) = delete;
  TTimeZoneGuard& operator=(const TTimeZoneGuard&) = delete;

 private:
  std::optional<std::string> FOld;
};

// Central Europe and the US east coast, with their daylight-saving rules.
inline constexpr const char* kTZBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kTZNewYork = "EST5EDT,M3.2.0,M11.1.0";

}  // namespace q3x::test
