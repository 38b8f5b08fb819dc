// Feeds arbitrary bytes, as another participant's chat text and nickname,
// to the headless client's "webrtc_command " line. The line must be one
// line of Base64 whose document is ASCII without control characters below 32, and reading the
// message back from the document's escapes must give the text as
// well-formed UTF-8 (ill-formed parts as U+FFFD).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingOutputLines.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace {

// The contents of the JSON string that starts at APos (after its quote);
// APos ends after the closing quote. Aborts on what the writer never makes.
std::string ReadJsonString(const std::string& AJson, size_t& APos) {
  std::u16string units;
  std::string out;
  const auto flush = [&] {
    out += q3x::Utf16ToUtf8(units);
    units.clear();
  };
  while (APos < AJson.size() && AJson[APos] != '"') {
    const char c = AJson[APos++];
    if (c != '\\') {
      flush();
      out += c;
      continue;
    }
    if (APos >= AJson.size()) std::abort();
    const char e = AJson[APos++];
    if (e == '"' || e == '\\') {
      flush();
      out += e;
    } else if (e == 'u' && APos + 4 <= AJson.size()) {
      units += char16_t(std::stoul(AJson.substr(APos, 4), nullptr, 16));
      APos += 4;
    } else {
      std::abort();
    }
  }
  flush();
  if (APos >= AJson.size()) std::abort();
  ++APos;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  const std::string line =
      q3x::WebRtcCommandLine(q3x::ChatMessageDocument("Bob", text, q3x::TDateTime(46385.5)));
  if (line.rfind("webrtc_command ", 0) != 0 || line.find_first_of("\r\n") != std::string::npos) std::abort();
  std::string json;
  if (!q3x::DecodeBase64(line.substr(15), json)) std::abort();
  for (const char c : json)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 127) std::abort();
  const std::string key = R"("message":")";
  size_t pos = json.find(key);
  if (pos == std::string::npos) std::abort();
  pos += key.size();
  if (ReadJsonString(json, pos) != q3x::MakeValidUtf8(text)) std::abort();
  if (json.compare(pos, 9, R"(,"date":")") != 0) std::abort();
  return 0;
}
