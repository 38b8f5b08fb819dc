#include "Packages/Utils/Q3XWebConstants.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUrlBase.h"

namespace q3x {

bool IsWebAddress(const std::string& AText) {
  return AText.find(' ') == std::string::npos && AText.find('.') != std::string::npos;
}

std::string ToWebUrl(const std::string& AText) {
  if (!IsWebAddress(AText)) return {};
  std::string url = AText;
  if (url.size() > 1 && url[0] >= 'A' && url[0] <= 'Z') url[0] = AsciiLower(url[0]);
  if (!StartsWithTextAscii(url, "http://") && !StartsWithTextAscii(url, "https://")) url = "http://" + url;
  return PercentEncode(url, "\"#%'+<>");
}

}  // namespace q3x
