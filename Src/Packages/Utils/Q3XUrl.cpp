#include "Packages/Utils/Q3XUrl.h"

#include <charconv>
#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUrlBase.h"

namespace q3x {

namespace url_detail {

// "%" and two hexadecimal digits become that byte; everything else, "+"
// included, stays.
std::string DecodeQuery(const std::string& AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    const int value = AText[i] == '%' ? HexAt(AText, i + 1, 2) : -1;
    if (value >= 0) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += AText[i];
    }
  }
  return out;
}

// The query's items: split at "&"; blanks and control characters end an
// item too and are skipped between items; an item that starts with a double
// quote runs to its closing quote (a doubled quote stands for one).
std::vector<std::string> QueryItems(const std::string& AText) {
  std::vector<std::string> items;
  auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; };
  size_t i = 0;
  while (i < AText.size() && blank(AText[i])) ++i;
  while (i < AText.size()) {
    std::string item;
    if (AText[i] == '"') {
      item = ReadQuotedText(AText, i);
    } else {
      while (i < AText.size() && !blank(AText[i]) && AText[i] != '&') item += AText[i++];
    }
    items.push_back(std::move(item));
    while (i < AText.size() && blank(AText[i])) ++i;
    if (i < AText.size() && AText[i] == '&') {
      ++i;
      if (i == AText.size()) items.emplace_back();
      while (i < AText.size() && blank(AText[i])) ++i;
    }
  }
  return items;
}

// The value of the first item whose key is AKey (ignoring letter case).
bool FindValue(const std::vector<std::string>& AItems, std::string_view AKey, std::string& AValue) {
  for (const std::string& item : AItems) {
    const size_t eq = item.find('=');
    if (eq != std::string::npos && SameTextAscii(std::string_view(item).substr(0, eq), AKey)) {
      AValue = item.substr(eq + 1);
      return true;
    }
  }
  return false;
}

// True when the raw query item AItem, decoded and split as ParseMeetingUrl
// reads a query, gives a "p" or "pinCode" value.
bool UrlItemHoldsSecret(std::string_view AItem) {
  std::string decoded = DecodeQuery(std::string(AItem));
  std::erase(decoded, '?');
  std::vector<std::string> items = QueryItems(decoded);
  std::string value;
  const bool secret = FindValue(items, "p", value) || FindValue(items, "pinCode", value);
  NukeString(decoded);
  NukeString(value);
  for (std::string& item : items) NukeString(item);
  return secret;
}

}  // namespace url_detail

void SplitServerAddress(const std::string& AUrl, std::string& AHost, int32_t& APort) {
  AHost = AUrl;
  APort = 0;
  std::string copy = AUrl;
  if (!copy.empty() && copy.back() == '/') copy.pop_back();
  if (const size_t scheme = copy.find("://"); scheme != std::string::npos) copy.erase(0, scheme + 3);
  const size_t colon = copy.find(':');
  if (colon == std::string::npos) return;
  const std::string number = copy.substr(colon + 1);
  int32_t port = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), port);
  APort = ec == std::errc() && end == number.data() + number.size() ? port : 0;
  AHost = copy.substr(0, colon);
}

bool IsServerUrl(const std::string& AText) {
  const size_t scheme = AText.find("://");
  if (scheme == std::string::npos || scheme < 1) return false;
  std::string host;
  int32_t port = 0;
  SplitServerAddress(AText, host, port);
  return !host.empty();
}

bool ParseMeetingUrl(const std::string& ALink, TQ3XMeetingUrl& AOut) {
  AOut = TQ3XMeetingUrl();
  TIdURI uri(ALink);
  if (!SameTextAscii(uri.Protocol(), "q3x")) return false;
  std::string query = url_detail::DecodeQuery(uri.Params());
  std::erase(query, '?');
  std::vector<std::string> items = url_detail::QueryItems(query);
  url_detail::FindValue(items, "l", AOut.Login);
  url_detail::FindValue(items, "nickname", AOut.NickName);
  std::string value;
  if (url_detail::FindValue(items, "language", value)) AOut.Language = LanguageFromCode(value);
  if (url_detail::FindValue(items, "p", value)) AOut.Password = TQ3XSecureString(value);
  url_detail::FindValue(items, "pinCode", AOut.PinCode);
  url_detail::FindValue(items, "a", AOut.Action);
  url_detail::FindValue(items, "sumi", AOut.ShortMeetingId);
  url_detail::FindValue(items, "umi", AOut.UniqueMeetingId);
  // The query held the password: the decoded copies are wiped.
  for (std::string* text : {&query, &value}) NukeString(*text);
  for (std::string& item : items) NukeString(item);
  if (uri.Host().empty()) return false;
  AOut.ServerUrl = "https://" + uri.Host() + (uri.Port().empty() ? "" : ":" + uri.Port()) + uri.Path();
  return true;
}

std::string MaskMeetingLinkSecrets(const std::string& ALink) {
  const size_t question = ALink.find('?');
  if (question == std::string::npos) return ALink;
  const size_t hash = ALink.find('#', question + 1);
  const std::string_view query = std::string_view(ALink).substr(
      question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
  std::string masked = ALink.substr(0, question + 1);
  // The raw query is cut at "&" (a quoted item runs to its closing quote);
  // every byte but a secret item's value is copied unchanged.
  size_t i = 0;
  while (i < query.size()) {
    const size_t start = i;
    if (query[i] == '"') {
      std::string inner = ReadQuotedText(query, i);
      NukeString(inner);
    } else {
      while (i < query.size() && query[i] != '&') ++i;
    }
    const std::string_view raw = query.substr(start, i - start);
    if (url_detail::UrlItemHoldsSecret(raw)) {
      const bool quoted = raw[0] == '"';
      const size_t eq = raw.find('=');
      std::string key = eq == std::string::npos
                            ? std::string()
                            : url_detail::DecodeQuery(std::string(raw.substr(quoted, eq - quoted)));
      std::erase(key, '?');
      if (SameTextAscii(key, "p") || SameTextAscii(key, "pinCode"))
        masked += std::string(raw.substr(0, eq + 1)) + "*****" +
                  (quoted && raw.size() > 1 && raw.back() == '"' ? "\"" : "");
      else
        masked += "*****";
    } else {
      masked += raw;
    }
    if (i < query.size() && query[i] == '&') masked += query[i++];
  }
  if (hash != std::string::npos) masked += ALink.substr(hash);
  return masked;
}

std::string MakeServerUrl(const std::string& AHost, int32_t APort) {
  Q3X_ASSERT(!TrimBlanks(AHost).empty(), "1");
  Q3X_ASSERT(APort > 0, "2");
  Q3X_ASSERT(APort <= 65535, "3");
  switch (APort) {
    case 80:
      return "http://" + AHost;
    case 443:
      return "https://" + AHost;
    case 10443:
      return "https://" + AHost + ":10443";
    default:
      return "http://" + AHost + ":" + std::to_string(APort);
  }
}

}  // namespace q3x
