#include "Packages/Utils/StrParser.h"

#include <algorithm>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

// The first delimiter at or after byte `from`: its byte offset and length,
// and the UTF-16 position of the text before it. npos when there is none.
struct THit {
  size_t offset = std::string_view::npos;
  size_t length = 0;
  size_t units = 0;
};

THit FindDelimiter(std::string_view delims, std::string_view text) {
  THit hit;
  const bool asciiDelims =
      std::all_of(delims.begin(), delims.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::u32string wide;
  if (!asciiDelims) {
    for (size_t p = 0; p < delims.size();) wide += Utf8Decode(delims, p);
  }
  size_t units = 0;
  for (size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    size_t next = pos;
    char32_t cp;
    if (b < 0x80) {
      cp = b;
      ++next;
    } else {
      cp = Utf8Decode(text, next);
    }
    const bool isDelim = asciiDelims
                             ? (cp < 0x80 && delims.find(static_cast<char>(cp)) != std::string_view::npos)
                             : wide.find(cp) != std::u32string::npos;
    if (isDelim) {
      hit.offset = pos;
      hit.length = next - pos;
      hit.units = units;
      return hit;
    }
    units += cp >= 0x10000 ? 2 : 1;
    pos = next;
  }
  return hit;
}

}  // namespace

int FindFirstDelimiter(std::string_view ADelimiters, std::string_view AText) {
  const THit hit = FindDelimiter(ADelimiters, AText);
  return hit.offset == std::string_view::npos ? 0 : static_cast<int>(hit.units) + 1;
}

std::vector<std::string> SplitString(std::string_view AText, std::string_view ADelimiters,
                                     const TStrtokAddCallback& ACallback) {
  std::vector<std::string> list;
  auto add = [&](std::string_view part) {
    std::string s(part);
    if (ACallback)
      ACallback(list, s);
    else
      list.push_back(std::move(s));
  };
  std::string_view rest = AText;
  for (;;) {
    const THit hit = FindDelimiter(ADelimiters, rest);
    if (hit.offset == std::string_view::npos) break;
    add(rest.substr(0, hit.offset));
    rest.remove_prefix(hit.offset + hit.length);
  }
  add(rest);
  return list;
}

std::vector<std::string> SplitStringNoEmpty(std::string_view AText, std::string_view ADelimiters,
                                            const TStrtokAddCallback& ACallback) {
  std::vector<std::string> list = SplitString(AText, ADelimiters, ACallback);
  std::erase_if(list, [](const std::string& s) { return s.empty(); });
  return list;
}

}  // namespace q3x
