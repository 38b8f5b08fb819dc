// The pure routines of HTTP Digest authentication (RFC 2617, MD5): the
// response value and the parameter list of the "Authorization" or
// "Proxy-Authorization" header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace q3x {

// MD5 of the text's bytes as 32 lower-case hexadecimal digits.
std::string MD5Hex(std::string_view AText);
// The texts that are not blank (once blanks and controls are trimmed), each
// kept as it is, joined by ASeparator.
std::string JoinNonEmpty(const std::vector<std::string_view>& ATexts, std::string_view ASeparator);
// A fresh client nonce of 16 characters from digits and ASCII letters, drawn
// from the system's cryptographic random source.
std::string GenerateCNonce();

std::string ComputeA1(std::string_view AAlgorithm, std::string_view AUserName, std::string_view ARealm,
                      std::string_view APassword, std::string_view ANonce, std::string_view ACNonce);
std::string ComputeA2(std::string_view AMethod, std::string_view AURI, std::string_view AQop,
                      std::string_view AEntityBody);
std::string ComputeDigestData(std::string_view ANonce, std::string_view ACNonce, std::string_view AQop,
                              std::string_view ANc);
std::string ComputeDigestResponse(std::string_view AAlgorithm, std::string_view AUserName,
                                  std::string_view ARealm, std::string_view APassword,
                                  std::string_view ANonce, std::string_view ACNonce, std::string_view AMethod,
                                  std::string_view AURI, std::string_view AQop, std::string_view AEntityBody,
                                  std::string_view ANc);

// The items of a list separated by blanks and line breaks (and commas with
// ACommaToo), the empty ones left out.
std::vector<std::string> SplitHttpList(std::string_view AText, bool ACommaToo);

// The qop to answer with among the offered options: "auth-int" when offered and ABodyHashed says the
// entity body handed in is the real one, else "auth" when offered; empty
// when nothing was offered. AUsable is false when options were offered
// but none can be answered.
std::string ChooseDigestQop(const std::vector<std::string>& AQopOptions, bool ABodyHashed,
                            bool* AUsable = nullptr);

// The comma-separated parameter list (AQopOptions as one text, separated by
// commas, blanks or line breaks): username, realm, nonce, uri, response,
// then algorithm and opaque when not blank, qop with nc and cnonce only when
// a qop was chosen, and stale.
std::string BuildDigestParams(std::string_view AAlgorithm, std::string_view AUserName,
                              std::string_view ARealm, std::string_view APassword, std::string_view ANonce,
                              std::string_view ACNonce, std::string_view AMethod, std::string_view AURI,
                              std::string_view AQopOptions, std::string_view AEntityBody,
                              std::string_view ANc, std::string_view AOpaque, std::string_view AStale,
                              bool ABodyHashed = false);
// "Digest " followed by the parameter list.
std::string BuildDigestAuthorization(std::string_view AAlgorithm, std::string_view AUserName,
                                     std::string_view ARealm, std::string_view APassword,
                                     std::string_view ANonce, std::string_view ACNonce,
                                     std::string_view AMethod, std::string_view AURI,
                                     std::string_view AQopOptions, std::string_view AEntityBody,
                                     std::string_view ANc, std::string_view AOpaque, std::string_view AStale,
                                     bool ABodyHashed = false);

}  // namespace q3x
