/*
 * Checks which type code a variant takes from each C++ type, and how its value is converted to
 * text, bytes, integers, doubles and booleans, compared and copied. Most tests walk a table in
 * which one row holds a variant and the results expected from it. Conversions that cannot be done
 * must raise EVariantTypeCastError, whose message names the source and the target type. Text
 * conversions are tried with default settings and with a decimal comma. The last test follows the
 * reference count of an object held in a variant.
 */
#include "Packages/Utils/Q3XVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace q3x {
namespace variant_test {

struct IThing : virtual IInterface {
  Q3X_INTERFACE(IThing, IInterface, "{F9F9530D-B7E9-465E-8A39-C508BCC8A42D}")
};
// The smallest reference-counted object that can be put into a variant; it has no behaviour of its
// own because only its identity and count matter.
class TThing : public TInterfacedObject, public IThing {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IThing)
};

// Settings that differ from the defaults in the decimal separator, so a conversion that ignored
// its argument would show up.
TFormatSettings French() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  return fs;
}

// The C++ type picks the code, not the size of the value: 8 is varByte as uint8_t but would be
// varInteger as int. Both int64_t and long long must map to varInt64, since they are distinct
// types on some platforms.
TEST(TQ3XVariantTest, EachCxxTypeGetsItsTypeCode) {
  Ptr<IThing> thing = Make<TThing>();
  const struct {
    TQ3XVariant v;
    TVarType code;
  } cases[] = {
      {TQ3XVariant(), varEmpty},
      {TQ3XVariant::Null(), varNull},
      {TQ3XVariant(int16_t(-2)), varSmallint},
      {TQ3XVariant(-3), varInteger},
      {TQ3XVariant(1.5f), varSingle},
      {TQ3XVariant(1.5), varDouble},
      {TQ3XVariant(TCurrency{15000}), varCurrency},
      {TQ3XVariant(TDateTime(45000.5)), varDate},
      {TQ3XVariant::FromOleStr("ole"), varOleStr},
      {TQ3XVariant(true), varBoolean},
      {TQ3XVariant(thing), varUnknown},
      {TQ3XVariant(int8_t(-8)), varShortInt},
      {TQ3XVariant(uint8_t(8)), varByte},
      {TQ3XVariant(uint16_t(16)), varWord},
      {TQ3XVariant(32u), varLongWord},
      {TQ3XVariant(int64_t(64)), varInt64},
      {TQ3XVariant(-64LL), varInt64},
      {TQ3XVariant(uint64_t(64)), varUInt64},
      {TQ3XVariant("8-bit"_rb), varString},
      {TQ3XVariant("text"), varUString},
      {TQ3XVariant(std::string("text")), varUString},
  };
  for (const auto& c : cases) EXPECT_EQ(VarType(c.v), c.code) << VarTypeAsText(c.code);
  // A code without a name is shown as "$" and its hexadecimal digits.
  EXPECT_EQ(VarTypeAsText(0x4000), "$4000");
}

