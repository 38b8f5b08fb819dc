#include "Packages/Comm/Q3XCommTypes.h"

#include <gtest/gtest.h>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::comm_types_test {

TEST(CommAddress, SplitsTextAndValidity) {
  struct TCase {
    int32_t Site, Obj;
    const char* Text;
    bool Valid;
  };
  const TCase cases[] = {
      {0, 100, "0.100", true}, {3, 7, "3.7", true},  {-1, 5, "-1.5", false},
      {1, -1, "1.-1", false},  {0, 0, "0.0", false}, {7, 1310897609, "7.1310897609", true},
  };
  for (const TCase& c : cases) {
    const TQ3XCommAddress a = MakeCommAddress(c.Site, c.Obj);
    EXPECT_EQ(a.SiteId(), c.Site);
    EXPECT_EQ(a.ObjId(), c.Obj);
    EXPECT_EQ(a.ToString(), c.Text);
    EXPECT_EQ(a.IsValid(), c.Valid) << c.Text;
  }
  // Value = site * 2^32 + object read unsigned.
  EXPECT_EQ(MakeCommAddress(7, 1310897609).Value, 7 * (int64_t(1) << 32) + 1310897609);
  EXPECT_EQ(MakeCommAddress(1, -1).Value, (int64_t(1) << 32) + 0xFFFFFFFFll);
  int64_t raw = MakeCommAddress(3, 20);
  EXPECT_EQ(TQ3XCommAddress(raw).ToString(), "3.20");
}

TEST(CommAddress, WireBytesAreLittleEndianObjectFirst) {
  uint8_t bytes[8];
  MakeCommAddress(12, 437609).WriteTo(bytes);
  EXPECT_EQ(TBytes(bytes, bytes + 8), (TBytes{0x69, 0xAD, 0x06, 0x00, 0x0C, 0x00, 0x00, 0x00}));
  EXPECT_EQ(TQ3XCommAddress::ReadFrom(bytes).ToString(), "12.437609");
  MakeCommAddress(0, 437609).WriteTo(bytes);
  EXPECT_EQ(TBytes(bytes, bytes + 8), (TBytes{0x69, 0xAD, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(ServiceObjectCommAddress(4, 2).ToString(), "4.132074");
}

TEST(CommAddress, MulticastAddressesAreOnSiteZeroCountedAcrossTheRun) {
  const TQ3XCommAddress first = NewMulticastCommAddress(12);
  const TQ3XCommAddress second = NewMulticastCommAddress(12);
  const TQ3XCommAddress other = NewMulticastCommAddress(3);
  EXPECT_EQ(first.SiteId(), 0);
  const int32_t k = first.ObjId() - (197608 + 20000 * 12);
  EXPECT_GE(k, 1);
  EXPECT_EQ(second.ObjId(), first.ObjId() + 1);
  EXPECT_EQ(other.ObjId(), 197608 + 20000 * 3 + k + 2);
  if (k == 1) {  // the first of the run: the bytes of an int64 argument
    uint8_t bytes[8];
    first.WriteTo(bytes);
    EXPECT_EQ(TBytes(bytes, bytes + 8), (TBytes{0x69, 0xAD, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00}));
  }
}

TEST(CommAddresses, ListAndSetOperations) {
  const TQ3XCommAddress a310 = MakeCommAddress(3, 10), a410 = MakeCommAddress(4, 10),
                        a311 = MakeCommAddress(3, 11);
  TQ3XCommAddresses list;
  EXPECT_TRUE(list.Empty());
  list.Add(a310);
  list.Add(a310);
  EXPECT_EQ(list.Count(), 1);
  list.Append(a310);
  EXPECT_EQ(list.Count(), 2);
  list.Clear();
  list.AddArray({a310, a410, a311, a410});
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(a311), 2);
  EXPECT_EQ(list.IndexOf(MakeCommAddress(9, 9)), -1);
  list.RemoveAll(3);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items[0].ToString(), "4.10");
  list.Remove(MakeCommAddress(9, 9));
  list.Remove(a410);
  EXPECT_TRUE(list.Empty());

  TQ3XCommAddressDictionary dict;
  dict.Add(MakeCommAddress(2, 5));
  dict.Add(MakeCommAddress(1, 7));
  dict.Add(MakeCommAddress(2, 5));
  const TQ3XCommAddressArray elements = dict.Elements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].ToString(), "2.5");
  EXPECT_EQ(elements[1].ToString(), "1.7");
  dict.Remove(MakeCommAddress(2, 5));
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_EQ(dict.Elements()[0].ToString(), "1.7");
}

TEST(CommMsg, CopiesShareTheirBytes) {
  TQ3XCommMsg a(RawByteString("abc"));
  TQ3XCommMsg b = a;
  (*b.AsBytes())[0] = 'X';
  EXPECT_EQ(a.AsString(), RawByteString("Xbc"));
  EXPECT_EQ(TQ3XCommMsg(std::make_shared<TBytes>(TBytes{10, 255})).AsHexString(), "0AFF");
  EXPECT_EQ(TQ3XCommMsg().AsHexString(), "");
  auto shared = std::make_shared<TBytes>(TBytes{1, 2});
  EXPECT_EQ(TQ3XCommMsg(shared).AsBytes(), shared) << "a byte array is taken, not copied";
}

TEST(CommMsg, ReaderStopsAtTheEndAndCopyChecksTheLength) {
  TQ3XCommMsgReader reader(TQ3XCommMsg(RawByteString("wxyz")));
  uint8_t out[4] = {};
  reader.CopyTo(out, 2);
  EXPECT_EQ(out[1], 'x');
  EXPECT_EQ(reader.Remaining(), 2);
  reader.Advance(10);
  EXPECT_EQ(reader.Remaining(), 0);
  try {
    reader.CopyTo(out, 1);
    FAIL() << "past the end";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "not enough data");
  }
  out[0] = 0;
  EXPECT_THROW(TQ3XCommMsg(RawByteString("ab")).CopyTo(out, 1, 2), EAssertionFailed);
  EXPECT_EQ(out[0], 0) << "nothing is copied";
  EXPECT_THROW(TQ3XCommMsg(RawByteString("ab")).CopyTo(out, -1, 1), EAbort);
  EXPECT_THROW(reader.Advance(-1), EAbort);
}

TEST(CommMsg, LoopErrorText) {
  EXPECT_STREQ(EQ3XGatewayLoopDetected(MakeCommAddress(7, 1000), MakeCommAddress(7, 2000)).what(),
               "Msg loop detected src=7.1000 dst=7.2000");
}

}  // namespace q3x::comm_types_test
