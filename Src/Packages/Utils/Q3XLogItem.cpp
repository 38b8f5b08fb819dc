#include "Packages/Utils/Q3XLogItem.h"

#include <array>
#include <cstring>

#include "Packages/Utils/Q3XAnsiEscapes.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

constexpr char kEsc = '\x1B';

// Length of the SGR sequence ESC "[" \d+ (";" \d+)* "m" at s[pos], or 0.
size_t SgrLengthAt(std::string_view s, size_t pos) {
  size_t i = pos + 1;
  if (i >= s.size() || s[i] != '[') return 0;
  ++i;
  for (;;) {
    const size_t digitsStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digitsStart || i >= s.size()) return 0;
    if (s[i] == 'm') return i + 1 - pos;
    if (s[i] != ';') return 0;
    ++i;
  }
}

// Removes every SGR sequence, scanning left to right as a regular-expression
// replace does; a text without ESC is returned untouched.
void StripSgr(std::string& s) {
  size_t pos = s.find(kEsc);
  if (pos == std::string::npos) return;
  size_t out = pos;
  while (pos < s.size()) {
    if (s[pos] == kEsc) {
      if (const size_t n = SgrLengthAt(s, pos)) {
        pos += n;
        continue;
      }
    }
    s[out++] = s[pos++];
  }
  s.resize(out);
}

// The level names as written in the colour form.
const std::string& DecoratedLevelName(TQ3XLogLevel lv) {
  static const std::array<std::string, 5> names = [] {
    std::array<std::string, 5> n;
    auto name = [](TQ3XLogLevel l) { return TAnsiEscapes(LogLevelName(l)); };
    n[0] = name(lvDebug).BG(236).FG(15).BOLD();
    n[1] = name(lvInfo).BG(236).FG(15).BOLD();
    n[2] = name(lvWarning).BG(214).FG(236).BOLD();
    n[3] = name(lvError).BG(9).FG(15).BOLD().BLINK();
    n[4] = name(lvFatal).BG(9).FG(15).BOLD().BLINK();
    return n;
  }();
  static const std::string beyond(LogLevelName(static_cast<TQ3XLogLevel>(255)));
  const auto i = static_cast<size_t>(lv);
  return i < names.size() ? names[i] : beyond;
}

void Put(char*& p, unsigned v, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  p += digits;
}

}  // namespace

TLogItem::TLogItem(TQ3XLogLevel aType, std::string aClass, std::string aMessage, std::string aTag,
                   TDateTime aTimeStamp, uint64_t aThreadID)
    : FClass(std::move(aClass)),
      FType(aType),
      FMessage(std::move(aMessage)),
      FTag(std::move(aTag)),
      FTimeStamp(aTimeStamp),
      FThreadID(aThreadID) {}

std::unique_ptr<TLogItem> TLogItem::GetNewByCopy(const TLogItem& ALogItem) {
  return std::make_unique<TLogItem>(ALogItem.FType, ALogItem.FClass, ALogItem.FMessage, ALogItem.FTag,
                                    ALogItem.FTimeStamp, ALogItem.FThreadID);
}

std::string TLogItem::TimeStampAsText() const {
  uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  try {
    DecodeDateTime(FTimeStamp, y, mo, d, h, mi, s, ms);
  } catch (const EInvalidOp&) {
    // A time stamp without a date (NaN) prints as zeros: a log line never fails.
    y = mo = d = h = mi = s = ms = 0;
  }
  // Years stay below 100000 (the decoder's range), so 24 characters or one more.
  char buf[32];
  char* p = buf;
  Put(p, y, y > 9999 ? 5 : 4);
  *p++ = '-';
  Put(p, mo, 2);
  *p++ = '-';
  Put(p, d, 2);
  *p++ = 'T';
  Put(p, h, 2);
  *p++ = ':';
  Put(p, mi, 2);
  *p++ = ':';
  Put(p, s, 2);
  *p++ = '.';
  Put(p, ms, 3);
  *p++ = 'Z';
  return std::string(buf, p - buf);
}

std::string TLogItem::ToString(bool AColors) const {
  const std::string stamp = TimeStampAsText();
  const std::string_view plainName = LogLevelName(FType);

  // The header as it reads without colours gives the indentation width.
  std::string line;
  line.reserve(stamp.size() + FClass.size() + FMessage.size() + 64);
  line += stamp;
  line += ' ';
  line += plainName;
  line += ' ';
  line += FClass;
  line += ' ';
  size_t width = line.size();
  if (line.find(kEsc) != std::string::npos || Utf16Length(FClass) != FClass.size()) {
    std::string stripped = line;
    StripSgr(stripped);
    width = Utf16Length(stripped);
  }
  if (AColors) {
    const std::string& decorated = DecoratedLevelName(FType);
    line.replace(stamp.size() + 1, plainName.size(), decorated);
  }

  // Every line feed is followed by `width` blanks; CR stays as it is.
  size_t start = 0;
  for (;;) {
    const size_t lf = FMessage.find('\n', start);
    if (lf == std::string::npos) {
      line.append(FMessage, start, std::string::npos);
      break;
    }
    line.append(FMessage, start, lf + 1 - start);
    line.append(width, ' ');
    start = lf + 1;
  }
  if (!AColors) StripSgr(line);
  return line;
}

}  // namespace q3x
