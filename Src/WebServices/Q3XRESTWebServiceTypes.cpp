#include "WebServices/Q3XRESTWebServiceTypes.h"

#include "Packages/Utils/Q3XUrlBase.h"

namespace q3x {

namespace rest_types_detail {
// Every printable ASCII character but the unreserved ones and "@"; bytes
// outside "!".."~" are always escaped.
constexpr std::string_view KSegmentEscaped = "!\"#$%&'()*+,/:;<=>?[\\]^`{|}";
constexpr std::string_view KQueryEscaped = "!\"#$%&'()*+,/:;<=>?@[\\]^`{|}";
}  // namespace rest_types_detail

std::string RESTPathSegment(const std::string& AValue) {
  return PercentEncode(AValue, rest_types_detail::KSegmentEscaped);
}

std::string RESTQueryValue(const std::string& AValue) {
  return PercentEncode(AValue, rest_types_detail::KQueryEscaped);
}

}  // namespace q3x
