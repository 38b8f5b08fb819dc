// UTF-8 and UTF-16 conversions and the character counts of the program's
// texts. Strings are UTF-8 in memory; where the program counts characters
// (cuts, widths, lengths handed to libraries) it counts UTF-16 code units, so
// these helpers measure and cut UTF-8 in those units without converting.
//
// Malformed UTF-8 never fails: each maximal ill-formed subsequence stands for
// one U+FFFD (one code unit), as the Unicode standard recommends. Unpaired
// surrogates in UTF-16 also become U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace q3x {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at s[pos] and moves pos past it; an ill-formed
// sequence gives U+FFFD and moves past its maximal subpart (at least one
// byte). pos must be below s.size().
char32_t Utf8Decode(std::string_view s, size_t& pos) noexcept;
// The same, telling whether the sequence was well-formed (false with
// U+FFFD in ACodePoint).
bool Utf8DecodeChecked(std::string_view s, size_t& pos, char32_t& ACodePoint) noexcept;

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values
// above U+10FFFF).
void Utf8Append(std::string& out, char32_t cp);
// The bytes as well-formed UTF-8: every ill-formed part becomes U+FFFD.
std::string MakeValidUtf8(std::string_view s);

// Appends the UTF-16 form of a code point (one unit, or a surrogate pair).
void Utf16Append(std::u16string& out, char32_t cp);

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// Number of UTF-16 code units of a UTF-8 text.
size_t Utf16Length(std::string_view utf8) noexcept;

// The longest prefix of a UTF-8 text that has at most `units` UTF-16 code
// units; it never ends inside a UTF-8 sequence or between the two halves of
// a surrogate pair.
std::string_view Utf8Truncate(std::string_view s, size_t units) noexcept;

// The same for a UTF-16 text: never ends between the halves of a pair.
std::u16string_view Utf16Truncate(std::u16string_view s, size_t units) noexcept;

}  // namespace q3x
