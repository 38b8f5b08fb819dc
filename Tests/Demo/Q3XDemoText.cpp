#include "Demo/Q3XDemoText.h"

#include <algorithm>
#include <string_view>

#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x::demo {

std::string DemoAnswerTo(const std::string& AText) {
  // Reactions travel as texts: a raised hand is no message to answer.
  if (ReactionFromString(AText) >= 0) return {};
  std::string line;
  line.reserve(AText.size());
  // On one line: line breaks and other control characters become blanks.
  for (char c : AText) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  line.erase(0, first);
  line.erase(line.find_last_not_of(' ') + 1);
  const std::string_view quoted = Utf8Truncate(line, cDemoQuoteUnits);
  return "Thanks! You wrote: \"" + std::string(quoted) + (quoted.size() < line.size() ? "...\"" : "\"");
}

std::string DemoQueryValue(const std::string& AQuery, const std::string& AName) {
  size_t at = 0;
  while (at <= AQuery.size()) {
    const size_t end = std::min(AQuery.find('&', at), AQuery.size());
    const std::string_view part(AQuery.data() + at, end - at);
    if (part.size() > AName.size() && part.starts_with(AName) && part[AName.size()] == '=')
      return std::string(part.substr(AName.size() + 1));
    at = end + 1;
  }
  return {};
}

}  // namespace q3x::demo
