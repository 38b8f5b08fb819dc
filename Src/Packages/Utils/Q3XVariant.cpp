#include "Packages/Utils/Q3XVariant.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace q3x {

namespace {

// Type code of each storage alternative, in the order of TStorage.
constexpr TVarType kTypeCodes[] = {varEmpty,   varNull,     varSmallint, varInteger, varSingle,
                                   varDouble,  varCurrency, varDate,     varOleStr,  varBoolean,
                                   varUnknown, varShortInt, varByte,     varWord,    varLongWord,
                                   varInt64,   varUInt64,   varString,   varUString};
static_assert(std::size(kTypeCodes) == std::variant_size_v<TQ3XVariant::TStorage>);

[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                              VarTypeAsText(to) + ")");
}

// --- numbers to text -------------------------------------------------------

// Currency: the integer part and up to four decimals without trailing zeros.
std::string CurrencyText(TCurrency c, char sep) {
  bool neg = c.Scaled < 0;
  uint64_t mag = neg ? 0 - static_cast<uint64_t>(c.Scaled) : static_cast<uint64_t>(c.Scaled);
  std::string out = neg ? "-" : "";
  out += std::to_string(mag / 10000);
  unsigned frac = static_cast<unsigned>(mag % 10000);
  if (frac != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04u", frac);
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    out += sep;
    out += f;
  }
  return out;
}

// Date-time text "yyyy-mm-dd hh:nn:ss"; the time is left out at midnight.
std::string DateTimeText(TDateTime ADate, TVarType ATarget) {
  uint16_t y, m, d, h, n, sec, ms;
  try {
    DecodeDateTime(ADate, y, m, d, h, n, sec, ms);
  } catch (const EInvalidOp&) {
    CastError(varDate, ATarget);
  }
  char buf[48];
  if (h == 0 && n == 0 && sec == 0 && ms == 0)
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", y, m, d);
  else
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", y, m, d, h, n, sec);
  return buf;
}

// --- text to numbers -------------------------------------------------------

bool ParseBoolText(std::string_view s, bool& out) {
  s = TrimBlanks(s);
  if (SameTextAscii(s, "true")) return out = true, true;
  if (SameTextAscii(s, "false")) return out = false, true;
  return false;
}

bool ParseIntText(std::string_view s, int64_t& out) {
  s = TrimBlanks(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  return ec == std::errc() && p == s.data() + s.size();
}

// Decimal number with the format settings' separator and an optional
// exponent ("1.5", "-2,25", "1E-5").
bool ParseFloatText(std::string_view s, char sep, double& out) {
  s = TrimBlanks(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  std::string t(s);
  for (char& c : t) {
    if (c == sep) {
      c = '.';
    } else if (c == '.' || !((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return false;  // no letters (inf, nan, hex) and no other separator
    }
  }
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out, std::chars_format::general);
  return ec == std::errc() && p == t.data() + t.size() && std::isfinite(out);
}

// Rounds half to even; false outside the 64-bit range.
bool DoubleToInt64(double x, int64_t& out) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(x >= -kLimit && x < kLimit)) return false;
  out = Round(x);
  return true;
}

int64_t CurrencyToInt64(TCurrency c) {
  int64_t q = c.Scaled / 10000, r = c.Scaled % 10000;
  int64_t ar = r < 0 ? -r : r;
  if (ar > 5000 || (ar == 5000 && (q % 2) != 0)) q += r < 0 ? -1 : 1;
  return q;
}

const std::string* TextOf(const TQ3XVariant::TStorage& s) {
  if (auto* u = std::get_if<std::string>(&s)) return u;
  if (auto* o = std::get_if<TQ3XVariant::TOleStrValue>(&s)) return &o->Text;
  if (auto* r = std::get_if<RawByteString>(&s)) return &r->str();
  return nullptr;
}

// Integer value of the integral alternatives.
bool IntegralOf(const TQ3XVariant::TStorage& s, __int128& out) {
  return std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
          out = v;
          return true;
        } else {
          return false;
        }
      },
      s);
}

