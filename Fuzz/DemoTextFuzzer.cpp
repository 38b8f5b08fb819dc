// What the demo reads of others: a chat text the scripted participant
// answers, and a request's query the demo world reads a parameter of. The
// answer is empty or one line that starts with the answer's words and
// quotes a bounded part of the text; the parameter is a piece of the query.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Demo/Q3XDemoText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  const std::string answer = q3x::demo::DemoAnswerTo(text);
  if (!answer.empty()) {
    if (answer.rfind("Thanks! You wrote: \"", 0) != 0) std::abort();
    for (char c : answer)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    // Each UTF-16 unit of the quote comes from at most 4 bytes.
    if (answer.size() > 24 + 4 * q3x::demo::cDemoQuoteUnits) std::abort();
  }
  for (const char* name : {"sumi", "pinCode", ""}) {
    const std::string value = q3x::demo::DemoQueryValue(text, name);
    if (!value.empty() && text.find(value) == std::string::npos) std::abort();
  }
  return 0;
}
