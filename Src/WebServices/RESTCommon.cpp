/*
 * Bodies of the TNumber accessors and of the converters that carry dates, numbers and Base64 text
 * to and from JSON. The date readers take a JSON value of an unexpected kind as the zero date, but
 * raise EConvertError for a text or number they cannot convert. The Base64 reader likewise raises
 * on text that does not decode.
 */
#include "WebServices/RESTCommon.h"

#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XDateUtils.h"

namespace q3x {

int64_t TNumber::AsInt64() const {
  switch (FType) {
    case TType::Int64:
      return FInt64;
    case TType::Double: {
      const double d = FDouble;
      if (!std::isfinite(d)) return 0;
      // The largest int64_t has no exact double and would round up to 2^63, so the test is >=
      // 2^63. -2^63 is exact and still fits, hence the strict < below. Casting a value outside
      // these bounds would be undefined behaviour.
      if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
      if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(d);
    }
  }
  return 0;
}

double TNumber::AsDouble() const {
  switch (FType) {
    case TType::Int64:
      return static_cast<double>(FInt64);
    case TType::Double:
      return FDouble;
  }
  return 0;
}

TJson TDateTimeConv::ToJSON(const TDateTime& AValue) {
  if (AValue.Value == 0) return TJson(nullptr);
  return TJson(DateTimeToISO8601(LocalToUTC(AValue)));
}

TDateTime TDateTimeConv::FromJSON(const TJson& AJson) {
  if (!AJson.is_string() && !AJson.is_number()) return TDateTime(0);
  const std::string text = JsonText(AJson);
  if (text.empty()) return TDateTime(0);
  std::optional<int> offset;
  const std::optional<TDateTime> utc = ISO8601ToDateTime(text, offset);
  if (!utc) throw EConvertError("'" + text + "' is not a valid ISO 8601 date and time");
  return UTCToLocal(*utc);
}

// Zero gets no null here, unlike in TDateTimeConv; it is written as a number like any other date.
TJson TTimestampConv::ToJSON(const TDateTime& AValue) { return TJson(DateTimeToUnixMs(AValue, false)); }

TDateTime TTimestampConv::FromJSON(const TJson& AJson) {
  if (!AJson.is_number()) return TDateTime(0);
  const std::string text = JsonText(AJson);
  int64_t ms = 0;
  if (!JsonTextToInt64(text, ms)) throw EConvertError("'" + text + "' is not a valid integer value");
  return UnixMsToDateTime(ms, false);
}

TJson TNumberConv::ToJSON(const TNumber& AValue) {
  switch (AValue.FType) {
    case TNumber::TType::Int64:
      // The cast passes a temporary: TNumber is packed, so its value sits at offset 1 and must not
      // be bound to a reference.
      return TJson(static_cast<int64_t>(AValue.FInt64));
    case TNumber::TType::Double:
      return TJson(static_cast<double>(AValue.FDouble));
  }
  return TJson(nullptr);
}

TNumber TNumberConv::FromJSON(const TJson& AJson) {
  // NaN keeps a missing number apart from a real 0, though AsInt64 turns it into 0.
  if (!AJson.is_number()) return TNumber(std::numeric_limits<double>::quiet_NaN());
  // nlohmann reads non-negative integers as unsigned: one above the largest
  // signed value is not an Int64.
  int64_t v = 0;
  if (JsonTextToInt64(JsonText(AJson), v)) return TNumber(v);
  return TNumber(AJson.get<double>());
}

TJson TBase64Conv::ToJSON(const std::string& AValue) { return TJson(EncodeBase64(AValue, 76)); }

std::string TBase64Conv::FromJSON(const TJson& AJson) {
  const std::string text = JsonText(AJson);
  if (text.empty()) return {};
  std::string bytes;
  if (!DecodeBase64(text, bytes)) throw EConvertError("Invalid Base64 text");
  return bytes;
}

}  // namespace q3x
