/*
 * Turns plain message text into HTML and fills message templates. FillMessageTemplate inserts its
 * values as they are, so plain text has to go through one of the two escaping functions first.
 */
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageMarkup.h"

#include <array>
#include <utility>

#include "Packages/Utils/Q3XHtmlEscape.h"

namespace q3x {

std::string MessageHtmlEscape(std::string_view AText) {
  std::string out;
  out.reserve(AText.size() + AText.size() / 8);
  AppendHtmlEscaped(out, AText);
  return out;
}

std::string MessageTextToHtml(std::string_view AText) {
  std::string out;
  out.reserve(AText.size() + AText.size() / 8);
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    // Consumes both characters, so a Windows line end gives one break, not two. A lone carriage
    // return goes to the escaping branch.
    if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') {
      out += "<br/>";
      ++i;
    } else if (c == '\n') {
      out += "<br/>";
    } else {
      AppendHtmlEscaped(out, c);
    }
  }
  return out;
}

std::string FillMessageTemplate(std::string_view ATemplate, std::string_view AText, std::string_view ASender,
                                std::string_view ADate) {
  const std::array<std::pair<std::string_view, std::string_view>, 3> tokens = {
      {{"$text", AText}, {"$sender", ASender}, {"$date", ADate}}};
  std::string out;
  out.reserve(ATemplate.size() + AText.size() + ASender.size() + ADate.size());
  size_t i = 0;
  while (i < ATemplate.size()) {
    const size_t dollar = ATemplate.find('$', i);
    if (dollar == std::string_view::npos) {
      out.append(ATemplate.substr(i));
      break;
    }
    out.append(ATemplate.substr(i, dollar - i));
    i = dollar;
    bool replaced = false;
    for (const auto& [token, value] : tokens) {
      if (ATemplate.substr(i, token.size()) != token) continue;
      // Values go straight to the output and are not scanned again, so a message containing
      // "$date" keeps those words.
      out.append(value);
      i += token.size();
      replaced = true;
      break;
    }
    // An unknown token keeps its dollar sign: "$5" stays "$5". Stepping past it also keeps the
    // loop moving.
    if (!replaced) out += ATemplate[i++];
  }
  return out;
}

}  // namespace q3x
