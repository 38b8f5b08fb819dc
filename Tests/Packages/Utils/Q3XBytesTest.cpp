#include "Packages/Utils/Q3XBytes.h"

#include <gtest/gtest.h>

namespace q3x {
namespace bytes_test {

TEST(BytesTest, ByteStringsAndByteArraysCopyTheBytes) {
  const RawByteString raw("\x00\x7F\x80\xFF", 4);
  const TBytes bytes = AnsiToBytes(raw);
  EXPECT_EQ(bytes, (TBytes{0x00, 0x7F, 0x80, 0xFF}));
  EXPECT_EQ(BytesToAnsi(bytes), raw);
  EXPECT_EQ(BytesToAnsiString(bytes), raw);
  EXPECT_TRUE(AnsiToBytes(RawByteString()).empty());
  EXPECT_TRUE(BytesToAnsi(TBytes()).empty());
}

TEST(BytesTest, TextsAsLittleEndianUtf16) {
  const std::string text = "A\xC3\xA9\xF0\x9F\x98\x80";  // "A", U+00E9, U+1F600
  const TBytes wire = {0x41, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(StringToRawBytes(text), wire);
  EXPECT_EQ(RawBytesToString(wire), text);
  EXPECT_EQ(RawBytesToString({0x41, 0x00, 0x42}), "A");  // an odd last byte is ignored
  EXPECT_EQ(RawBytesToString({}), "");
  EXPECT_EQ(RawBytesToString({0x3D, 0xD8}), "\xEF\xBF\xBD");  // half a pair
}

}  // namespace bytes_test
}  // namespace q3x