TEST(TQ3XVariantTest, TextOfEveryConvertibleKind) {
  // Floating-point text has at most 15 significant digits: 0.1 + 0.2 reads "0.3", and 0.1f,
  // widened to double, reads "0.100000001490116". Rounding comes before the choice of notation, so
  // 999999999999999.9 becomes "1E15". The exponent form starts at 1e15 and is also used for
  // 0.00001, while 0.0001 is still written out.
  const struct {
    TQ3XVariant v;
    // Currency counts ten-thousandths, so 125000 reads "12.5". A date is a number of days from
    // 1899-12-30, and its fraction counts forward even when negative: -1.25 is one day earlier at
    // 06:00. The time appears only when there is a fraction, and 999 milliseconds are cut rather
    // than rounded up to a second.
    const char* text;
    const char* french;  // with "," as the decimal separator
  } cases[] = {
      {TQ3XVariant(), "", ""},
      {TQ3XVariant(true), "True", "True"},
      {TQ3XVariant(false), "False", "False"},
      {TQ3XVariant(-42), "-42", "-42"},
      {TQ3XVariant(std::numeric_limits<int64_t>::min()), "-9223372036854775808", "-9223372036854775808"},
      {TQ3XVariant(std::numeric_limits<uint64_t>::max()), "18446744073709551615", "18446744073709551615"},
      {TQ3XVariant(uint8_t(255)), "255", "255"},
      {TQ3XVariant(int8_t(-128)), "-128", "-128"},
      {TQ3XVariant(1.5), "1.5", "1,5"},
      {TQ3XVariant(0.1 + 0.2), "0.3", "0,3"},
      {TQ3XVariant(100.0), "100", "100"},
      {TQ3XVariant(-0.0), "0", "0"},
      {TQ3XVariant(1.0 / 3), "0.333333333333333", "0,333333333333333"},
      {TQ3XVariant(2.0 / 3), "0.666666666666667", "0,666666666666667"},
      {TQ3XVariant(123456789012345.0), "123456789012345", "123456789012345"},
      {TQ3XVariant(999999999999999.9), "1E15", "1E15"},
      {TQ3XVariant(1e15), "1E15", "1E15"},
      {TQ3XVariant(1e20), "1E20", "1E20"},
      {TQ3XVariant(0.0001), "0.0001", "0,0001"},
      {TQ3XVariant(0.00001), "1E-5", "1E-5"},
      {TQ3XVariant(-2.5e-7), "-2.5E-7", "-2,5E-7"},
      {TQ3XVariant(std::numeric_limits<double>::infinity()), "INF", "INF"},
      {TQ3XVariant(0.5f), "0.5", "0,5"},
      {TQ3XVariant(0.1f), "0.100000001490116", "0,100000001490116"},
      {TQ3XVariant(TCurrency{125000}), "12.5", "12,5"},
      {TQ3XVariant(TCurrency{-1}), "-0.0001", "-0,0001"},
      {TQ3XVariant(TCurrency{30000}), "3", "3"},
      {TQ3XVariant(TCurrency{std::numeric_limits<int64_t>::min()}), "-922337203685477.5808",
       "-922337203685477,5808"},
      {TQ3XVariant(TDateTime(0)), "1899-12-30", "1899-12-30"},
      {TQ3XVariant(TDateTime(45000.5)), "2023-03-15 12:00:00", "2023-03-15 12:00:00"},
      {TQ3XVariant(TDateTime(-1.25)), "1899-12-29 06:00:00", "1899-12-29 06:00:00"},
      {TQ3XVariant(TDateTime(1.0 / 86400000 * 999)), "1899-12-30 00:00:00", "1899-12-30 00:00:00"},
      {TQ3XVariant("h\xC3\xA9llo"), "h\xC3\xA9llo", "h\xC3\xA9llo"},
      {TQ3XVariant("\x01\xFF"_rb), "\x01\xFF", "\x01\xFF"},
      {TQ3XVariant::FromOleStr("wide"), "wide", "wide"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.ToString(), c.text) << c.text;
    EXPECT_EQ(c.v.ToString(French()), c.french) << c.text;
    // The byte conversion takes no settings here and must agree with the default text, so it is
    // compared with the point form.
    EXPECT_EQ(c.v.ToRawByteString(), RawByteString(c.text)) << c.text;
  }
}

TEST(TQ3XVariantTest, NullAndInterfacesAreNotText) {
  // Null differs from an empty variant, which converts to "". The two conversions also name
  // different targets, UnicodeString and String, so each needs its own expected message.
  const struct {
    TQ3XVariant v;
    const char* toText;
    const char* toBytes;
  } cases[] = {
      {TQ3XVariant::Null(), "Could not convert variant of type (Null) into type (UnicodeString)",
       "Could not convert variant of type (Null) into type (String)"},
      {TQ3XVariant(Ptr<IThing>(Make<TThing>())),
       "Could not convert variant of type (Unknown) into type (UnicodeString)",
       "Could not convert variant of type (Unknown) into type (String)"},
  };
  for (const auto& c : cases) {
    try {
      c.v.ToString();
      // Reached only when nothing was raised. ADD_FAILURE records that and lets the loop go on to
      // the remaining rows.
      ADD_FAILURE() << c.toText;
    } catch (const EVariantTypeCastError& e) {
      EXPECT_EQ(e.Message(), c.toText);
      EXPECT_EQ(e.ClassName(), "EVariantTypeCastError");
    }
    try {
      c.v.ToRawByteString();
      ADD_FAILURE() << c.toBytes;
    } catch (const EVariantTypeCastError& e) {
      EXPECT_EQ(e.Message(), c.toBytes);
    }
  }
}

