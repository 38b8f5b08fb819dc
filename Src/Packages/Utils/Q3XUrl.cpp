#include "Packages/Utils/Q3XUrl.h"

#include <charconv>
#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUrlBase.h"

namespace q3x {

namespace url_detail {

// The query as ParseMeetingUrl reads it: "%" and two hexadecimal digits
// become that byte, everything else ("+" included) stays, and every "?" is
// dropped. AOrigin, when given, receives for each byte of the result the
// offset of the raw text it came from.
std::string DecodeQuery(std::string_view AText, std::vector<size_t>* AOrigin = nullptr) {
  std::string out;
  if (AOrigin) AOrigin->clear();
  for (size_t i = 0; i < AText.size(); ++i) {
    const size_t from = i;
    const int value = AText[i] == '%' ? HexAt(AText, i + 1, 2) : -1;
    const char c = value >= 0 ? static_cast<char>(value) : AText[i];
    if (value >= 0) i += 2;
    if (c == '?') continue;
    out += c;
    if (AOrigin) AOrigin->push_back(from);
  }
  return out;
}

// The query's items: split at "&"; blanks and control characters end an
// item too and are skipped between items; an item that starts with a double
// quote runs to its closing quote (a doubled quote stands for one). ASpans,
// when given, receives where each item was written in AText (its quotes
// included).
std::vector<std::string> QueryItems(const std::string& AText,
                                    std::vector<std::pair<size_t, size_t>>* ASpans = nullptr) {
  std::vector<std::string> items;
  auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; };
  auto add = [&](std::string AItem, size_t ABegin, size_t AEnd) {
    items.push_back(std::move(AItem));
    if (ASpans) ASpans->emplace_back(ABegin, AEnd);
  };
  size_t i = 0;
  while (i < AText.size() && blank(AText[i])) ++i;
  while (i < AText.size()) {
    const size_t begin = i;
    std::string item;
    if (AText[i] == '"') {
      item = ReadQuotedText(AText, i);
    } else {
      while (i < AText.size() && !blank(AText[i]) && AText[i] != '&') item += AText[i++];
    }
    add(std::move(item), begin, i);
    while (i < AText.size() && blank(AText[i])) ++i;
    if (i < AText.size() && AText[i] == '&') {
      ++i;
      if (i == AText.size()) add(std::string(), i, i);
      while (i < AText.size() && blank(AText[i])) ++i;
    }
  }
  return items;
}

// Where the value starts in an item that is "p" or "pinCode" (the key's
// letter case ignored); npos for any other item.
size_t SecretValueStart(std::string_view AItem) {
  const size_t eq = AItem.find('=');
  if (eq == std::string_view::npos) return eq;
  const std::string_view key = AItem.substr(0, eq);
  return SameTextAscii(key, "p") || SameTextAscii(key, "pinCode") ? eq + 1 : std::string_view::npos;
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
  std::string decoded = DecodeQuery(AItem);
  std::vector<std::string> items = QueryItems(decoded);
  bool secret = false;
  for (const std::string& item : items) secret = secret || SecretValueStart(item) != std::string::npos;
  NukeString(decoded);
  for (std::string& item : items) NukeString(item);
  return secret;
}

// Marks in AHidden the raw bytes of AQuery that the values of "p" and
// "pinCode" items come from, split and decoded as ParseMeetingUrl reads
// them: a value ends where the parser ends it.
void HideParsedSecrets(std::string_view AQuery, std::vector<bool>& AHidden) {
  std::vector<size_t> origin;
  std::string decoded = DecodeQuery(AQuery, &origin);
  std::vector<std::pair<size_t, size_t>> spans;
  std::vector<std::string> items = QueryItems(decoded, &spans);
  for (size_t n = 0; n < items.size(); ++n) {
    auto [begin, end] = spans[n];
    const bool quoted = begin < end && decoded[begin] == '"';
    // The key of a secret item holds no quote, so its value starts at the
    // same place in the written item as in the read one.
    const size_t value = SecretValueStart(items[n]);
    if (value == std::string::npos) continue;
    if (quoted) {
      size_t closing = 0;
      while (end - closing > begin + 1 && decoded[end - closing - 1] == '"') ++closing;
      if (closing % 2 == 1) --end;  // the closing quote stays
      ++begin;
    }
    for (size_t k = begin + value; k < end; ++k) {
      const size_t last = k + 1 < origin.size() ? origin[k + 1] : AQuery.size();
      for (size_t r = origin[k]; r < last; ++r) AHidden[r] = true;
    }
  }
  NukeString(decoded);
  for (std::string& item : items) NukeString(item);
}

// Marks in AHidden, for each raw item of AQuery cut at "&" (a quoted item
// running to its closing quote) that reads as a secret, its value; the
// whole item when its written key is not the secret's. An "&" or blank
// written escaped inside a secret stays hidden with it.
void HideRawSecretItems(std::string_view AQuery, std::vector<bool>& AHidden) {
  size_t i = 0;
  while (i < AQuery.size()) {
    const size_t start = i;
    if (AQuery[i] == '"') {
      std::string inner = ReadQuotedText(AQuery, i);
      NukeString(inner);
    } else {
      while (i < AQuery.size() && AQuery[i] != '&') ++i;
    }
    const std::string_view raw = AQuery.substr(start, i - start);
    if (UrlItemHoldsSecret(raw)) {
      const bool quoted = raw[0] == '"';
      const size_t eq = raw.find('=');
      std::string key =
          eq == std::string::npos ? std::string() : DecodeQuery(raw.substr(quoted, eq - quoted));
      size_t from = 0, to = raw.size();
      if (SameTextAscii(key, "p") || SameTextAscii(key, "pinCode")) {
        from = eq + 1;
        if (quoted && raw.size() > 1 && raw.back() == '"') --to;
      }
      for (size_t r = from; r < to; ++r) AHidden[start + r] = true;
    }
    if (i < AQuery.size() && AQuery[i] == '&') ++i;
  }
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
  // Hidden: what the parser reads as a secret value, and the rest of a raw
  // item that holds one; every other byte is copied unchanged, and each run
  // of hidden bytes becomes "*****".
  std::vector<bool> hidden(query.size(), false);
  url_detail::HideParsedSecrets(query, hidden);
  url_detail::HideRawSecretItems(query, hidden);
  std::string masked = ALink.substr(0, question + 1);
  for (size_t i = 0; i < query.size(); ++i) {
    if (!hidden[i]) {
      masked += query[i];
    } else if (i == 0 || !hidden[i - 1]) {
      masked += "*****";
    }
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
