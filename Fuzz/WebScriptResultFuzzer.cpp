// Feeds arbitrary text to the web view's reading of its script's answer, as
// a page of the sign-on origin may return anything. Whatever comes in, the
// text handed to the caller is valid UTF-8, comes only from an answer within
// the size bound, and nothing else is handed over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/Web/Impl/Q3XWebSceneResult.h"
#include "Packages/Utils/Q3XUnicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string answer(reinterpret_cast<const char*>(AData), ASize);
  std::string text;
  const q3x::EWebScriptResult r = q3x::DecodeWebScriptResult(answer, text);
  if (r != q3x::EWebScriptResult::Text) {
    if (!text.empty()) std::abort();
    return 0;
  }
  if (ASize == 0 || text.size() > q3x::kWebScriptResultMaxBytes || q3x::MakeValidUtf8(text) != text)
    std::abort();
  return 0;
}
