#include "WebServices/Q3XRESTWebServiceTypes.h"

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUrlBase.h"

namespace q3x {

namespace rest_types_detail {
// The printable ASCII characters outside a path segment's own; bytes outside
// "!".."~" are always escaped.
constexpr std::string_view KSegmentEscaped = "\"#%/<>?[\\]^`{|}";
constexpr std::string_view KQueryEscaped = "!\"#$%&'()*+,/:;<=>?@[\\]^`{|}";
}  // namespace rest_types_detail

std::string RESTEncodePathSegment(const std::string& AValue) {
  return PercentEncode(AValue, rest_types_detail::KSegmentEscaped);
}

std::string RESTPathSegment(const std::string& AValue) {
  if (AValue.empty() || AValue == "." || AValue == "..")
    throw EArgumentException("\"" + AValue + "\" is not a path segment");
  return RESTEncodePathSegment(AValue);
}

std::string RESTQueryValue(const std::string& AValue) {
  return PercentEncode(AValue, rest_types_detail::KQueryEscaped);
}

}  // namespace q3x