TEST(TQ3XVariantTest, NumbersAndBooleansFromEveryKind) {
  // The marker is one above the smallest int64_t, a value that no row expects as a real result.
  constexpr int64_t kFails = std::numeric_limits<int64_t>::min() + 1;  // marks "raises"
  constexpr int kBoolFails = 2;
  // NaN equals nothing, itself included, so the loop has to recognise this marker with isnan and
  // not with ==.
  const double nan = std::nan("");
  const struct {
    TQ3XVariant v;
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, and currency
    // and numeric text follow the same rule. True converts to -1, not 1.
    int64_t asInt64;
    // A non-zero number is true even where it does not fit an int64_t, as with 1e300. Text is
    // accepted as true or false in any letter case, or as a number; an empty string raises,
    // although an empty variant is false.
    int asBool;       // 0, 1 or kBoolFails
    double asDouble;  // NaN: raises
  } cases[] = {
      {TQ3XVariant(), 0, 0, 0},
      {TQ3XVariant(true), -1, 1, -1},
      {TQ3XVariant(false), 0, 0, 0},
      {TQ3XVariant(7), 7, 1, 7},
      {TQ3XVariant(std::numeric_limits<uint64_t>::max()), kFails, 1, 18446744073709551615.0},
      {TQ3XVariant(2.5), 2, 1, 2.5},
      {TQ3XVariant(3.5), 4, 1, 3.5},
      {TQ3XVariant(-2.5), -2, 1, -2.5},
      {TQ3XVariant(2.6), 3, 1, 2.6},
      {TQ3XVariant(0.0), 0, 0, 0},
      {TQ3XVariant(1e300), kFails, 1, 1e300},
      {TQ3XVariant(TCurrency{25000}), 2, 1, 2.5},
      {TQ3XVariant(TCurrency{35000}), 4, 1, 3.5},
      {TQ3XVariant(TCurrency{-35000}), -4, 1, -3.5},
      {TQ3XVariant(TDateTime(2.75)), 3, 1, 2.75},
      {TQ3XVariant("True"), -1, 1, -1},
      {TQ3XVariant("fAlSe"), 0, 0, 0},
      {TQ3XVariant(" -42 "), -42, 1, -42},
      {TQ3XVariant("+8"), 8, 1, 8},
      {TQ3XVariant("0"), 0, 0, 0},
      {TQ3XVariant("2.5"), 2, 1, 2.5},
      {TQ3XVariant("1E3"), 1000, 1, 1000},
      {TQ3XVariant("9223372036854775807"), 9223372036854775807LL, 1, 9223372036854775807.0},
      {TQ3XVariant("9223372036854775808"), kFails, 1, 9223372036854775808.0},
      {TQ3XVariant("1,5"), kFails, kBoolFails, nan},
      {TQ3XVariant("abc"), kFails, kBoolFails, nan},
      {TQ3XVariant("inf"), kFails, kBoolFails, nan},
      {TQ3XVariant(""), kFails, kBoolFails, nan},
      {TQ3XVariant("12"_rb), 12, 1, 12},
      {TQ3XVariant::FromOleStr("TRUE"), -1, 1, -1},
      {TQ3XVariant::Null(), kFails, kBoolFails, nan},
      {TQ3XVariant(Ptr<IThing>(Make<TThing>())), kFails, kBoolFails, nan},
  };
  for (const auto& c : cases) {
    // The type name alone would not tell the many text rows apart, so the text is added where the
    // variant holds a std::string.
    const std::string what = VarTypeAsText(c.v.VarType()) + " " +
                             (c.v.TryGet<std::string>() ? *c.v.TryGet<std::string>() : std::string());
    if (c.asInt64 == kFails) {
      EXPECT_THROW(c.v.ToInt64(), EVariantTypeCastError) << what;
    } else {
      EXPECT_EQ(c.v.ToInt64(), c.asInt64) << what;
    }
    if (c.asBool == kBoolFails) {
      EXPECT_THROW(c.v.ToBoolean(), EVariantTypeCastError) << what;
    } else {
      EXPECT_EQ(c.v.ToBoolean(), c.asBool == 1) << what;
    }
    if (std::isnan(c.asDouble)) {
      EXPECT_THROW(c.v.ToDouble(), EVariantTypeCastError) << what;
    } else {
      // This comparison allows a few units in the last place, which suits values that went through
      // text or currency.
      EXPECT_DOUBLE_EQ(c.v.ToDouble(), c.asDouble) << what;
    }
  }
}

