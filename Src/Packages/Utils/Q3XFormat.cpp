#include "Packages/Utils/Q3XFormat.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

// ---------------------------------------------------------------------------
// Process-wide settings
// ---------------------------------------------------------------------------

namespace {

// The current settings are an immutable object that is swapped whole, so a
// thread formatting while the language changes reads either the old or the
// new settings, never a half-written mix. Replaced objects stay alive: a
// reference handed out by FormatSettings() never dangles.
struct TSettingsSlot {
  std::atomic<const TFormatSettings*> current{nullptr};
  std::mutex lock;
  std::vector<const TFormatSettings*> kept;
};

TSettingsSlot& FormatSettingsSlot() {
  static auto* slot = [] {
    auto* s = new TSettingsSlot;  // never destroyed: late formatters may still read it
    s->kept.push_back(new TFormatSettings);
    s->current.store(s->kept.back(), std::memory_order_release);
    return s;
  }();
  return *slot;
}

}  // namespace

const TFormatSettings& FormatSettings() {
  return *FormatSettingsSlot().current.load(std::memory_order_acquire);
}

void SetFormatSettings(const TFormatSettings& fs) {
  TSettingsSlot& s = FormatSettingsSlot();
  std::lock_guard g(s.lock);
  s.kept.push_back(new TFormatSettings(fs));
  s.current.store(s.kept.back(), std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Float digits
// ---------------------------------------------------------------------------

namespace {

// A finite float as decimal digits: |value| = 0.d[0]d[1]...d[n-1] x 10^exp.
// n == 0 means zero. The digits come from the 17 significant digits that
// identify a double; shorter forms are rounded from them half away from zero,
// as the run-time library's float-to-text rounds.
struct TDigits {
  char d[24];
  int n = 0;
  int exp = 0;
  bool neg = false;
};

void Decompose(double v, TDigits& r) {
  r.neg = std::signbit(v);
  v = std::fabs(v);
  r.n = 0;
  r.exp = 0;
  if (v == 0) return;
  // to_chars, unlike printf, ignores the C locale (whose decimal point may
  // be a comma or several bytes): always "d.dddddddddddddddde[+-]XX".
  char buf[40];
  const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16).ptr;
  r.d[r.n++] = buf[0];
  const char* p = buf + 2;
  while (*p >= '0' && *p <= '9') r.d[r.n++] = *p++;
  ++p;  // the 'e'
  if (*p == '+') ++p;
  int e = 0;
  std::from_chars(p, end, e);
  r.exp = e + 1;
  while (r.n > 0 && r.d[r.n - 1] == '0') --r.n;
}

// Keeps `keep` significant digits (none when keep <= 0: the value then rounds
// to zero or, for keep == 0, up to one unit of the next place).
void RoundDigits(TDigits& r, int keep) {
  if (keep >= r.n) return;
  if (keep < 0) {
    r.n = 0;
    r.exp = 0;
    return;
  }
  const bool up = r.d[keep] >= '5';
  r.n = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && r.d[i] == '9') --i;
    if (i < 0) {
      r.d[0] = '1';
      r.n = 1;
      r.exp += 1;
    } else {
      r.d[i]++;
      r.n = i + 1;
    }
  }
  while (r.n > 0 && r.d[r.n - 1] == '0') --r.n;
  if (r.n == 0) r.exp = 0;
}

inline char DigitAt(const TDigits& r, int i) { return i >= 0 && i < r.n ? r.d[i] : '0'; }

void AppendExponent(std::string& out, int e, int minDigits, bool plus) {
  if (e < 0) {
    out += '-';
    e = -e;
  } else if (plus) {
    out += '+';
  }
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + e % 10);
    e /= 10;
  } while (e > 0);
  for (int i = n; i < minDigits; ++i) out += '0';
  while (n > 0) out += buf[--n];
}