bool FloatOf(const TQ3XVariant::TStorage& s, double& out) {
  if (auto* f = std::get_if<float>(&s)) return out = *f, true;
  if (auto* d = std::get_if<double>(&s)) return out = *d, true;
  if (auto* t = std::get_if<TDateTime>(&s)) return out = t->Value, true;
  return false;
}

std::string TextOfValue(const TQ3XVariant::TStorage& s, TVarType target, const TFormatSettings& fs) {
  if (const std::string* t = TextOf(s)) return *t;
  __int128 i;
  if (IntegralOf(s, i)) {
    if (auto* u = std::get_if<uint64_t>(&s)) return std::to_string(*u);
    return std::to_string(static_cast<int64_t>(i));
  }
  if (auto* b = std::get_if<bool>(&s)) return *b ? "True" : "False";
  if (auto* f = std::get_if<float>(&s)) return FloatToStr(*f, fs);
  if (auto* d = std::get_if<double>(&s)) return FloatToStr(*d, fs);
  if (auto* c = std::get_if<TCurrency>(&s)) return CurrencyText(*c, fs.DecimalSeparator);
  if (auto* t = std::get_if<TDateTime>(&s)) return DateTimeText(*t, target);
  if (s.index() == 0) return std::string();
  CastError(kTypeCodes[s.index()], target);
}

}  // namespace

std::string VarTypeAsText(TVarType AType) {
  switch (AType) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varSmallint:
      return "Smallint";
    case varInteger:
      return "Integer";
    case varSingle:
      return "Single";
    case varDouble:
      return "Double";
    case varCurrency:
      return "Currency";
    case varDate:
      return "Date";
    case varOleStr:
      return "OleStr";
    case varBoolean:
      return "Boolean";
    case varUnknown:
      return "Unknown";
    case varShortInt:
      return "ShortInt";
    case varByte:
      return "Byte";
    case varWord:
      return "Word";
    case varLongWord:
      return "LongWord";
    case varInt64:
      return "Int64";
    case varUInt64:
      return "UInt64";
    case varString:
      return "String";
    case varUString:
      return "UnicodeString";
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "$%04X", static_cast<unsigned>(AType));
      return buf;
    }
  }
}

TVarType TQ3XVariant::VarType() const noexcept { return kTypeCodes[FValue.index()]; }

std::string TQ3XVariant::ToString() const { return ToString(FormatSettings()); }

std::string TQ3XVariant::ToString(const TFormatSettings& AFormatSettings) const {
  return TextOfValue(FValue, varUString, AFormatSettings);
}

RawByteString TQ3XVariant::ToRawByteString() const { return ToRawByteString(FormatSettings()); }

RawByteString TQ3XVariant::ToRawByteString(const TFormatSettings& AFormatSettings) const {
  if (auto* r = std::get_if<RawByteString>(&FValue)) return *r;
  return RawByteString(TextOfValue(FValue, varString, AFormatSettings));
}

int64_t TQ3XVariant::ToInt64() const {
  __int128 i;
  if (IntegralOf(FValue, i)) {
    if (i > std::numeric_limits<int64_t>::max()) CastError(VarType(), varInt64);
    return static_cast<int64_t>(i);
  }
  if (IsEmpty()) return 0;
  if (auto* b = std::get_if<bool>(&FValue)) return *b ? -1 : 0;
  if (auto* c = std::get_if<TCurrency>(&FValue)) return CurrencyToInt64(*c);
  int64_t r;
  double d;
  if (FloatOf(FValue, d)) {
    if (!DoubleToInt64(d, r)) CastError(VarType(), varInt64);
    return r;
  }
  if (const std::string* t = TextOf(FValue)) {
    bool b;
    if (ParseIntText(*t, r)) return r;
    if (ParseFloatText(*t, FormatSettings().DecimalSeparator, d) && DoubleToInt64(d, r)) return r;
    if (ParseBoolText(*t, b)) return b ? -1 : 0;
  }
  CastError(VarType(), varInt64);
}

