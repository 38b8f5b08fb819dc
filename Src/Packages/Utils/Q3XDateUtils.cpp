#include "Packages/Utils/Q3XDateUtils.h"

#include <cstdio>

#include "Packages/Utils/Q3XAsciiText.h"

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

std::string DateTimeToISO8601(TDateTime AValue) {
  uint16_t y, mo, d, h, mi, sec, ms;
  DecodeDateTime(AValue, y, mo, d, h, mi, sec, ms);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", unsigned{y}, unsigned{mo},
                unsigned{d}, unsigned{h}, unsigned{mi}, unsigned{sec}, unsigned{ms});
  return buf;
}

std::optional<TDateTime> ISO8601ToDateTime(std::string_view AText, std::optional<int>& AOffsetMinutes) {
  AOffsetMinutes.reset();
  const std::string_view t = TrimBlanks(AText);
  struct TBad {};
  size_t pos = 0;
  const auto number = [&](size_t ADigits) {
    if (pos + ADigits > t.size()) throw TBad{};
    unsigned v = 0;
    for (size_t i = 0; i < ADigits; ++i) {
      const char c = t[pos + i];
      if (c < '0' || c > '9') throw TBad{};
      v = v * 10 + unsigned(c - '0');
    }
    pos += ADigits;
    return v;
  };
  const auto expect = [&](char AChar) {
    if (pos >= t.size() || t[pos] != AChar) throw TBad{};
    ++pos;
  };
  try {
    const unsigned y = number(4);
    expect('-');
    const unsigned mo = number(2);
    expect('-');
    const unsigned d = number(2);
    expect('T');
    const unsigned h = number(2);
    expect(':');
    const unsigned mi = number(2);
    expect(':');
    const unsigned sec = number(2);
    double fraction = 0, scale = 0.1;
    if (pos < t.size() && t[pos] == '.') {
      ++pos;
      if (pos >= t.size() || t[pos] < '0' || t[pos] > '9') throw TBad{};
      for (; pos < t.size() && t[pos] >= '0' && t[pos] <= '9'; ++pos, scale /= 10)
        fraction += (t[pos] - '0') * scale;
    }
    std::optional<int> offset;
    if (pos < t.size()) {
      if (t[pos] == 'Z') {
        ++pos;
        offset = 0;
      } else if (t[pos] == '+' || t[pos] == '-') {
        const int sign = t[pos++] == '-' ? -1 : 1;
        const unsigned oh = number(2);
        expect(':');
        const unsigned om = number(2);
        offset = sign * int(oh * 60 + om);
      }
    }
    if (pos != t.size() || h > 24 || (h == 24 && (mi || sec || fraction > 0))) return std::nullopt;
    TDateTime value;
    try {
      value = TDateTime(EncodeDate(uint16_t(y), uint16_t(mo), uint16_t(d)) +
                        EncodeTime(uint16_t(h % 24), uint16_t(mi), uint16_t(sec), 0) + (h == 24 ? 1 : 0));
    } catch (const Exception&) {
      return std::nullopt;
    }
    int64_t msecs = DateTimeToMSecs(value) + int64_t(fraction * 1000 + 0.5);
    if (offset) msecs -= int64_t(*offset) * 60000;
    AOffsetMinutes = offset;
    return MSecsToDateTime(msecs);
  } catch (const TBad&) {
    return std::nullopt;
  }
}

}  // namespace q3x