TEST(TQ3XVariantTest, IntegerConversionChecksTheRangeAndNamesTheTypes) {
  // Both ends of the 32-bit range are accepted; the table below begins one past the upper end.
  EXPECT_EQ(TQ3XVariant(int64_t(2147483647)).ToInteger(), 2147483647);
  EXPECT_EQ(TQ3XVariant("-2147483648").ToInteger(), std::numeric_limits<int32_t>::min());
  const struct {
    // A value out of range raises the same message as one that is no number at all, so the message
    // shows only the two types and not the cause.
    TQ3XVariant v;
    const char* message;
  } cases[] = {
      {TQ3XVariant(int64_t(2147483648LL)), "Could not convert variant of type (Int64) into type (Integer)"},
      {TQ3XVariant(1e10), "Could not convert variant of type (Double) into type (Integer)"},
      {TQ3XVariant(uint32_t(4294967295u)),
       "Could not convert variant of type (LongWord) into type (Integer)"},
      {TQ3XVariant("x"), "Could not convert variant of type (UnicodeString) into type (Integer)"},
      {TQ3XVariant::Null(), "Could not convert variant of type (Null) into type (Integer)"},
  };
  for (const auto& c : cases) {
    try {
      c.v.ToInteger();
      ADD_FAILURE() << c.message;
    } catch (const EVariantTypeCastError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  try {
    TQ3XVariant::Null().ToBoolean();
    ADD_FAILURE();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Boolean)");
  }
}

TEST(TQ3XVariantTest, TextToDoubleUsesTheGivenDecimalSeparator) {
  // The given separator replaces the point and is not an addition to it: "1.5" raises under these
  // settings, just as "1,5" does under the defaults.
  EXPECT_DOUBLE_EQ(TQ3XVariant("1,5").ToDouble(French()), 1.5);
  EXPECT_DOUBLE_EQ(TQ3XVariant("-2,5E-3").ToDouble(French()), -0.0025);
  EXPECT_THROW(TQ3XVariant("1.5").ToDouble(French()), EVariantTypeCastError);
  EXPECT_DOUBLE_EQ(TQ3XVariant("1.5").ToDouble(), 1.5);
}

TEST(TQ3XVariantTest, EqualityComparesValuesWithinAFamily) {
  // Two objects of one class, so that equality by identity can be told from equality by type.
  Ptr<IThing> a = Make<TThing>();
  Ptr<IThing> b = Make<TThing>();
  // Integers, floating-point values and currency form one family, while booleans, text, empty and
  // Null stay apart. True is therefore not equal to -1, although it converts to it. Two rows guard
  // against shortcuts: -1 and the largest uint64_t have the same bits, and the two largest int64_t
  // values would be equal if compared as doubles.
  const struct {
    TQ3XVariant x, y;
    bool equal;
  } cases[] = {
      {TQ3XVariant(), TQ3XVariant(), true},
      {TQ3XVariant::Null(), TQ3XVariant::Null(), true},
      {TQ3XVariant(), TQ3XVariant::Null(), false},
      {TQ3XVariant(), TQ3XVariant(0), false},
      {TQ3XVariant(3), TQ3XVariant(int64_t(3)), true},
      {TQ3XVariant(uint8_t(3)), TQ3XVariant(3.0), true},
      {TQ3XVariant(3), TQ3XVariant(TCurrency{30000}), true},
      {TQ3XVariant(3), TQ3XVariant(TCurrency{30001}), false},
      {TQ3XVariant(TCurrency{5000}), TQ3XVariant(0.5), true},
      {TQ3XVariant(-1), TQ3XVariant(std::numeric_limits<uint64_t>::max()), false},
      {TQ3XVariant(std::numeric_limits<int64_t>::max()), TQ3XVariant(std::numeric_limits<int64_t>::max() - 1),
       false},
      {TQ3XVariant(true), TQ3XVariant(true), true},
      {TQ3XVariant(true), TQ3XVariant(-1), false},
      {TQ3XVariant("1"), TQ3XVariant(1), false},
      {TQ3XVariant("abc"), TQ3XVariant("abc"_rb), true},
      {TQ3XVariant("abc"), TQ3XVariant::FromOleStr("abc"), true},
      {TQ3XVariant("abc"), TQ3XVariant("abd"), false},
      {TQ3XVariant(a), TQ3XVariant(Ptr<IInterface>(a)), true},
      {TQ3XVariant(a), TQ3XVariant(b), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x == c.y, c.equal) << VarTypeAsText(c.x.VarType()) << " vs " << VarTypeAsText(c.y.VarType());
    // The swapped comparison catches a result that depends on which side holds which type.
    EXPECT_EQ(c.y == c.x, c.equal) << VarTypeAsText(c.y.VarType()) << " vs " << VarTypeAsText(c.x.VarType());
  }
}

TEST(TQ3XVariantTest, InterfaceVariantHoldsOneReference) {
  Ptr<TThing> thing = Make<TThing>();
  {
    // The temporary pointer is gone once the declaration ends, so the count of 2 is the variable
    // plus the variant. Three copies then make 5, and leaving the block must release four
    // references.
    TQ3XVariant v{Ptr<IThing>(thing)};
    EXPECT_EQ(thing->RefCount(), 2);
    TVariantArray copies(3, v);
    EXPECT_EQ(thing->RefCount(), 5);
  }
  EXPECT_EQ(thing->RefCount(), 1);
}

}  // namespace variant_test
}  // namespace q3x