int32_t TQ3XVariant::ToInteger() const {
  int64_t v;
  try {
    v = ToInt64();
  } catch (const EVariantTypeCastError&) {
    CastError(VarType(), varInteger);
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    CastError(VarType(), varInteger);
  return static_cast<int32_t>(v);
}

bool TQ3XVariant::ToBoolean() const {
  if (auto* b = std::get_if<bool>(&FValue)) return *b;
  if (IsEmpty()) return false;
  __int128 i;
  if (IntegralOf(FValue, i)) return i != 0;
  if (auto* c = std::get_if<TCurrency>(&FValue)) return c->Scaled != 0;
  double d;
  if (FloatOf(FValue, d)) return d != 0;
  if (const std::string* t = TextOf(FValue)) {
    bool b;
    if (ParseBoolText(*t, b)) return b;
    if (ParseFloatText(*t, FormatSettings().DecimalSeparator, d)) return d != 0;
  }
  CastError(VarType(), varBoolean);
}

double TQ3XVariant::ToDouble() const { return ToDouble(FormatSettings()); }

double TQ3XVariant::ToDouble(const TFormatSettings& AFormatSettings) const {
  double d;
  if (FloatOf(FValue, d)) return d;
  __int128 i;
  if (IntegralOf(FValue, i)) return static_cast<double>(i);
  if (IsEmpty()) return 0;
  if (auto* b = std::get_if<bool>(&FValue)) return *b ? -1.0 : 0.0;
  if (auto* c = std::get_if<TCurrency>(&FValue)) return static_cast<double>(c->Scaled) / 10000.0;
  if (const std::string* t = TextOf(FValue)) {
    bool b;
    if (ParseFloatText(*t, AFormatSettings.DecimalSeparator, d)) return d;
    if (ParseBoolText(*t, b)) return b ? -1.0 : 0.0;
  }
  CastError(VarType(), varDouble);
}

bool operator==(const TQ3XVariant& a, const TQ3XVariant& b) noexcept {
  const auto& x = a.FValue;
  const auto& y = b.FValue;
  if (x.index() == y.index() && x.index() <= 1) return true;  // empty, null
  if (const std::string* tx = TextOf(x)) {
    const std::string* ty = TextOf(y);
    return ty && *tx == *ty;
  }
  if (auto* bx = std::get_if<bool>(&x)) {
    auto* by = std::get_if<bool>(&y);
    return by && *bx == *by;
  }
  if (auto* ix = std::get_if<IInterfacePtr>(&x)) {
    auto* iy = std::get_if<IInterfacePtr>(&y);
    return iy && SameObject(*ix, *iy);
  }
  // Numbers: integers and currency exactly, anything with a float as floats.
  auto scaled = [](const TQ3XVariant::TStorage& s, __int128& out) {
    if (auto* c = std::get_if<TCurrency>(&s)) return out = c->Scaled, true;
    if (IntegralOf(s, out)) return out *= 10000, true;
    return false;
  };
  __int128 sx, sy;
  if (scaled(x, sx) && scaled(y, sy)) return sx == sy;
  auto asFloat = [&](const TQ3XVariant::TStorage& s, long double& out) {
    double d;
    __int128 i;
    if (FloatOf(s, d)) return out = d, true;
    if (auto* c = std::get_if<TCurrency>(&s)) return out = static_cast<long double>(c->Scaled) / 10000, true;
    if (IntegralOf(s, i)) return out = static_cast<long double>(i), true;
    return false;
  };
  long double fx, fy;
  return asFloat(x, fx) && asFloat(y, fy) && fx == fy;
}

}  // namespace q3x
