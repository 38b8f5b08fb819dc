/*
 * Decides by plain character checks whether a listed name or a whole URL may be used for a ping. A
 * URL is cut down to its authority, which must pass the name check, before its remaining
 * characters are tested.
 */
#include "Client/Src/impl/Q3XPopNames.h"

namespace q3x {

bool IsPingablePopName(std::string_view APop) {
  std::string_view host = APop;
  std::string_view port;
  if (!APop.empty() && APop.front() == '[') {
    // "[]" has its bracket at index 1 and is refused as empty.
    const size_t close = APop.find(']');
    if (close == std::string_view::npos || close < 2) return false;
    for (const char c : APop.substr(1, close - 1)) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return false;
    }
    const std::string_view rest = APop.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    if (!rest.empty()) port = rest.substr(1);
    host = {};
    if (!rest.empty() && port.empty()) return false;
  } else {
    // A second colon falls into the port and fails the digit test, so an IPv6 address needs its
    // brackets.
    const size_t colon = APop.find(':');
    if (colon != std::string_view::npos) {
      host = APop.substr(0, colon);
      port = APop.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty()) return false;
    for (const char c : host) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '-' || c == '_';
      if (!plain) return false;
    }
  }
  // Five digits at most keep value below 100000, so the sum cannot overflow.
  if (port.size() > 5) return false;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // No port is fine, but "0" and "65536" are refused.
  return port.empty() || (value >= 1 && value <= 65535);
}

bool IsPingableURL(std::string_view AURL) {
  const size_t scheme = AURL.find("://");
  if (scheme == std::string_view::npos) return false;
  const std::string_view protocol = AURL.substr(0, scheme);
  if (protocol != "https" && protocol != "http") return false;
  if (!IsPingablePopName(PopOfURL(AURL))) return false;
  for (const char c : AURL) {
    // Where char is signed, bytes above 0x7F would be negative without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
  }
  return true;
}

std::string PopOfURL(std::string_view AURL) {
  const size_t scheme = AURL.find("://");
  const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  const size_t end = AURL.find_first_of("/?#", start);
  return std::string(
      AURL.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace q3x
