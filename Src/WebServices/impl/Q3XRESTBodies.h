// The JSON request bodies of the JSON services: compact texts, written
// either with every control character and every character above 127 as a
// \u escape or with UTF-8 as it is, and the bodies that carry a secret.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XJsonMapping.h"

namespace q3x {

// Compact text; control characters and characters above 127 as \u escapes.
std::string RESTJsonBody(const TJson& ABody);
// Compact text; characters above 127 as UTF-8, control characters escaped.
std::string RESTRawJsonBody(const TJson& ABody);

// A JSON object of string members, some of them secrets, written with \u
// escapes like RESTJsonBody. The text is written once, straight into one
// buffer of the size it needs, so no partial copy is left in freed memory;
// the buffer is overwritten when the body goes. Plain values are not
// copied (they must live as long as the body); a secret is held by the body
// (a secure value shares its block, no plain copy is made).
class TQ3XSecretJsonBody {
 public:
  TQ3XSecretJsonBody() = default;
  TQ3XSecretJsonBody(const TQ3XSecretJsonBody&) = delete;
  TQ3XSecretJsonBody& operator=(const TQ3XSecretJsonBody&) = delete;
  ~TQ3XSecretJsonBody() { Wipe(); }

  // Members in the order they are added.
  void Add(std::string_view AKey, std::string_view AValue);
  void AddSecret(std::string_view AKey, const TQ3XSecureString& AValue);
  // The object's text (written on the first call).
  const std::string& Text();
  // Overwrites the text with '$' (the destructor does it too).
  void Wipe() noexcept { NukeString(FText); }

 private:
  std::vector<std::pair<std::string_view, std::string_view>> FMembers;
  std::vector<TQ3XSecureString> FSecrets;
  std::string FText;
};

}  // namespace q3x
