// Feeds arbitrary bytes as the challenge lines of a proxy or server to the
// challenge tokenizer and the Digest scheme. The lines come from the
// network, so parsing must never read outside them, and whatever the scheme
// accepts must give a header value without a line break (which would let a
// peer add header lines to our request). Each line of the input is one
// challenge header value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Network/HTTP1/Q3XIdAuthenticationDigest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  for (const q3x::TQ3XHttpChallenge& ch : q3x::ParseHttpChallenges(lines))
    if (ch.Scheme.empty()) std::abort();
  q3x::TQ3XIdDigestAuthentication digest;
  digest.SetUsername("user");
  digest.SetPassword("password");
  digest.SetRequest("GET", "/index.html");
  digest.AuthParams() = lines;
  try {
    if (digest.Next() == q3x::wnDoRequest) {
      const std::string value = digest.Authentication();
      if (value.find_first_of("\r\n") != std::string::npos) std::abort();
    }
  } catch (const q3x::EIdInvalidAlgorithm&) {
  }
  return 0;
}
