/*
 * Checks how an exception's text is built: a long message is cut to 256 UTF-16 units and gets a
 * marker, and the class name stays that of the thrown type. With a format, the cut applies to each
 * text argument, not to the format or to the joined result. Expected texts are put together from
 * the same two parts, the kept prefix and kCut.
 */
#include "Packages/Utils/Q3XException.h"

#include <gtest/gtest.h>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {
namespace exception_test {

class EQ3XTestError : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

const std::string kCut = "[...]";

TEST(EQ3XExceptionTest, LongMessagesAreCutAt256Characters) {
  const struct {
    std::string msg;
    std::string expect;
  } cases[] = {
      {std::string(300, 'x'), std::string(256, 'x') + kCut},
      {std::string(256, 'y'), std::string(256, 'y')},
      {std::string(257, 'z'), std::string(256, 'z') + kCut},
      // The cut counts UTF-16 code units, not bytes.
      {[] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 256; ++i) s += "\xC3\xA9";
         return s + "[...]";
       }()},
      // A pair that would straddle the limit goes as a whole.
      {std::string(255, 'a') + "\xF0\x9F\x98\x80", std::string(255, 'a') + kCut},
      {"", ""},
  };
  for (const auto& c : cases) {
    const EQ3XException e(c.msg);
    EXPECT_EQ(e.Message(), c.expect);
    EXPECT_STREQ(e.what(), c.expect.c_str());
  }
  // The limit covers the kept text but not the marker: 256 characters plus the five of "[...]"
  // make 261.
  EXPECT_EQ(EQ3XException(std::string(300, 'x')).Message().size(), 261u);
}

TEST(EQ3XExceptionTest, FormatCutsEveryTextArgumentAndKeepsItsKind) {
  const std::string longText(300, 'a');
  const std::string exact(256, 'b');
  // These bytes must come out as the same 0xE9 bytes, one for one, and not re-encoded as two-byte
  // UTF-8.
  const RawByteString longBytes(300, '\xE9');
  const std::u16string longWide(300, u'w');
  const EQ3XException e("<%s|%d|%s|%s|%s|%x>", {longText, 5, exact, longBytes, longWide, 255});
  const std::string expect = "<" + std::string(256, 'a') + kCut + "|5|" + exact + "|" +
                             std::string(256, '\xE9') + kCut + "|" + std::string(256, 'w') + kCut + "|FF>";
  EXPECT_EQ(e.Message(), expect);

  // The format text itself and the formatted result are not cut.
  const std::string longFormat = std::string(300, 'f') + "%s";
  EXPECT_EQ(EQ3XException(longFormat, {"!"}).Message(), std::string(300, 'f') + "!");
  // Arguments are still matched with their specifiers, so a text given for %d raises the
  // conversion error before any exception object exists.
  EXPECT_THROW(EQ3XException("%d", {"text"}), EConvertError);
}

TEST(EQ3XExceptionTest, DerivedErrorsKeepTheirClassNames) {
  try {
    throw EQ3XTestError("Bad header: %s", {"x"});
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Bad header: x");
    EXPECT_EQ(ExceptionClassName(e), "EQ3XTestError");
  }
  EXPECT_EQ(ExceptionClassName(EQ3XException("S = ''")), "EQ3XException");
}

}  // namespace exception_test
}  // namespace q3x