// "ddd,ddd.dd" of |value| with `decimals` places (sign left to the caller).
// Returns whether the rounded value is not zero.
bool AppendFixed(std::string& out, TDigits& r, int decimals, char thousand, char decimal) {
  RoundDigits(r, r.exp + decimals);
  if (r.exp <= 0) {
    out += '0';
  } else {
    for (int i = 0; i < r.exp; ++i) {
      if (thousand && i > 0 && (r.exp - i) % 3 == 0) out += thousand;
      out += DigitAt(r, i);
    }
  }
  if (decimals > 0) {
    out += decimal;
    for (int k = 0; k < decimals; ++k) out += DigitAt(r, r.exp + k);
  }
  return r.n > 0;
}

// "d.ddd...E+ddd" with `prec` significant digits.
void AppendScientific(std::string& out, TDigits& r, int prec, char decimal) {
  RoundDigits(r, prec);
  if (r.neg && r.n > 0) out += '-';
  out += r.n > 0 ? r.d[0] : '0';
  if (prec > 1) {
    out += decimal;
    for (int i = 1; i < prec; ++i) out += DigitAt(r, i);
  }
  out += 'E';
  AppendExponent(out, r.n > 0 ? r.exp - 1 : 0, 3, true);
}

// The shortest of fixed and scientific with at most `prec` significant
// digits; scientific when the integer part has more than `prec` digits or
// the value is below 0.0001.
void AppendGeneral(std::string& out, TDigits& r, int prec, int expDigits, char decimal) {
  RoundDigits(r, prec);
  if (r.n == 0) {
    out += '0';
    return;
  }
  if (r.neg) out += '-';
  if (r.exp > prec || r.exp < -3) {
    out += r.d[0];
    if (r.n > 1) {
      out += decimal;
      out.append(r.d + 1, r.n - 1);
    }
    out += 'E';
    AppendExponent(out, r.exp - 1, expDigits, false);
  } else if (r.exp <= 0) {
    out += '0';
    out += decimal;
    out.append(-r.exp, '0');
    out.append(r.d, r.n);
  } else {
    for (int i = 0; i < r.exp; ++i) out += DigitAt(r, i);
    if (r.n > r.exp) {
      out += decimal;
      out.append(r.d + r.exp, r.n - r.exp);
    }
  }
}

// "INF", "-INF", "NAN" for the values without digits; false for finite ones.
bool AppendNonFinite(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "NAN";
    return true;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-INF" : "INF";
    return true;
  }
  return false;
}

