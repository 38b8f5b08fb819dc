// Server URLs and meeting links.
//
// A meeting link is "q3x://" host [":" port] path "?" query, with the query
// keys "l" (login), "nickname", "language", "p" (password), "pinCode", "a"
// (action), "sumi" and "umi" (short and unique meeting identifiers), matched
// ignoring letter case, the first of a repeated key winning. The password
// makes the link a secret: it is never logged.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

struct TQ3XMeetingUrl {
  std::string ServerUrl;
  std::string Login;
  TQ3XSecureString Password;
  std::string UniqueMeetingId;
  std::string ShortMeetingId;
  std::string PinCode;
  std::string Action;
  std::string NickName;
  TQ3XLanguages Language = wlSystem;
};

// Host and port of a server URL: the port after the first ":" once the
// scheme is gone (0 when it is no whole number); without a ":" the host is
// the whole URL and the port 0.
void SplitServerAddress(const std::string& AUrl, std::string& AHost, int32_t& APort);
// A scheme, "://" and a host.
bool IsServerUrl(const std::string& AText);
// Fills AOut from a meeting link; true when a server URL ("https://" + host
// [+ ":" + port] + path) was found. Another scheme gives false and empty
// values; an empty host gives the query values and false.
bool ParseMeetingUrl(const std::string& ALink, TQ3XMeetingUrl& AOut);
// A meeting link as it may be logged: the query items split and decoded as
// ParseMeetingUrl reads them, the values of "p" (password) and "pinCode"
// (the meeting's PIN) replaced by "*****"; a link without a query is
// returned as it is.
std::string MaskMeetingLinkSecrets(const std::string& ALink);
// The HTTP tunnel's server URL: "http://host" for port 80, "https://host"
// for 443, "https://host:10443", else "http://host:port". The host must not
// be blank and the port must lie in 1..65535 (assertions).
std::string MakeServerUrl(const std::string& AHost, int32_t APort);

}  // namespace q3x
