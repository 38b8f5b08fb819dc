// The entities of text put into HTML (or XML) markup: "&", "<" and ">"
// always, '"' where the text may stand in a quoted attribute. Other
// characters, apostrophes included, are copied as they are.
#pragma once

#include <string>
#include <string_view>

namespace q3x {

inline void AppendHtmlEscaped(std::string& AOut, char AChar, bool AQuotes = true) {
  switch (AChar) {
    case '&':
      AOut += "&amp;";
      break;
    case '<':
      AOut += "&lt;";
      break;
    case '>':
      AOut += "&gt;";
      break;
    case '"':
      if (AQuotes) {
        AOut += "&quot;";
        break;
      }
      [[fallthrough]];
    default:
      AOut += AChar;
  }
}

inline void AppendHtmlEscaped(std::string& AOut, std::string_view AText, bool AQuotes = true) {
  for (char c : AText) AppendHtmlEscaped(AOut, c, AQuotes);
}

}  // namespace q3x
