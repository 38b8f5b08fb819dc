#include "Packages/Utils/Q3XStringUtils.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

char* NewCString(const char* data, size_t size) {
  char* p = static_cast<char*>(std::malloc(size + 1));
  if (!p) throw std::bad_alloc();
  if (size) std::memcpy(p, data, size);
  p[size] = '\0';
  return p;
}

// Base letters of U+00C0..U+00DF; U+00E0..U+00FF take the same in lower case.
constexpr char kAccentBase[33] = "AAAAAAACEEEEIIIIDNOOOOOOOUUUUYBY";

}  // namespace

char* AnsiToNewCString(const RawByteString& AValue) { return NewCString(AValue.data(), AValue.size()); }

char* StringToNewUTF8CString(std::string_view AValue) { return NewCString(AValue.data(), AValue.size()); }

RawByteString CStringToAnsi(const char* AValue) { return AValue ? RawByteString(AValue) : RawByteString(); }

RawByteString CStringLenToAnsi(const char* AValue, size_t ALength) {
  return AValue ? RawByteString(AValue, ALength) : RawByteString();
}

std::string RemoveLineBreaks(std::string_view AValue) {
  std::string out;
  out.reserve(AValue.size());
  for (char c : AValue)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

std::string GetInitials(std::string_view AName) {
  std::string out;
  bool atWordStart = true;
  for (size_t pos = 0; pos < AName.size();) {
    const char c = AName[pos];
    if (c == ' ' || c == '-' || c == '.') {
      atWordStart = true;
      ++pos;
      continue;
    }
    const size_t start = pos;
    Utf8Decode(AName, pos);
    if (atWordStart) out.append(AName.substr(start, pos - start));
    atWordStart = false;
  }
  return out;
}

std::string RemoveAccents(std::string_view AValue) {
  std::string out;
  out.reserve(AValue.size());
  for (size_t pos = 0; pos < AValue.size();) {
    const auto b = static_cast<unsigned char>(AValue[pos]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    const size_t start = pos;
    const char32_t cp = Utf8Decode(AValue, pos);
    if (cp >= 0xC0 && cp <= 0xDF) {
      out += kAccentBase[cp - 0xC0];
    } else if (cp >= 0xE0 && cp <= 0xFF) {
      out += static_cast<char>(kAccentBase[cp - 0xE0] - 'A' + 'a');
    } else if (cp == 0x8A) {
      out += 'S';
    } else if (cp == 0x8E) {
      out += 'Z';
    } else if (cp == 0x9E) {
      out += 'z';
    } else if (cp == 0x9F) {
      out += 'Y';
    } else {
      out.append(AValue.substr(start, pos - start));  // kept as it was, ill-formed bytes too
    }
  }
  return out;
}

}  // namespace q3x
