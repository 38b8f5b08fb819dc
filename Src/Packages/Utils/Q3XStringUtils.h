// Zero-terminated C strings for the native helper libraries, and the text
// helpers of the contact filter, the video tiles and the chat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

// Text truncation with a suffix; implemented by the UI layers.
struct IQ3XStringUtils : virtual IInterface {
  Q3X_INTERFACE(IQ3XStringUtils, IInterface, "{EDF37CD8-6C48-4905-AE44-0FC383EE72FB}")
  virtual std::string TruncText(std::string_view AText, int32_t ALength, std::string_view ASuffix) = 0;
};

// A new block of length + 1 bytes from malloc with the bytes and a closing
// zero; the caller frees it with free(). Zero bytes inside the text are not
// checked: they end the C string early for its reader.
char* AnsiToNewCString(const RawByteString& AValue);
// The same for the UTF-8 form of a text.
char* StringToNewUTF8CString(std::string_view AValue);

// The bytes of a C string up to its terminator; empty for null.
RawByteString CStringToAnsi(const char* AValue);
// Exactly ALength bytes from AValue; empty for null.
RawByteString CStringLenToAnsi(const char* AValue, size_t ALength);

// The text without its CR and LF characters.
std::string RemoveLineBreaks(std::string_view AValue);

// The first character (whole code point, case kept) of every word, words
// being separated by " ", "-" or ".".
std::string GetInitials(std::string_view AName);

// The text with the letters U+00C0..U+00FF replaced by their base letters,
// and U+008A, U+008E, U+009E, U+009F by "S", "Z", "z", "Y".
std::string RemoveAccents(std::string_view AValue);

}  // namespace q3x
