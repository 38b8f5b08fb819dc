#include "Packages/Utils/Q3XBytes.h"

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

TBytes AnsiToBytes(const RawByteString& AValue) {
  const auto* p = reinterpret_cast<const uint8_t*>(AValue.data());
  return TBytes(p, p + AValue.size());
}

RawByteString BytesToAnsi(const TBytes& AValue) { return RawByteString(AValue.data(), AValue.size()); }

RawByteString BytesToAnsiString(const TBytes& AValue) { return BytesToAnsi(AValue); }

TBytes StringToRawBytes(std::string_view AValue) {
  const std::u16string wide = Utf8ToUtf16(AValue);
  TBytes out;
  out.reserve(wide.size() * 2);
  for (char16_t c : wide) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

std::string RawBytesToString(const TBytes& AValue) {
  std::u16string wide;
  wide.reserve(AValue.size() / 2);
  for (size_t i = 0; i + 1 < AValue.size(); i += 2)
    wide += static_cast<char16_t>(AValue[i] | (AValue[i + 1] << 8));
  return Utf16ToUtf8(wide);
}

}  // namespace q3x