void AppendCurrency(std::string& out, TDigits& r, int decimals, const TFormatSettings& fs) {
  static constexpr const char* kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static constexpr const char* kNegative[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                              "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                              "$ -1", "1- $", "($ 1)", "(1 $)"};
  std::string number;
  const bool nonZero = AppendFixed(number, r, decimals, fs.ThousandSeparator, fs.DecimalSeparator);
  const char* pattern = r.neg && nonZero ? kNegative[fs.NegCurrFormat < 16 ? fs.NegCurrFormat : 0]
                                         : kPositive[fs.CurrencyFormat < 4 ? fs.CurrencyFormat : 0];
  for (const char* p = pattern; *p; ++p) {
    if (*p == '$')
      out += fs.CurrencyString;
    else if (*p == '1')
      out += number;
    else
      out += *p;
  }
}

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

[[noreturn]] void InvalidFormat(std::string_view fmt) {
  std::string m;
  m.reserve(fmt.size() + 48);
  m += "Format '";
  m += fmt;
  m += "' invalid or incompatible with argument";
  throw EConvertError(std::move(m));
}

inline bool IsIntKind(TFormatArg::TKind k) {
  return k == TFormatArg::TKind::Integer || k == TFormatArg::TKind::Int64 || k == TFormatArg::TKind::UInt64;
}

class TFormatter {
 public:
  TFormatter(std::string_view fmt, TFormatArgs args, const TFormatSettings& fs)
      : FFmt(fmt), FArgs(args), FSettings(fs) {}

  std::string Run() {
    std::string out;
    out.reserve(FFmt.size() + 16 * FArgs.size());
    const char* p = FFmt.data();
    const char* end = p + FFmt.size();
    while (p < end) {
      const char* pct = static_cast<const char*>(std::memchr(p, '%', end - p));
      if (!pct) {
        out.append(p, end - p);
        break;
      }
      out.append(p, pct - p);
      p = pct + 1;
      if (p >= end) InvalidFormat(FFmt);
      if (*p == '%') {
        out += '%';
        ++p;
        continue;
      }
      p = Specifier(out, p, end);
    }
    return out;
  }

 private:
  const TFormatArg& Next() {
    if (FIndex >= FArgs.size()) InvalidFormat(FFmt);
    return FArgs[FIndex++];
  }

  // A number of the specifier: digits, or "*" for the next argument (an
  // integer). -1 when neither is there.
  int Number(const char*& p, const char* end) {
    if (p < end && *p == '*') {
      ++p;
      const TFormatArg& a = Next();
      if (!IsIntKind(a.Kind())) InvalidFormat(FFmt);
      const int64_t v = a.AsInt();
      return v < 0 ? -1 : (v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(v));
    }
    if (p >= end || *p < '0' || *p > '9') return -1;
    int v = 0;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
      if (++digits > 9) InvalidFormat(FFmt);
      v = v * 10 + (*p++ - '0');
    }
    return v;
  }

  // "%" [index ":"] ["-"] [width] ["." prec] type, from just after the "%".
  const char* Specifier(std::string& out, const char* p, const char* end) {
    bool left = false;
    int width = -1;
    if (p < end && *p == '-') {
      left = true;
      ++p;
      width = Number(p, end);
    } else {
      width = Number(p, end);
      if (p < end && *p == ':') {
        if (width < 0) InvalidFormat(FFmt);
        FIndex = static_cast<size_t>(width);
        ++p;
        if (p < end && *p == '-') {
          left = true;
          ++p;
        }
        width = Number(p, end);
      }
    }
    int prec = -1;
    if (p < end && *p == '.') {
      ++p;
      prec = Number(p, end);
      if (prec < 0) prec = 0;
    }
    if (p >= end) InvalidFormat(FFmt);
    const char type = static_cast<char>(*p++ | 0x20);
    if (type == 's') {
      Text(out, Next(), width, prec, left);
    } else {
      FField.clear();
      Convert(type, Next(), prec);
      Pad(out, FField, width, left);
    }
    return p;
  }

  void Pad(std::string& out, std::string_view field, int width, bool left) {
    size_t fill = 0;
    // A UTF-16 unit takes at most three UTF-8 bytes: longer fields need no fill.
    if (width > 0 && field.size() < 3 * static_cast<size_t>(width)) {
      const size_t units = Utf16Length(field);
      if (units < static_cast<size_t>(width)) fill = static_cast<size_t>(width) - units;
    }
    if (!left) out.append(fill, ' ');
    out += field;
    if (left) out.append(fill, ' ');
  }

  void Text(std::string& out, const TFormatArg& a, int width, int prec, bool left) {
    std::string_view text;
    char ch;
    switch (a.Kind()) {
      case TFormatArg::TKind::String:
      case TFormatArg::TKind::AnsiString:
        text = a.AsString();
        break;
      case TFormatArg::TKind::String16:
        FField = Utf16ToUtf8(a.AsString16());
        text = FField;
        break;
      case TFormatArg::TKind::Char:
        ch = static_cast<char>(a.AsInt());
        text = std::string_view(&ch, 1);
        break;
      default:
        InvalidFormat(FFmt);
    }
    if (prec >= 0) text = Utf8Truncate(text, static_cast<size_t>(prec));
    Pad(out, text, width, left);
  }

  void Convert(char type, const TFormatArg& a, int prec) {
    using K = TFormatArg::TKind;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!IsIntKind(a.Kind())) InvalidFormat(FFmt);
        const int64_t v = a.AsInt();
        uint64_t mag;
        bool neg = false;
        if (type == 'd' && a.Kind() != K::UInt64) {
          neg = v < 0;
          mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else if (a.Kind() == K::Integer) {
          mag = static_cast<uint32_t>(v);  // the 32 bits of an Integer
        } else {
          mag = static_cast<uint64_t>(v);
        }
        Unsigned(mag, type == 'x', prec, neg);
        return;
      }
      case 'p':
        if (a.Kind() != K::Pointer) InvalidFormat(FFmt);
        Unsigned(static_cast<uint64_t>(a.AsInt()), true, 16, false);
        return;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm':
        if (a.Kind() != K::Extended) InvalidFormat(FFmt);
        Float(type, a.AsFloat(), prec);
        return;
      default:
        InvalidFormat(FFmt);
    }
  }

  void Unsigned(uint64_t v, bool hex, int prec, bool neg) {
    char buf[24];
    char* e = buf + sizeof buf;
    char* b = e;
    if (hex) {
      do {
        *--b = "0123456789ABCDEF"[v & 15];
        v >>= 4;
      } while (v);
    } else {
      do {
        *--b = static_cast<char>('0' + v % 10);
        v /= 10;
      } while (v);
    }
    if (neg) FField += '-';
    if (prec > e - b) FField.append(static_cast<size_t>(prec - (e - b)), '0');
    FField.append(b, e - b);
  }

  void Float(char type, double v, int prec) {
    if (AppendNonFinite(FField, v)) return;
    const TFormatSettings& fs = FSettings;
    TDigits r;
    Decompose(v, r);
    switch (type) {
      case 'e':
        AppendScientific(FField, r, prec < 0 ? 15 : (prec < 1 ? 1 : (prec > 18 ? 18 : prec)),
                         fs.DecimalSeparator);
        return;
      case 'g':
        AppendGeneral(FField, r, prec < 0 ? 15 : (prec < 1 ? 1 : (prec > 18 ? 18 : prec)), 3,
                      fs.DecimalSeparator);
        return;
      case 'm':
        AppendCurrency(FField, r, prec < 0 ? fs.CurrencyDecimals : (prec > 18 ? 18 : prec), fs);
        return;
      default: {  // f, n
        const int decimals = prec < 0 ? 2 : (prec > 18 ? 18 : prec);
        std::string digits;
        const bool nonZero =
            AppendFixed(digits, r, decimals, type == 'n' ? fs.ThousandSeparator : '\0', fs.DecimalSeparator);
        if (r.neg && nonZero) FField += '-';
        FField += digits;
        return;
      }
    }
  }

  std::string_view FFmt;
  TFormatArgs FArgs;
  const TFormatSettings& FSettings;
  size_t FIndex = 0;
  std::string FField;  // the converted argument before padding
};

}  // namespace

std::string FormatArgs(std::string_view fmt, TFormatArgs args) {
  return FormatArgs(fmt, args, FormatSettings());
}

std::string FormatArgs(std::string_view fmt, TFormatArgs args, const TFormatSettings& fs) {
  return TFormatter(fmt, args, fs).Run();
}

// ---------------------------------------------------------------------------
// FloatToStr and Round
// ---------------------------------------------------------------------------

std::string FloatToStr(double AValue) { return FloatToStr(AValue, FormatSettings()); }

std::string FloatToStr(double AValue, const TFormatSettings& fs) {
  std::string out;
  if (AppendNonFinite(out, AValue)) return out;
  TDigits r;
  Decompose(AValue, r);
  AppendGeneral(out, r, 15, 0, fs.DecimalSeparator);
  return out;
}

int64_t Round(double AValue) {
  // 2^63: the first double above the 64-bit range.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(AValue >= -kLimit && AValue < kLimit)) throw EInvalidOp("Invalid floating point operation");
  const double f = std::floor(AValue);
  const double frac = AValue - f;  // exact for every double
  double r = f;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0)) r = f + 1;
  return static_cast<int64_t>(r);
}

}  // namespace q3x
