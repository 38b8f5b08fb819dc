/*
 * Checks how a list of mixed arguments becomes an array of variants, and how an interface is taken
 * back out of a variant. Each TVarRec picks a tag from the C++ type it is built from, or is given
 * one, and ConstsToVariants maps that tag to a variant type. The tables pin both stages, and the
 * tags that have no variant form must raise an exception.
 */
#include "Packages/Utils/VariantsUtil.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace q3x {
namespace variants_util_test {

struct IItem : virtual IInterface {
  Q3X_INTERFACE(IItem, IInterface, "{33059EDE-C093-404B-A5D1-57409008A148}")
};
class TItem : public TInterfacedObject, public IItem {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IItem)
};

TEST(ConstsToVariantsTest, MixedArgumentsKeepTheirOrderAndKinds) {
  Ptr<TItem> item = Make<TItem>();
  Ptr<IItem> intf = item;
  TVariantArray v = ConstsToVariants({5, true, "text", intf});
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].VarType(), varInteger);
  EXPECT_EQ(v[0].ToInteger(), 5);
  EXPECT_EQ(v[1].VarType(), varBoolean);
  EXPECT_TRUE(v[1].ToBoolean());
  EXPECT_EQ(v[2].VarType(), varUString);
  EXPECT_EQ(v[2].ToString(), "text");
  EXPECT_EQ(v[3].VarType(), varUnknown);
  EXPECT_EQ(item->RefCount(), 3);  // item, intf and the variant
  EXPECT_TRUE(SameObject(VarToIntf(v[3]), intf));
  EXPECT_TRUE(ConstsToVariants({}).empty());
}

TEST(ConstsToVariantsTest, EachSupportedKindGivesItsVariantType) {
  TObject object;
  // The address needs more than 32 bits, so a conversion that cut it to 0x5678ABCD would fail the
  // comparison. It is used as a number only.
  const void* farAddress = reinterpret_cast<const void*>(uintptr_t(0x7FFF12345678ABCDull));
  const int marker = 0;
  // Two UTF-8 continuation bytes with no lead byte, so this value is not valid UTF-8 and has to
  // travel as a byte string.
  const RawByteString bytes("\x80\x81", 2);
  const TQ3XVariant nested = TQ3XVariant::Null();
  const std::string text = "utf-8 \xE2\x82\xAC";
  // The tag is what TVarRec chose, the type is what the conversion made of it. An unsigned 65535
  // fits a signed 32-bit integer and stays vtInteger, while 4294967295 does not and becomes
  // vtInt64. Pointers, objects and classes all end as varInt64 holding the address. A lone
  // surrogate, 0xD800, turns into U+FFFD, and a null wide string into an empty one.
  const struct {
    TVarRec arg;
    uint8_t tag;
    TVarType type;
    TQ3XVariant value;
  } cases[] = {
      {TVarRec(-7), vtInteger, varInteger, TQ3XVariant(-7)},
      {TVarRec(int16_t(-7)), vtInteger, varInteger, TQ3XVariant(-7)},
      {TVarRec(uint16_t(65535)), vtInteger, varInteger, TQ3XVariant(65535)},
      {TVarRec(false), vtBoolean, varBoolean, TQ3XVariant(false)},
      {TVarRec(2.5), vtExtended, varDouble, TQ3XVariant(2.5)},
      {TVarRec(2.5f), vtExtended, varDouble, TQ3XVariant(2.5)},
      {TVarRec(farAddress), vtPointer, varInt64, TQ3XVariant(int64_t(0x7FFF12345678ABCDll))},
      {TVarRec(&marker), vtPointer, varInt64, TQ3XVariant(int64_t(reinterpret_cast<uintptr_t>(&marker)))},
      {TVarRec(&object), vtObject, varInt64, TQ3XVariant(int64_t(reinterpret_cast<uintptr_t>(&object)))},
      {TVarRec(vtClass, farAddress), vtClass, varInt64, TQ3XVariant(int64_t(0x7FFF12345678ABCDll))},
      {TVarRec(u'\u00E9'), vtWideChar, varUString, TQ3XVariant("\xC3\xA9")},
      {TVarRec(u'\xD800'), vtWideChar, varUString, TQ3XVariant("\xEF\xBF\xBD")},
      {TVarRec(u"wide \U0001F600"), vtPWideChar, varOleStr, TQ3XVariant("wide \xF0\x9F\x98\x80")},
      {TVarRec(static_cast<const char16_t*>(nullptr)), vtPWideChar, varOleStr, TQ3XVariant("")},
      {TVarRec(bytes), vtAnsiString, varString, TQ3XVariant(bytes)},
      {TVarRec(TCurrency{12345}), vtCurrency, varCurrency, TQ3XVariant(TCurrency{12345})},
      {TVarRec(nested), vtVariant, varNull, TQ3XVariant::Null()},
      {TVarRec(int64_t(1) << 40), vtInt64, varInt64, TQ3XVariant(int64_t(1) << 40)},
      {TVarRec(4294967295u), vtInt64, varInt64, TQ3XVariant(int64_t(4294967295u))},
      {TVarRec(text), vtUnicodeString, varUString, TQ3XVariant(text)},
      {TVarRec(std::string_view("view")), vtUnicodeString, varUString, TQ3XVariant("view")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.arg.VType(), c.tag) << int(c.tag);
    TVariantArray v = ConstsToVariants({c.arg});
    // Stops the test on a wrong size, because v[0] is read next.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].VarType(), c.type) << int(c.tag);
    EXPECT_TRUE(v[0] == c.value) << int(c.tag);
  }
}

TEST(ConstsToVariantsTest, UnsupportedKindsRaiseWithTheirTag) {
  // The number in each message is the argument's tag in decimal, so a plain char reports 2.
  const struct {
    TVarRec arg;
    const char* message;
  } cases[] = {
      {TVarRec('c'), "invalid data type 2"},
      {TVarRec(vtString, "short"), "invalid data type 4"},
      {TVarRec(vtPChar, "ansi"), "invalid data type 6"},
      {TVarRec(vtWideString, u"wide"), "invalid data type 15"},
      {TVarRec(99, nullptr), "invalid data type 99"},
  };
  for (const auto& c : cases) {
    try {
      // The bad argument stands between two good ones, so the error has to come from the middle of
      // a list.
      ConstsToVariants({1, c.arg, 2});
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
      // The handler would also catch derived classes; typeid on the reference gives the dynamic
      // type and so demands exactly Exception.
      EXPECT_EQ(typeid(e), typeid(Exception));
    }
  }
}

TEST(VarToIntfTest, OnlyInterfaceVariantsGiveAnInterface) {
  Ptr<IItem> item = Make<TItem>();
  EXPECT_TRUE(SameObject(VarToIntf(TQ3XVariant(item)), item));
  // The int64 variant holds the address of a live item and still gives no interface, since the
  // variant type decides and not the value. A variant made from an empty Ptr gives none either.
  for (const TQ3XVariant& v : {TQ3XVariant(), TQ3XVariant::Null(), TQ3XVariant(5),
                               TQ3XVariant(int64_t(reinterpret_cast<uintptr_t>(item.get()))),
                               TQ3XVariant("x"), TQ3XVariant(Ptr<IItem>())})
    EXPECT_FALSE(VarToIntf(v)) << v.VarType();
}

}  // namespace variants_util_test
}  // namespace q3x
