/*
 * Computes the answer to an HTTP Digest challenge and formats it as a header value.
 * BuildDigestAuthorization leads to BuildDigestParams, which first settles the qop, then has
 * ComputeDigestResponse hash the credentials, the request and the nonces, and finally lists the
 * parameters. The functions keep no state between calls, so the caller supplies the nonce count
 * and client nonce. The text that is hashed and the text that is sent must match, because the
 * server repeats the calculation from the parameters it receives.
 */
#include "Packages/Network/HTTP1/Q3XDigestAuthenticationStringFactory.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x::digest_string_factory_detail {

// Wipes a text that held a password on its way out of scope.
struct TWipeOnExit {
  // Holds a reference, so the guard must be declared after the string it wipes: it is then
  // destroyed first, while the text still exists.
  std::string& Text;
  ~TWipeOnExit() { OPENSSL_cleanse(Text.data(), Text.size()); }
};

// Compares whole items and ignores case, so "AUTH" matches "auth" but "auth-int" does not.
bool HasQopItem(const std::vector<std::string>& AOptions, std::string_view AItem) {
  for (const std::string& o : AOptions)
    if (SameTextAscii(o, AItem)) return true;
  return false;
}

}  // namespace q3x::digest_string_factory_detail

namespace q3x {

std::string MD5Hex(std::string_view AText) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // The buffer fits the largest digest OpenSSL has; len comes back as 16 for MD5. The call can
  // fail, for instance where OpenSSL is restricted to FIPS algorithms, and md must not be read
  // then.
  if (EVP_Digest(AText.data(), AText.size(), md, &len, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: the byte 0x3A becomes "3a".
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 15];
  }
  return out;
}

std::string JoinNonEmpty(const std::vector<std::string_view>& ATexts, std::string_view ASeparator) {
  std::string out;
  bool first = true;
  for (std::string_view t : ATexts) {
    // A blank text goes together with its separator, so {"GET", "", "/x"} joined by ":" gives
    // "GET:/x" and not "GET::/x".
    if (TrimBlanks(t).empty()) continue;
    if (!first) out += ASeparator;
    out += t;
    first = false;
  }
  return out;
}

std::string GenerateCNonce() {
  static constexpr std::string_view kAlphabet =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string out;
  // One draw of 32 bytes is nearly always enough. The loop draws again only if more than 16 of
  // them were dropped.
  while (out.size() < 16) {
    unsigned char buf[32];
    if (RAND_bytes(buf, sizeof buf) != 1) throw std::runtime_error("no random bytes for the client nonce");
    for (unsigned char b : buf) {
      // 248 = 4 * 62: dropping the bytes above keeps every character equally likely.
      if (b >= 248 || out.size() == 16) continue;
      // The remainder is the index: byte 10 gives "A", 61 gives "z", and 62 starts over at "0".
      out += kAlphabet[b % 62];
    }
  }
  return out;
}

// Builds the secret part of the response. If the user name, realm or password is empty, the result
// is empty too.
std::string ComputeA1(std::string_view AAlgorithm, std::string_view AUserName, std::string_view ARealm,
                      std::string_view APassword, std::string_view ANonce, std::string_view ACNonce) {
  if (AUserName.empty() || ARealm.empty() || APassword.empty()) return {};
  std::string a1 = JoinNonEmpty({AUserName, ARealm, APassword}, ":");
  // The session variant hashes the credentials first and binds them to both nonces. Any other
  // algorithm name, or none, takes the plain form below.
  if (AsciiLowerCopy(AAlgorithm) == "md5-sess") {
    digest_string_factory_detail::TWipeOnExit wipe{a1};
    // The joined text is complete before the guard wipes a1, and it holds only the hash of the
    // password.
    return JoinNonEmpty({MD5Hex(a1), ANonce, ACNonce}, ":");
  }
  // This form contains the password in clear, so the caller has to wipe it, as
  // ComputeDigestResponse does.
  return a1;
}

std::string ComputeA2(std::string_view AMethod, std::string_view AURI, std::string_view AQop,
                      std::string_view AEntityBody) {
  if (AMethod.empty() || AURI.empty()) return {};
  // With "auth-int" the body is covered as well. Even an empty body adds its 32 digits, so the
  // third field is present whatever the body is.
  if (AsciiLowerCopy(AQop).find("auth-int") != std::string::npos)
    return JoinNonEmpty({AMethod, AURI, MD5Hex(AEntityBody)}, ":");
  return JoinNonEmpty({AMethod, AURI}, ":");
}

std::string ComputeDigestData(std::string_view ANonce, std::string_view ACNonce, std::string_view AQop,
                              std::string_view ANc) {
  // Without a qop the middle part is the nonce alone, the older form of Digest, which matches the
  // parameter list leaving out nc and cnonce.
  if (TrimBlanks(AQop).empty()) return std::string(ANonce);
  return JoinNonEmpty({ANonce, ANc, ACNonce, AQop}, ":");
}

