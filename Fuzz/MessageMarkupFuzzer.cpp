// Feeds arbitrary bytes, as a message text, a sender name and a template
// (split at the first two NUL bytes), to the markup of a message: the
// text's markup holds no tag but "<br/>" and no quote, and each placeholder
// of the template is replaced by exactly what was given for it, whatever
// that holds (no placeholder of an inserted text is replaced again).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  const size_t first = input.find('\0');
  const std::string text = input.substr(0, first);
  const size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
  const std::string sender =
      first == std::string::npos ? std::string() : input.substr(first + 1, second - first - 1);
  const std::string pattern = second == std::string::npos ? std::string() : input.substr(second + 1);

  const std::string html = q3x::MessageTextToHtml(text);
  std::string stripped;
  for (size_t i = 0; i < html.size();) {
    if (html.compare(i, 5, "<br/>") == 0) {
      i += 5;
      continue;
    }
    stripped += html[i++];
  }
  if (stripped.find_first_of("<>\"") != std::string::npos) std::abort();
  if (q3x::MessageHtmlEscape(sender).find_first_of("<>\"") != std::string::npos) std::abort();

  // The fixed template gives the given values side by side.
  if (q3x::FillMessageTemplate("$sender|$date|$text", html, sender, pattern) !=
      sender + "|" + pattern + "|" + html)
    std::abort();
  // A template without "$" comes back as it is.
  if (pattern.find('$') == std::string::npos &&
      q3x::FillMessageTemplate(pattern, text, sender, "") != pattern)
    std::abort();
  return 0;
}
