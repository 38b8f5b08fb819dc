// Checks of what the user types as the manual proxy server: a host (a host
// name or an IPv4 address) and a port. Pure functions, any thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace q3x {

// A set of the character codes 0 to 255.
using TQ3XCharSet = std::bitset<256>;

// The 1-based position of the first 16-bit character of AText that belongs
// to ASet, 0 when none does; a character above 255 never belongs to it.
size_t FindFirstCharInSet(const TQ3XCharSet& ASet, std::u16string_view AText);
// AText split at every ADelimiter, part AIndex counted from 1; empty when
// there are fewer parts. A delimiter at the end gives an empty last part.
std::u16string_view GetDelimitedPart(std::u16string_view AText, size_t AIndex, char16_t ADelimiter);
// The number of parts of the same split.
size_t CountDelimitedParts(std::u16string_view AText, char16_t ADelimiter);

// A host name or an IPv4 address of 3 to 255 characters made of ASCII
// letters, digits, "-" and "."; not starting or ending with "-", without
// "..", and when it is four numbers, each 0 to 255 and neither 0.0.0.0 nor
// 255.255.255.255. The text is UTF-8; its characters count as UTF-16 units.
bool IsValidHost(std::string_view AText);
// 1 to 65535.
bool IsValidPort(int32_t APort);

}  // namespace q3x
