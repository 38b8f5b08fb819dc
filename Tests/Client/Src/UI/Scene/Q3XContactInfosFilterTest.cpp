// Base32 with the program's padding (and malformed padding decoded without
// fault), phone-number texts, the stored form of gateway addresses, and the
// contact filter's order and search-box match.
#include <gtest/gtest.h>

#include "Client/Src/UI/Scene/Q3XBase32.h"
#include "Client/Src/UI/Scene/Q3XContactInfosFilter.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::contact_filter_test {

// The program pads with one "=" for each byte missing from a group of five. "a" is 01100001, so
// its symbols are 01100 = M and 00100 = E, and four "=" follow for the four missing bytes.
TEST(Base32Test, EncodeTableAndRoundTrips) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a", "ME===="},
      {"ab", "MFRA==="},
      {"abc", "MFRGG=="},
      {"abcd", "MFRGGZA="},
      {"abcde", "MFRGGZDF"},
      {"abcdef", "MFRGGZDFMY===="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TQ3XBase32::Encode(c.in), c.out) << c.in;
    EXPECT_EQ(TQ3XBase32::Decode(c.out), c.in) << c.out;
  }
  // Every byte value survives, in groups of 1 to 5 bytes.
  for (size_t len = 1; len <= 5; ++len) {
    std::string bytes;
    // The five values are 0xFF, 0xDA, 0xB5, 0x90 and 0x6B. The first four have the top bit set, so
    // a char that got sign-extended while the bits are shifted would show up here.
    for (size_t i = 0; i < len; ++i) bytes.push_back(static_cast<char>(0xFF - 37 * i));
    EXPECT_EQ(TQ3XBase32::Decode(TQ3XBase32::Encode(bytes)), bytes) << len;
  }
}

// Decoding has to return a result for any mix of symbols and padding, because it takes text that
// Encode did not write.
TEST(Base32Test, MalformedInputNeverReadsPastItsSymbols) {
  EXPECT_EQ(TQ3XBase32::Decode("========"), "");
  EXPECT_EQ(TQ3XBase32::Decode("M======="), "");                   // size 5 - 7 < 0
  // Five symbols carry 25 bits: three whole bytes and one bit left over, which is dropped.
  EXPECT_EQ(TQ3XBase32::Decode("MFRGG"), "abc");                   // no padding: what the symbols hold
  // Lower-case letters are not folded to upper case. The two "=" still count, so three bytes come
  // out, each of them zero.
  EXPECT_EQ(TQ3XBase32::Decode("mfrgg=="), std::string(3, '\0'));  // outside the alphabet: 0
}

// A phone text may start with one "+", followed by digits, spaces and dashes. A text that ends
// with the phone suffix passes whatever stands before it, as "abc" shows.
TEST(SpecialContactsTest, PhoneNumberTexts) {
  const std::string phone = GatewaySuffixes().Phone;
  const struct {
    std::string text;
    bool phone;
  } cases[] = {{"+33 1-23", true}, {"+", true},        {"", false},          {"0123a", false},
               {"++1", false},     {"12 34-56", true}, {"abc" + phone, true}};
  // The brackets make an empty text or a stray space visible in the failure message.
  for (const auto& c : cases) EXPECT_EQ(IsPhoneNumberAddress(c.text), c.phone) << "[" << c.text << "]";
}

// Only the part before a gateway suffix is encoded: "abc" becomes "MFRGG==" and the suffix follows
// as plain text.
TEST(SpecialContactsTest, EncodeKeepsTheConfiguredSuffix) {
  const TQ3XGatewaySuffixes s = GatewaySuffixes();
  std::string upper = s.Sip;
  // std::toupper has undefined behaviour for negative values other than EOF, hence the cast to
  // unsigned char first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The suffix is recognised in upper case, but the result carries the configured spelling, so
  // stored addresses stay comparable.
  EXPECT_EQ(EncodeSpecialContactAddress("abc" + upper), "MFRGG==" + s.Sip);
  EXPECT_EQ(EncodeSpecialContactAddress("abc" + s.H323), "MFRGG==" + s.H323);
  // Without a gateway suffix the address comes back unchanged.
  EXPECT_EQ(EncodeSpecialContactAddress("ann@example.org"), "ann@example.org");
}

class ContactFilterTest : public testing::Test {
 protected:
  IQ3XUserInfosPtr User(const std::string& AFirst, const std::string& ALast, const std::string& AEmail,
                        UserOnlineStatusType AStatus = UserOnlineStatusType::ONLINE) {
    auto base =
        MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, AFirst, ALast, "", "");
    return MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 7u, AStatus, nullptr, nullptr);
  }
  // GoogleTest constructs a new fixture for each test, so each one starts with its own filter.
  Ptr<TQ3XContactInfosFilter> FFilter =
      Make<TQ3XContactInfosFilter>(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>());
};