std::string ComputeDigestResponse(std::string_view AAlgorithm, std::string_view AUserName,
                                  std::string_view ARealm, std::string_view APassword,
                                  std::string_view ANonce, std::string_view ACNonce, std::string_view AMethod,
                                  std::string_view AURI, std::string_view AQop, std::string_view AEntityBody,
                                  std::string_view ANc) {
  std::string a1 = ComputeA1(AAlgorithm, AUserName, ARealm, APassword, ANonce, ACNonce);
  digest_string_factory_detail::TWipeOnExit wipe{a1};
  const std::string data = ComputeDigestData(ANonce, ACNonce, AQop, ANc);
  const std::string ha2 = MD5Hex(ComputeA2(AMethod, AURI, AQop, AEntityBody));
  // The final value is the MD5 of hashed A1, nonce data and hashed A2, in that order. The
  // temporary hash lives until the whole expression ends, so the view of it stays valid.
  return MD5Hex(JoinNonEmpty({MD5Hex(a1), data, ha2}, ":"));
}

// With ACommaToo, "auth, auth-int" gives "auth" and "auth-int"; without it the comma stays in the
// first item, "auth,".
std::vector<std::string> SplitHttpList(std::string_view AText, bool ACommaToo) {
  std::vector<std::string> out;
  size_t i = 0;
  auto sep = [&](char c) { return IsBlankChar(c) || (ACommaToo && c == ','); };
  while (i < AText.size()) {
    while (i < AText.size() && sep(AText[i])) ++i;
    const size_t start = i;
    while (i < AText.size() && !sep(AText[i])) ++i;
    // Trailing separators leave start at the end of the text, and this test keeps them from adding
    // an empty item.
    if (i > start) out.emplace_back(AText.substr(start, i - start));
  }
  return out;
}

std::string ChooseDigestQop(const std::vector<std::string>& AQopOptions, bool ABodyHashed, bool* AUsable) {
  using digest_string_factory_detail::HasQopItem;
  if (AUsable) *AUsable = true;
  // The real body hashed protects more than the request line alone.
  if (ABodyHashed && HasQopItem(AQopOptions, "auth-int")) return "auth-int";
  if (HasQopItem(AQopOptions, "auth")) return "auth";
  // An empty answer has two meanings that only AUsable tells apart: nothing was offered (true), or
  // only options that cannot be answered, such as "auth-int" without the real body (false).
  if (AUsable) *AUsable = AQopOptions.empty();
  return {};
}

std::string BuildDigestParams(std::string_view AAlgorithm, std::string_view AUserName,
                              std::string_view ARealm, std::string_view APassword, std::string_view ANonce,
                              std::string_view ACNonce, std::string_view AMethod, std::string_view AURI,
                              std::string_view AQopOptions, std::string_view AEntityBody,
                              std::string_view ANc, std::string_view AOpaque, std::string_view AStale,
                              bool ABodyHashed) {
  // The qop is chosen once, before hashing, because it shapes the response and is also sent; the
  // two uses must agree.
  const std::string qop = ChooseDigestQop(SplitHttpList(AQopOptions, true), ABodyHashed);
  const std::string response = ComputeDigestResponse(AAlgorithm, AUserName, ARealm, APassword, ANonce,
                                                     ACNonce, AMethod, AURI, qop, AEntityBody, ANc);
  std::vector<std::string> items{
      "username=" + QuoteHttpString(AUserName), "realm=" + QuoteHttpString(ARealm),
      "nonce=" + QuoteHttpString(ANonce),       "uri=" + QuoteHttpString(AURI),
      "response=" + QuoteHttpString(response),
  };
  if (!TrimBlanks(AAlgorithm).empty()) items.push_back("algorithm=" + std::string(AAlgorithm));
  if (!TrimBlanks(AOpaque).empty()) items.push_back("opaque=" + QuoteHttpString(AOpaque));
  // Without a qop the nonce count and the client nonce are not sent.
  if (!qop.empty()) {
    // qop, nc and algorithm go out without quotes, unlike the quoted strings around them. Quoting
    // is for the header only: the response was computed from the bare values.
    items.push_back("qop=" + qop);
    if (!TrimBlanks(ANc).empty()) items.push_back("nc=" + std::string(ANc));
    if (!TrimBlanks(ACNonce).empty()) items.push_back("cnonce=" + QuoteHttpString(ACNonce));
  }
  items.push_back("stale=" + std::string(AStale));
  // The views point into items, so the vector must not change between here and the join.
  std::vector<std::string_view> views(items.begin(), items.end());
  return JoinNonEmpty(views, ", ");
}

std::string BuildDigestAuthorization(std::string_view AAlgorithm, std::string_view AUserName,
                                     std::string_view ARealm, std::string_view APassword,
                                     std::string_view ANonce, std::string_view ACNonce,
                                     std::string_view AMethod, std::string_view AURI,
                                     std::string_view AQopOptions, std::string_view AEntityBody,
                                     std::string_view ANc, std::string_view AOpaque, std::string_view AStale,
                                     bool ABodyHashed) {
  return "Digest " + BuildDigestParams(AAlgorithm, AUserName, ARealm, APassword, ANonce, ACNonce, AMethod,
                                       AURI, AQopOptions, AEntityBody, ANc, AOpaque, AStale, ABodyHashed);
}

}  // namespace q3x
