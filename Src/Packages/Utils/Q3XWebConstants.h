// Web addresses typed into chat and conversation messages.
#pragma once

#include <string>

namespace q3x {

// A word without a space (U+0020) that contains a ".".
bool IsWebAddress(const std::string& AText);
// The clickable URL of a web address ("http://" added when no http or https
// scheme is given, then percent-encoded); empty for any other text.
std::string ToWebUrl(const std::string& AText);

}  // namespace q3x
