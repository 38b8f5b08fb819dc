/*
 * Builds small JSON documents for chat messages and meeting rights, and packs a document into a
 * one-line text command. Author and message text pass through one escaper, so a chat document is
 * pure ASCII whatever the user typed. The functions share no state; WebRtcCommandLine encodes the
 * string it is given without checking that it is JSON.
 */
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingOutputLines.h"

#include <algorithm>
#include <cstdio>

#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

// AText as the contents of a JSON string: quotes and backslashes escaped,
// every character below 32 and above 127 as \u and its UTF-16 units.
void AppendJsonStringText(std::string& AOut, std::string_view AText) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto unit = [&AOut](uint32_t AUnit) {
    const char escape[6] = {'\\',
                            'u',
                            hex[(AUnit >> 12) & 0xF],
                            hex[(AUnit >> 8) & 0xF],
                            hex[(AUnit >> 4) & 0xF],
                            hex[AUnit & 0xF]};
    AOut.append(escape, sizeof escape);
  };
  size_t pos = 0;
  while (pos < AText.size()) {
    const unsigned char c = static_cast<unsigned char>(AText[pos]);
    if (c >= 32 && c < 128) {
      // The plain run up to the next character that needs an escape.
      size_t end = pos;
      while (end < AText.size()) {
        const unsigned char d = static_cast<unsigned char>(AText[end]);
        if (d < 32 || d >= 128 || d == '"' || d == '\\') break;
        ++end;
      }
      AOut.append(AText.data() + pos, end - pos);
      // An empty run means c itself is a quote or backslash; stepping over it here keeps the loop
      // advancing.
      if (end == pos) {
        AOut += '\\';
        AOut += static_cast<char>(c);
        ++pos;
      } else {
        pos = end;
      }
      continue;
    }
    char32_t cp = 0;
    if (c < 32) {
      cp = c;
      ++pos;
    } else if (!Utf8DecodeChecked(AText, pos, cp)) {
      cp = 0xFFFD;  // an ill-formed sequence (pos moved past it)
    }
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
}

}  // namespace

std::string ChatMessageDocument(const std::string& AAuthor, const std::string& AMessage, TDateTime ADate) {
  uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(ADate, y, mo, d, h, mi, s, ms);
  // Seven 16-bit fields of at most five digits plus seven separators make 42 characters, so the
  // buffer cannot truncate.
  char date[64];
  std::snprintf(date, sizeof date, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", y, mo, d, h, mi, s, ms);
  std::string json;
  json.reserve(64 + AAuthor.size() + AMessage.size() * 2);
  json += R"({"type":"message","data":{"author":")";
  AppendJsonStringText(json, AAuthor);
  json += R"(","message":")";
  AppendJsonStringText(json, AMessage);
  json += R"(","date":")";
  json += date;
  json += "\"}}";
  return json;
}

std::string RightsDocument(TQ3XInMeetingRights ARights) {
  std::string json = R"({"type":"rights","data":{)";
  bool first = true;
  // This list fixes the key order. A right not held is left out instead of written as false, so an
  // empty set gives "data":{}.
  for (TQ3XInMeetingRight r :
       {crCanModerate, crCanShare, crCanSendAudio, crCanSendVideo, crCanChat, crPassiveRemoteRoom}) {
    if (!ARights.Contains(r)) continue;
    if (!first) json += ',';
    first = false;
    json += '"' + InMeetingRightName(r) + "\":true";
  }
  json += "}}";
  return json;
}

std::string WebRtcCommandLine(const std::string& ADocument) {
  std::string base64 = EncodeBase64(ADocument);
  // A line break within the Base64 text would split the command over several lines.
  std::erase_if(base64, [](char c) { return c == '\r' || c == '\n'; });
  return "webrtc_command " + base64;
}

}  // namespace q3x
