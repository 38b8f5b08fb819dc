/*
 * Turns the raw answer of a page script into text, or tells that there is none or that it is
 * refused; AText is left empty unless the result is Text.
 */
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebSceneResult.h"

#include <utility>

#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there and be trimmed
// as blanks.
bool BlankOrControl(char AChar) { return static_cast<unsigned char>(AChar) <= ' ' || AChar == 0x7F; }

bool ValidUtf8(std::string_view AText) {
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < AText.size())
    if (!Utf8DecodeChecked(AText, pos, cp)) return false;
  return true;
}

}  // namespace

EWebScriptResult DecodeWebScriptResult(std::string_view AAnswer, std::string& AText) {
  AText.clear();
  while (!AAnswer.empty() && BlankOrControl(AAnswer.front())) AAnswer.remove_prefix(1);
  while (!AAnswer.empty() && BlankOrControl(AAnswer.back())) AAnswer.remove_suffix(1);
  if (AAnswer.empty() || AAnswer == "null") return EWebScriptResult::None;
  // The bound applies to the encoded text: 65536 characters decode to at most 49152 bytes.
  if (AAnswer.size() > kWebScriptResultMaxBytes) return EWebScriptResult::Refused;
  // The decoder skips line breaks; a strict Base64 text has none.
  for (char c : AAnswer)
    if (c == '\r' || c == '\n') return EWebScriptResult::Refused;
  std::string bytes;
  if (!DecodeBase64(AAnswer, bytes) || !ValidUtf8(bytes)) return EWebScriptResult::Refused;
  AText = std::move(bytes);
  return EWebScriptResult::Text;
}

}  // namespace q3x
