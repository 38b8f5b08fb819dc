// Base64 (RFC 4648 alphabet with '=' padding) of byte strings, optionally in
// lines of a fixed length joined by CR LF, and its decoding.
#pragma once

#include <string>
#include <string_view>

namespace q3x {

// The Base64 text of ABytes; with ALineLength above 0, CR LF after every
// ALineLength characters (none after the last line).
std::string EncodeBase64(std::string_view ABytes, size_t ALineLength = 0);
// The bytes of a Base64 text; CR and LF anywhere are skipped. False for any
// other character outside the alphabet, a misplaced '=' or a length that is
// not a multiple of 4.
bool DecodeBase64(std::string_view AText, std::string& ABytes);

}  // namespace q3x
