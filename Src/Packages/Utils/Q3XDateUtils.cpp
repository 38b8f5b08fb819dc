#include "Packages/Utils/Q3XDateUtils.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {
constexpr int64_t kUnixEpochMs = static_cast<int64_t>(UnixDateDelta) * MSecsPerDay;
}

int64_t DateTimeToUnixMs(TDateTime AValue, bool AInputIsUTC) {
  const TDateTime utc = AInputIsUTC ? AValue : LocalToUTC(AValue);
  return DateTimeToMSecs(utc) - kUnixEpochMs;
}

TDateTime UnixMsToDateTime(int64_t AValue, bool AReturnUTC) {
  // 0001-01-01T00:00:00.000 to 9999-12-31T23:59:59.999, the dates a
  // date-time holds; checked before any arithmetic, which could overflow.
  constexpr int64_t KFirstMs = -62135596800000;
  constexpr int64_t KLastMs = 253402300799999;
  if (AValue < KFirstMs || AValue > KLastMs)
    throw EConvertError(std::to_string(AValue) +
                        " milliseconds since 1970 lie outside the dates of a date-time");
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

namespace q3x {

namespace date_utils_detail {

// The length of the run of AChar (any case) at APos.
size_t RunLength(std::string_view AText, size_t APos, char AChar) {
  size_t n = 0;
  while (APos + n < AText.size() && AsciiLower(AText[APos + n]) == AChar) ++n;
  return n;
}

bool StartsWithNoCase(std::string_view AText, size_t APos, std::string_view AWord) {
  if (AText.size() - APos < AWord.size()) return false;
  for (size_t i = 0; i < AWord.size(); ++i)
    if (AsciiLower(AText[APos + i]) != AsciiLower(AWord[i])) return false;
  return true;
}

// The AM/PM marker at APos: its length, 0 when there is none.
size_t MarkerLength(std::string_view AText, size_t APos) {
  if (StartsWithNoCase(AText, APos, "am/pm")) return 5;
  if (StartsWithNoCase(AText, APos, "a/p")) return 3;
  return 0;
}

bool HasMarker(std::string_view AText) {
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '\'' || AText[i] == '"') {
      const size_t end = AText.find(AText[i], i + 1);
      if (end == std::string_view::npos) return false;
      i = end;
    } else if (MarkerLength(AText, i)) {
      return true;
    }
  }
  return false;
}

void AppendNumber(std::string& AOut, unsigned AValue, int AWidth) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*u", AWidth, AValue);
  AOut += text;
}

}  // namespace date_utils_detail

std::string FormatDateTime(std::string_view APattern, TDateTime AValue,
                           const TFormatSettings& AFormatSettings) {
  using namespace date_utils_detail;
  uint16_t year, month, day, hour, minute, second, msec;
  DecodeDateTime(AValue, year, month, day, hour, minute, second, msec);
  const bool twelveHour = HasMarker(APattern);
  std::string out;
  char lastToken = 0;
  for (size_t i = 0; i < APattern.size();) {
    const char c = APattern[i];
    if (c == '\'' || c == '"') {
      const size_t end = APattern.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? APattern.size() : end;
      out.append(APattern.substr(i + 1, stop - i - 1));
      i = stop == APattern.size() ? stop : stop + 1;
      continue;
    }
    const char token = AsciiLower(c);
    if (token == 'a') {
      if (const size_t len = MarkerLength(APattern, i)) {
        // The half written in the letter case the pattern gives it.
        const bool pm = hour >= 12;
        if (len == 5)
          out.append(APattern.substr(pm ? i + 3 : i, 2));
        else
          out += APattern[pm ? i + 2 : i];
        i += len;
        lastToken = 'a';
        continue;
      }
    }
    size_t n = 1;
    switch (token) {
      case 'd':
        n = std::min<size_t>(RunLength(APattern, i, 'd'), 2);
        AppendNumber(out, day, static_cast<int>(n));
        break;
      case 'm':
        n = RunLength(APattern, i, 'm');
        if (lastToken == 'h') {
          n = std::min<size_t>(n, 2);
          AppendNumber(out, minute, static_cast<int>(n));
        } else if (n >= 4) {
          n = 4;
          out += LongMonthNames()[static_cast<size_t>(month - 1)];
        } else if (n == 3) {
          out += AFormatSettings.ShortMonthNames[static_cast<size_t>(month - 1)];
        } else {
          AppendNumber(out, month, static_cast<int>(n));
        }
        break;
      case 'y':
        n = RunLength(APattern, i, 'y');
        if (n <= 2)
          AppendNumber(out, year % 100u, 2);
        else
          AppendNumber(out, year, 4);
        break;
      case 'h': {
        n = std::min<size_t>(RunLength(APattern, i, 'h'), 2);
        unsigned h = hour;
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        AppendNumber(out, h, static_cast<int>(n));
        break;
      }
      case 'n':
        n = std::min<size_t>(RunLength(APattern, i, 'n'), 2);
        AppendNumber(out, minute, static_cast<int>(n));
        break;
      case 's':
        n = std::min<size_t>(RunLength(APattern, i, 's'), 2);
        AppendNumber(out, second, static_cast<int>(n));
        break;
      default:
        out += c;
        break;
    }
    if (token >= 'a' && token <= 'z') lastToken = token;
    i += n;
  }
  return out;
}

namespace {
struct TLongMonthNames {
  std::mutex Lock;
  std::array<std::string, 12> Names{"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
};
TLongMonthNames& LongMonthNameStore() {
  static TLongMonthNames store;
  return store;
}
}  // namespace

std::array<std::string, 12> LongMonthNames() {
  TLongMonthNames& s = LongMonthNameStore();
  std::lock_guard g(s.Lock);
  return s.Names;
}

void SetLongMonthNames(const std::array<std::string, 12>& ANames) {
  TLongMonthNames& s = LongMonthNameStore();
  std::lock_guard g(s.Lock);
  s.Names = ANames;
}

}  // namespace q3x
