/*
 * Exercises conversions between C strings and string types, removal of line breaks, initials and
 * accent stripping. The cases concentrate on embedded zeros, null pointers and UTF-8 text.
 */
#include "Packages/Utils/Q3XStringUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace q3x {
namespace string_utils_test {

TEST(StringUtilsTest, NewCStringsAreZeroTerminatedCopies) {
  char* a = AnsiToNewCString(RawByteString("ab\0c", 4));
  // Five bytes are compared because a C string comparison would stop at the embedded zero; the
  // fifth is the terminator. The caller releases the copy with free.
  EXPECT_EQ(0, memcmp(a, "ab\0c\0", 5));
  std::free(a);
  char* u = StringToNewUTF8CString("\xC3\xA9t\xC3\xA9");
  EXPECT_STREQ(u, "\xC3\xA9t\xC3\xA9");
  std::free(u);
  char* e = AnsiToNewCString(RawByteString());
  EXPECT_STREQ(e, "");
  std::free(e);

  EXPECT_EQ(CStringToAnsi("abc"), RawByteString("abc"));
  EXPECT_TRUE(CStringToAnsi(nullptr).empty());
  EXPECT_EQ(CStringLenToAnsi("abcdef", 3), RawByteString("abc"));
  EXPECT_EQ(CStringLenToAnsi("a\0b", 3), RawByteString("a\0b", 3));
  // A null pointer gives an empty result even when the length claims 5 bytes.
  EXPECT_TRUE(CStringLenToAnsi(nullptr, 5).empty());
}

TEST(StringUtilsTest, RemoveLineBreaksDropsCrAndLf) {
  EXPECT_EQ(RemoveLineBreaks("a\r\nb\nc\r"), "abc");
  EXPECT_EQ(RemoveLineBreaks("\r\n"), "");
  EXPECT_EQ(RemoveLineBreaks("a\tb"), "a\tb");
}

TEST(StringUtilsTest, GetInitialsTakesTheFirstCodePointOfEachWord) {
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {
      {"Jean-Pierre Dupont", "JPD"},
      {"   ", ""},
      {"", ""},
      {"\xC3\xA9lodie van.der berg", "\xC3\xA9vdb"},
      {"\xF0\x9F\x98\x80smile  face",
       "\xF0\x9F\x98\x80"
       "f"},
      {" -.a", "a"},
  };
  // Spaces, hyphens and dots all separate words, and runs of them yield no empty initials.
  for (const auto& c : cases) EXPECT_EQ(GetInitials(c.name), c.initials) << c.name;
}

TEST(StringUtilsTest, RemoveAccentsUsesTheBaseLetterTable) {
  std::string all;
  for (char32_t cp = 0xC0; cp <= 0xFF; ++cp) {
    // Builds the two-byte UTF-8 form by hand: 0xC9 becomes C3 89.
    all += static_cast<char>(0xC0 | (cp >> 6));
    all += static_cast<char>(0x80 | (cp & 0x3F));
  }
  EXPECT_EQ(RemoveAccents(all), "AAAAAAACEEEEIIIIDNOOOOOOOUUUUYBYaaaaaaaceeeeiiiidnooooooouuuuyby");
  EXPECT_EQ(RemoveAccents("\xC2\x8A\xC2\x8E\xC2\x9E\xC2\x9F"), "SZzY");

  const std::string name = "\xC3\x89lodie";
  EXPECT_EQ(RemoveAccents(name), "Elodie");
  EXPECT_EQ(name, "\xC3\x89lodie");
  // Everything else is kept, ill-formed bytes included.
  EXPECT_EQ(RemoveAccents("\xC5\xA0"
                          "a\xE2\x82\xAC\xFF"),
            "\xC5\xA0"
            "a\xE2\x82\xAC\xFF");
}

}  // namespace string_utils_test
}  // namespace q3x
