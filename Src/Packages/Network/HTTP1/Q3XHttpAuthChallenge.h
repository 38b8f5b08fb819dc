// Challenges of "WWW-Authenticate" and "Proxy-Authenticate" header values:
// each challenge's scheme token and its parameters, read with a tokenizer
// that honours quoted strings (backslash escapes included), so that a realm
// such as "Proxy, Inc" or one containing a scheme name stays one value.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace q3x {

struct TQ3XHttpChallenge {
  std::string Scheme;                                       // as sent ("Digest", "basic", ...)
  std::vector<std::pair<std::string, std::string>> Params;  // names as sent, values unquoted
  std::string Token68;  // the single token form of some schemes ("Negotiate abc==")

  // The value of the parameter of that name (letter case ignored), empty
  // when it is missing.
  std::string Param(std::string_view AName) const;
  bool HasParam(std::string_view AName) const;
};

// Every challenge of the header values, in order (a value may hold several,
// separated by commas).
std::vector<TQ3XHttpChallenge> ParseHttpChallenges(const std::vector<std::string>& AHeaderValues);

// Whether C may stand in an HTTP token (a header name, a scheme name).
bool IsHttpTokenChar(char C);

// AValue as an HTTP quoted string: enclosed in double quotes, with every
// double quote and backslash inside escaped by a backslash and control
// characters (but tabs) left out.
std::string QuoteHttpString(std::string_view AValue);

}  // namespace q3x