TEST_F(ContactFilterTest, CompareByStatusRankThenNameWithoutCase) {
  using S = UserOnlineStatusType;
  // The position in this array is the expected rank, 0 for ONLINE up to 6 for UNKNOWN; a lower
  // rank sorts first.
  const S order[] = {S::ONLINE, S::BUSY, S::AWAY, S::FORCE_AWAY, S::OFFLINE, S::FORCE_OFFLINE, S::UNKNOWN};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TQ3XContactInfosFilter::StatusRank(order[i]), i);
  // The rank is compared before the name: Zed is online and so precedes Al, whose status is
  // unknown.
  EXPECT_EQ(FFilter->Compare(User("Zed", "Z", "z@x.y", S::ONLINE), User("Al", "A", "a@x.y", S::UNKNOWN)), -1);
  EXPECT_EQ(FFilter->Compare(User("Al", "A", "a@x.y", S::UNKNOWN), User("Zed", "Z", "z@x.y", S::ONLINE)), 1);
  // By plain bytes "B" (0x42) would precede "a" (0x61); folding the case puts anna first.
  EXPECT_LT(FFilter->Compare(User("anna", "", "a@x.y", S::BUSY), User("Bob", "", "b@x.y", S::BUSY)), 0);
  // The addresses differ and the result is still 0, so the address does not break a tie.
  EXPECT_EQ(FFilter->Compare(User("ANNA", "X", "a@x.y", S::BUSY), User("anna", "x", "b@x.y", S::BUSY)), 0);
  // Letters fold to upper case: "_" (0x5F) sorts after "A" and before "a".
  EXPECT_LT(FFilter->Compare(User("a", "", "a@x.y"), User("_", "", "b@x.y")), 0);
  // Other characters order by UTF-16 code unit: those above U+FFFF as their
  // surrogates, after U+D7FF and before U+E000.
  const struct {
    const char *first, *second;
  } ordered[] = {
      {"\xF0\x9F\x98\x80", "\xEF\xBC\xA1"},        // U+1F600 before U+FF21
      {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80"},        // U+4E2D before U+1F600
      {"x\xF0\x9F\x98\x80", "x\xF0\x9F\x98\x81"},  // low surrogates compared
      {"\xF0\x9F\x98\x80",
       "\xF0\x9F\x98\x80"
       "a"},  // a prefix first
  };
  for (const auto& o : ordered) {
    // U+1F600 starts with the surrogate 0xD83D, which is below 0xFF21. Its UTF-8 lead byte 0xF0 is
    // above 0xEF, so a byte comparison would give the opposite order.
    EXPECT_EQ(FFilter->Compare(User(o.first, "", "a@x.y"), User(o.second, "", "b@x.y")), -1) << o.first;
    EXPECT_EQ(FFilter->Compare(User(o.second, "", "b@x.y"), User(o.first, "", "a@x.y")), 1) << o.second;
  }

  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(User("Carl", "C", "c@x.y", S::OFFLINE));
  list->Add(User("bob", "B", "b@x.y", S::ONLINE));
  list->Add(User("Al", "A", "a@x.y", S::ONLINE));
  auto sorted = FFilter->Sort(list);
  // Sort works in place and hands back the caller's own list. Al and bob are online and precede
  // Carl, who is offline.
  EXPECT_TRUE(SameObject(sorted, list));
  EXPECT_EQ(As<IQ3XUserInfos>(list->Get(0))->GetFirstName(), "Al");
  EXPECT_EQ(As<IQ3XUserInfos>(list->Get(2))->GetFirstName(), "Carl");
}

TEST_F(ContactFilterTest, MatchFilterWordsAccentsAndPseudoUsers) {
  const std::string phone = GatewaySuffixes().Phone;
  auto jerome = User("Jerome", "Dupont", "jd@corp.example");
  // The address is stored encoded, and "FMZTG" is how the encoded "+33 123" begins. The user must
  // be found by the readable name instead.
  auto pseudo = User("+33 123", "Phone", EncodeSpecialContactAddress("+33 123" + phone));
  const struct {
    IQ3XUserInfosPtr user;
    std::string text;
    bool match;
  } cases[] =
      {
          {jerome, "jé dup", true}, {jerome, "JÉRÔME", true}, {jerome, "  ", true},
          {jerome, "", true},       {jerome, "corp", true},   {jerome, "jerome smith", false},
          {pseudo, "FMZTG", false},  // the encoded address is not searched
          {pseudo, "+33", true},    {pseudo, "phone", true},
      };
  // Every word of the text has to be found: "jerome smith" fails on its second word, while "corp"
  // is found in the address. A blank text holds no words and matches.
  for (const auto& c : cases) EXPECT_EQ(FFilter->MatchFilter(c.user, c.text), c.match) << c.text;
  // A model that is not a user raises an exception instead of counting as no match.
  EXPECT_ANY_THROW(FFilter->MatchFilter(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>(), "a"));
}

}  // namespace q3x::contact_filter_test
