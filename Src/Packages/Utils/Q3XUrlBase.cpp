#include "Packages/Utils/Q3XUrlBase.h"

#include <algorithm>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUriUtils.h"

namespace q3x {

namespace url_base_detail {

constexpr std::string_view KParamsEscaped = "\"#%'*<>[\\]^`{|}";
constexpr std::string_view KPathEscaped = "\"#%*+/<>?[\\]^`{|}";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of ACount hexadecimal digits at APos, or -1.
int HexAt(const std::string& AText, size_t APos, size_t ACount) {
  if (ACount == 0 || APos + ACount > AText.size()) return -1;
  int value = 0;
  for (size_t i = 0; i < ACount; ++i) {
    const int digit = HexValue(AText[APos + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The bytes read as UTF-8, every ill-formed part as U+FFFD.
std::string ValidUtf8(const std::string& ABytes) {
  std::string text;
  size_t pos = 0;
  while (pos < ABytes.size()) {
    char32_t cp = 0;
    Utf8DecodeChecked(ABytes, pos, cp);
    Utf8Append(text, cp);
  }
  return text;
}

// The "?" and "#" split: parameters after the first "?" (without the
// bookmark), the bookmark after the first "#".
void SplitQuery(std::string& ACopy, std::string& AParams, std::string& ABookmark) {
  if (const size_t q = ACopy.find('?'); q != std::string::npos) {
    AParams = ACopy.substr(q + 1);
    ACopy.resize(q);
    if (const size_t h = AParams.find('#'); h != std::string::npos) {
      ABookmark = AParams.substr(h + 1);
      AParams.resize(h);
    }
  } else if (const size_t h = ACopy.find('#'); h != std::string::npos) {
    ABookmark = ACopy.substr(h + 1);
    ACopy.resize(h);
  }
}

}  // namespace url_base_detail

std::string PercentEncode(const std::string& ASrc, std::string_view AEscaped, bool AKeepEscapes) {
  static constexpr char KHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < ASrc.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(ASrc[i]);
    if (AKeepEscapes && b == '%' && url_base_detail::HexAt(ASrc, i + 1, 2) >= 0) {
      out += '%';
      continue;
    }
    if (b < '!' || b > '~' || AEscaped.find(static_cast<char>(b)) != std::string_view::npos) {
      out += '%';
      out += KHex[b >> 4];
      out += KHex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

TIdURI::TIdURI(const std::string& AURI) {
  if (!AURI.empty()) Parse(AURI);
}

void TIdURI::SetURI(const std::string& AValue) { Parse(AValue); }

void TIdURI::Parse(const std::string& AURI) {
  FURI = AURI;
  NormalizePath(FURI);
  std::string copy = FURI;
  FDocument.clear();
  FProtocol.clear();
  FPort.clear();
  Fpath.clear();
  FHost.clear();
  FBookmark.clear();
  FUserName.clear();
  FPassword.clear();
  FParams.clear();
  FIPVersion = Id_IPv4;

  if (const size_t scheme = copy.find("://"); scheme != std::string::npos) {
    FProtocol = copy.substr(0, scheme);
    copy.erase(0, scheme + 3);
    url_base_detail::SplitQuery(copy, FParams, FBookmark);
    std::string authority = Fetch(copy, "/");
    if (const size_t at = authority.rfind('@'); at != std::string::npos) {
      std::string user = authority.substr(0, at);
      authority.erase(0, at + 1);
      FUserName = Fetch(user, ":");
      FPassword = FUserName.empty() ? std::string() : user;
    }
    const size_t open = authority.find('[');
    const size_t close = open == std::string::npos ? std::string::npos : authority.find(']', open + 1);
    if (close != std::string::npos) {
      FHost = authority.substr(open + 1, close - open - 1);
      if (const size_t colon = authority.find(':', close); colon != std::string::npos)
        FPort = authority.substr(colon + 1);
      FIPVersion = Id_IPv6;
    } else {
      FHost = Fetch(authority, ":");
      FPort = authority;
    }
    if (const size_t slash = copy.rfind('/'); slash != std::string::npos) {
      Fpath = "/" + copy.substr(0, slash + 1);
      copy.erase(0, slash + 1);
    } else {
      Fpath = "/";
    }
  } else {
    url_base_detail::SplitQuery(copy, FParams, FBookmark);
    if (const size_t slash = copy.rfind('/'); slash != std::string::npos) {
      Fpath = copy.substr(0, slash + 1);
      copy.erase(0, slash + 1);
    }
  }
  FDocument = copy;
}

void TIdURI::NormalizePath(std::string& APath) {
  size_t start = 0;
  if (const size_t colon = APath.find(':'); colon != std::string::npos) {
    start = colon + 1;
    auto isSlash = [&](size_t i) { return i < APath.size() && (APath[i] == '/' || APath[i] == '\\'); };
    if (isSlash(start) && isSlash(start + 1)) start += 2;
  }
  for (size_t i = start; i < APath.size() && APath[i] != '#' && APath[i] != '?'; ++i)
    if (APath[i] == '\\') APath[i] = '/';
}

std::string TIdURI::GetPathAndParams() const {
  std::string result = Fpath + FDocument;
  if (!FParams.empty()) result += "?" + FParams;
  return result;
}

std::string TIdURI::GetFullURI(TIdURIOptionalFieldsSet AOptionalFields) const {
  if (FProtocol.empty()) throw EIdURIException("RSURINoProto");
  if (FHost.empty()) throw EIdURIException("RSURINoHost");
  std::string result = FProtocol + "://";
  if ((AOptionalFields & ofAuthInfo) && !FUserName.empty()) {
    result += FUserName;
    if (!FPassword.empty()) result += ":" + FPassword;
    result += "@";
  }
  result += FIPVersion == Id_IPv6 ? "[" + FHost + "]" : FHost;
  if (!FPort.empty()) {
    const bool defaultPort = (SameTextAscii(FProtocol, "HTTP") && FPort == "80") ||
                             (SameTextAscii(FProtocol, "HTTPS") && FPort == "443") ||
                             (SameTextAscii(FProtocol, "FTP") && FPort == "21");
    if (!defaultPort) result += ":" + FPort;
  }
  result += GetPathAndParams();
  if ((AOptionalFields & ofBookmark) && !FBookmark.empty()) result += "#" + FBookmark;
  return result;
}

std::string TIdURI::GetURI() {
  FURI = GetFullURI(ofAuthInfo | ofBookmark);
  return GetFullURI(0);
}

std::string TIdURI::URLDecode(const std::string& ASrc) {
  std::string bytes;
  size_t i = 0;
  while (i < ASrc.size()) {
    if (ASrc[i] != '%') {
      bytes += ASrc[i++];
      continue;
    }
    if (i + 1 < ASrc.size() && (ASrc[i + 1] == 'u' || ASrc[i + 1] == 'U')) {
      int unit = url_base_detail::HexAt(ASrc, i + 2, 4);
      i += 6;
      if (unit < 0) continue;
      char32_t cp = static_cast<char32_t>(unit);
      // A surrogate pair written as two escapes is one character.
      if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < ASrc.size() && ASrc[i] == '%' &&
          (ASrc[i + 1] == 'u' || ASrc[i + 1] == 'U')) {
        const int low = url_base_detail::HexAt(ASrc, i + 2, 4);
        if (low >= 0xDC00 && low < 0xE000) {
          cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
               (static_cast<char32_t>(low) - 0xDC00);
          i += 6;
        }
      }
      Utf8Append(bytes, cp >= 0xD800 && cp < 0xE000 ? U'\uFFFD' : cp);
      continue;
    }
    const size_t digits = std::min<size_t>(2, ASrc.size() - i - 1);
    const int value = url_base_detail::HexAt(ASrc, i + 1, digits);
    i += 1 + digits;
    if (value >= 0) bytes += static_cast<char>(value);
  }
  return url_base_detail::ValidUtf8(bytes);
}

std::string TIdURI::ParamsEncode(const std::string& ASrc) {
  return PercentEncode(ASrc, url_base_detail::KParamsEscaped);
}

std::string TIdURI::PathEncode(const std::string& ASrc) {
  std::string rest = ASrc;
  if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  const bool trailing = !rest.empty() && rest.back() == '/';
  if (trailing) rest.pop_back();
  if (rest.empty()) return "/";
  std::string result = "/";
  for (bool first = true;; first = false) {
    const bool last = rest.find('/') == std::string::npos;
    if (!first) result += '/';
    result += PercentEncode(Fetch(rest, "/"), url_base_detail::KPathEscaped, true);
    if (last) break;
  }
  if (trailing) result += '/';
  return result;
}

std::string TIdURI::URLEncode(const std::string& ASrc) {
  TIdURI uri(ASrc);
  uri.Fpath = PathEncode(uri.Fpath);
  uri.FDocument = PercentEncode(uri.FDocument, url_base_detail::KPathEscaped, true);
  uri.FParams = ParamsEncode(uri.FParams);
  return uri.GetURI();
}

}  // namespace q3x
