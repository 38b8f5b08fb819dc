/*
 * Exercises a string type for secrets whose copies share one block that is overwritten when the
 * last holder gives it up, and a guard that does the same for an ordinary string. The fixture
 * installs RecordWipe as observer, so wiped blocks land in GWipes with their address and final
 * bytes. A typical test notes a block's address while it is alive, drops its holders and then
 * looks the address up with WipeOf. The noted address is compared but not read through once the
 * block is gone. Other tests cover conversions, comparison, cutting and Base64.
 */
#include "Packages/Utils/Q3XSecureString.h"

#include <gtest/gtest.h>

#include <memory>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {
namespace secure_string_test {

// Records every block of secure storage as the wipe left it, just before its
// memory goes back to the allocator.
struct TWipeRecord {
  const void* Address;
  std::string Bytes;
};
// Writers take GWipesLock because wipes may happen on several threads. The tests read the vector
// without the lock, which works because they do so only after joining their threads.
std::vector<TWipeRecord> GWipes;
std::mutex GWipesLock;

void RecordWipe(const void* AData, size_t ASize) {
  std::lock_guard lock(GWipesLock);
  // The bytes are copied because the block cannot be read after this call. Passing the size keeps
  // zero bytes that a C string would stop at.
  GWipes.push_back({AData, std::string(static_cast<const char*>(AData), ASize)});
}

class SecureStringTest : public testing::Test {
 protected:
  void SetUp() override {
    // The vector outlives each test, and the allocator may hand out an old address again, so a
    // stale record could match a new block.
    GWipes.clear();
    SetSecureWipeObserver(&RecordWipe);
  }
  void TearDown() override { SetSecureWipeObserver(nullptr); }

  // Returns the oldest record for the address, or null if there is none. The pointer goes into
  // GWipes, so the next recorded wipe or clear may invalidate it.
  static const TWipeRecord* WipeOf(const void* AAddress) {
    for (const TWipeRecord& w : GWipes)
      if (w.Address == AAddress) return &w;
    return nullptr;
  }
};

std::string Plain(const TQ3XSecureString& s) { return static_cast<std::string>(s); }

TEST_F(SecureStringTest, TextVariableIsWipedLiteralAndBytesAreNot) {
  std::string text = "abc";
  // Taking the value from a non-const string overwrites that variable but keeps its length. The
  // const string below is left as it was.
  TQ3XSecureString s = text;
  EXPECT_EQ(text, "$$$");
  EXPECT_EQ(Plain(s), "abc");
  EXPECT_EQ(s.GetLength(), 3);

  const std::string constant = "kept";
  TQ3XSecureString fromConst = constant;
  TQ3XSecureString fromLiteral = "literal";
  EXPECT_EQ(constant, "kept");
  EXPECT_EQ(Plain(fromLiteral), "literal");

  std::string utf8 = "p\xC3\xA4ss";  // "päss"
  TQ3XSecureString u = utf8;
  EXPECT_EQ(utf8, "$$$$$");
  // Length counts bytes: the accented letter takes two, so four characters give 5, matching the
  // five dollars left in the variable.
  EXPECT_EQ(u.GetLength(), 5);

  std::vector<uint8_t> array = {1, 2, 0xFF};
  TQ3XSecureString fromArray = array;
  // A byte array is overwritten with zeros instead of dollars, while the raw string below stays
  // unchanged.
  EXPECT_EQ(array, (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(static_cast<std::vector<uint8_t>>(fromArray), (std::vector<uint8_t>{1, 2, 0xFF}));

  RawByteString raw("\x01\x02", 2);
  TQ3XSecureString fromRaw = raw;
  EXPECT_EQ(raw, RawByteString("\x01\x02", 2));
  EXPECT_EQ(static_cast<RawByteString>(fromRaw), raw);
}

TEST_F(SecureStringTest, LastHolderWipesWithDollarsOthersKeepTheBytes) {
  const void* block;
  {
    TQ3XSecureString a = "secret";
    block = static_cast<const char*>(a);
    {
      TQ3XSecureString b = a;  // shares the block
      EXPECT_EQ(static_cast<const char*>(b), block);
    }
    EXPECT_EQ(WipeOf(block), nullptr) << "dropping one of two holders must not wipe";
    EXPECT_EQ(Plain(a), "secret");

    TQ3XSecureString c = a;
    a = "other";  // c still holds the old block
    EXPECT_EQ(WipeOf(block), nullptr);
    EXPECT_EQ(Plain(c), "secret");
    // c is the sole holder by now, so an assignment that released the old block before taking the
    // new one would wipe the text it is about to keep.
    c = c;  // self-assignment keeps it
    EXPECT_EQ(Plain(c), "secret");
  }
  const TWipeRecord* w = WipeOf(block);
  ASSERT_NE(w, nullptr) << "the last holder must wipe the block";
  EXPECT_EQ(w->Bytes, "$$$$$$");

  // Assigning a new value to the last holder wipes what it held before.
  GWipes.clear();
  TQ3XSecureString d = "token";
  const void* old = static_cast<const char*>(d);
  d = TQ3XSecureString("next");
  ASSERT_NE(WipeOf(old), nullptr);
  EXPECT_EQ(WipeOf(old)->Bytes, "$$$$$");
  EXPECT_EQ(Plain(d), "next");
}

TEST_F(SecureStringTest, CopiesOnSeveralThreadsWipeTheBlockOnce) {
  const void* block;
  {
    TQ3XSecureString s = "shared secret";
    block = static_cast<const char*>(s);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([copy = s]() mutable {
        for (int i = 0; i < 1000; ++i) {
          TQ3XSecureString again = copy;
          copy = again;
        }
      });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Plain(s), "shared secret");
  }
  int wipes = 0;
  // Each match adds 1. A total of 0 would mean a lost release, and more than 1 a block wiped
  // twice.
  for (const TWipeRecord& w : GWipes) wipes += w.Address == block;
  EXPECT_EQ(wipes, 1);
}

TEST_F(SecureStringTest, SetLengthWipesWhatItGivesUpAndLeavesSharedBlocksAlone) {
  TQ3XSecureString s = "password";
  const char* block = static_cast<const char*>(s);
  s.SetLength(4);
  EXPECT_EQ(Plain(s), "pass");
  // Shrinking a sole holder works in place: bytes 4 to 7 of the eight are wiped, and the record
  // starts at block + 4. Growing later wipes the remaining four bytes at the old address.
  ASSERT_NE(WipeOf(block + 4), nullptr) << "the cut-off tail must be wiped";
  EXPECT_EQ(WipeOf(block + 4)->Bytes, "$$$$");

  s.SetLength(40);  // grows into a new block: the old one is wiped
  ASSERT_NE(WipeOf(block), nullptr);
  EXPECT_EQ(WipeOf(block)->Bytes, "$$$$");
  // The added room is filled with zero bytes: 4 kept plus 36 new makes 40.
  EXPECT_EQ(Plain(s), std::string("pass") + std::string(36, '\0'));

  TQ3XSecureString shared = s;
  GWipes.clear();
  // The block has two holders here, so shortening one must leave the other's 40 bytes alone and
  // wipe nothing.
  shared.SetLength(2);
  EXPECT_TRUE(GWipes.empty());
  EXPECT_EQ(Plain(shared), "pa");
  EXPECT_EQ(s.GetLength(), 40);

  shared.SetLength(0);
  EXPECT_TRUE(shared.IsEmpty());
  // An empty value converts to a null pointer, not to an empty C string, so code that takes the
  // pointer must allow for that.
  EXPECT_EQ(static_cast<const char*>(shared), nullptr);
}

TEST_F(SecureStringTest, ComparesExactly) {
  TQ3XSecureString s = "Secret";
  EXPECT_TRUE(s == "Secret");
  EXPECT_FALSE(s == "secret");
  EXPECT_TRUE(s != "SECRET");
  EXPECT_FALSE(s == "Secre");
  EXPECT_TRUE(TQ3XSecureString() == "");
  // Different bytes that are not valid UTF-8 are still different secrets.
  std::vector<uint8_t> a = {0xFF}, b = {0xFE};
  // Decoding both sides first would turn each byte into U+FFFD and make them equal, so the
  // comparison has to work on bytes.
  EXPECT_FALSE(TQ3XSecureString(a) == "\xFE");
  EXPECT_TRUE(TQ3XSecureString(b) == "\xFE");
}

TEST_F(SecureStringTest, DerivedValues) {
  TQ3XSecureString abc = "abc";
  EXPECT_EQ(Plain("pre-" + abc), "pre-abc");
  EXPECT_EQ(Plain(abc + "-post"), "abc-post");
  EXPECT_EQ(Plain(TQ3XSecureString() + ""), "");
  EXPECT_EQ(Plain(TQ3XSecureString(" \t\x01 a b \r\n").Trim()), "a b");
  EXPECT_EQ(Plain(TQ3XSecureString("   ").Trim()), "");
  EXPECT_TRUE(TQ3XSecureString("  ").Trim().IsEmpty());

  // Start counts from zero, and a length of -1 means up to the end, while -5 gives nothing. A
  // negative start is moved to 0 without shortening the length, so -2 with length 1 yields "a".
  // Some literals are split because a hex escape would otherwise swallow the following "b".
  struct {
    const char* Text;
    int Start, Length;
    const char* Expect;
  } cases[] = {
      {"abc", 1, -1, "bc"},
      {"abc", 5, 2, ""},
      {"abc", 3, -1, ""},
      {"abc", 0, 2, "ab"},
      {"abc", 1, 10, "bc"},
      {"abc", -2, 1, "a"},
      {"abc", 0, -5, ""},
      // Characters are UTF-16 code units: é is one, the emoji two.
      {"a\xC3\xA9"
       "b",
       1, 1, "\xC3\xA9"},
      {"a\xF0\x9F\x98\x80"
       "b",
       1, 2, "\xF0\x9F\x98\x80"},
      {"a\xF0\x9F\x98\x80"
       "b",
       3, -1, "b"},
      // A cut through the pair leaves U+FFFD for the half.
      {"a\xF0\x9F\x98\x80"
       "b",
       2, -1,
       "\xEF\xBF\xBD"
       "b"},
      {"a\xF0\x9F\x98\x80"
       "b",
       0, 2, "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Plain(TQ3XSecureString(c.Text).Substring(c.Start, c.Length)), c.Expect)
        << c.Text << " " << c.Start << " " << c.Length;
}

TEST_F(SecureStringTest, StartsWith) {
  TQ3XSecureString s = "\xC3\x84pfel-Saft";  // "Äpfel-Saft"
  EXPECT_TRUE(s.StartsWith("\xC3\x84pf", false));
  EXPECT_FALSE(s.StartsWith("\xC3\xA4pf", false));
  // Ignoring case must also fold letters outside ASCII, here the two-byte umlaut.
  EXPECT_TRUE(s.StartsWith("\xC3\xA4PF", true));
  EXPECT_TRUE(s.StartsWith("", false));
  EXPECT_FALSE(s.StartsWith("\xC3\x84pfel-Saft!", true));
  EXPECT_FALSE(TQ3XSecureString().StartsWith("a", true));
}

TEST_F(SecureStringTest, ToBase64) {
  // RFC 4648 test vectors.
  struct {
    const char* Text;
    const char* Expect;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) EXPECT_EQ(Plain(TQ3XSecureString(c.Text).ToBase64()), c.Expect) << c.Text;
  // These two bytes encode to both "+" and "/", the characters in which the standard alphabet
  // differs from the URL-safe one.
  std::vector<uint8_t> bytes = {0xFB, 0xFF};
  EXPECT_EQ(Plain(TQ3XSecureString(bytes).ToBase64()), "+/8=");
}

// Secrets count characters with the program's one UTF-8 decoder: an
// ill-formed sequence is one unit, as in every other cut.
TEST_F(SecureStringTest, SubstringCountsIllFormedInputLikeEveryOtherCut) {
  for (std::string_view bad :
       {"a\xE2\x82z", "\xF0\x9F\x98", "\xC0\xAFx", "\xED\xA0\x80y", "\xFF\xFE", "\xE2\x82"}) {
    const size_t units = Utf16Length(bad);
    // The loop includes n equal to units, so the uncut text is compared as well as every shorter
    // cut.
    for (size_t n = 0; n <= units; ++n)
      EXPECT_EQ(Plain(TQ3XSecureString(bad).Substring(0, static_cast<int>(n))), Utf8Truncate(bad, n))
          << testing::PrintToString(std::string(bad)) << " " << n;
  }
}

TEST_F(SecureStringTest, NukeStringOnReleaseWipesWhenTheLastReferenceGoes) {
  std::string empty;
  EXPECT_FALSE(NukeStringOnRelease(empty));
  EXPECT_TRUE(GWipes.empty());

  std::string text = "a secret long enough for the heap";
  Ptr<TQ3XNukeString> guard = NukeStringOnRelease(text);
  ASSERT_TRUE(guard);
  const void* storage = guard->Text().data();
  EXPECT_EQ(guard->Text(), "a secret long enough for the heap");
  IInterfacePtr second(guard);
  // The second reference still holds the guard, so nothing may be wiped until it goes too.
  guard.reset();
  EXPECT_EQ(WipeOf(storage), nullptr);
  second.reset();
  const TWipeRecord* w = WipeOf(storage);
  ASSERT_NE(w, nullptr);
  // The text has 33 characters. The block may be larger, so the test sets a lower bound and then
  // requires dollars throughout.
  EXPECT_GE(w->Bytes.size(), 33u);
  EXPECT_EQ(w->Bytes.find_first_not_of('$'), std::string::npos);

  // A short text lives in the variable's own buffer: nothing of it stays there.
  std::string shortText = "hunter2";
  Ptr<TQ3XNukeString> shortGuard = NukeStringOnRelease(shortText);
  EXPECT_EQ(shortGuard->Text(), "hunter2");
  EXPECT_TRUE(shortText.empty());
  // Emptying a string puts a zero over its first character, so searching for the whole word could
  // miss a leftover tail.
  EXPECT_EQ(std::string_view(shortText.data(), 7).find("unter"), std::string_view::npos);

  RawByteString raw("ab");
  NukeString(raw);
  EXPECT_EQ(raw, RawByteString("$$"));
}

// The guard holds the secret's storage itself: the variable may die or take
// a new value first, and the guard wipes the secret, not the new value.
TEST_F(SecureStringTest, NukeStringOnReleaseOutlivesAndIgnoresTheVariable) {
  IInterfacePtr guard;
  const void* storage = nullptr;
  {
    auto text = std::make_unique<std::string>("first secret, long enough to be on the heap");
    Ptr<TQ3XNukeString> g = NukeStringOnRelease(*text);
    storage = g->Text().data();
    // The outer handle keeps the guard alive after g and the variable are gone, so the reset below
    // drops the last reference.
    guard = g;
    *text = "short";
    EXPECT_EQ(*text, "short");
  }  // the variable is gone before the guard
  guard.reset();
  const TWipeRecord* w = WipeOf(storage);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Bytes, std::string(w->Bytes.size(), '$')) << "the whole block, tail included";
  EXPECT_GE(w->Bytes.size(), std::string("first secret, long enough to be on the heap").size());
}

}  // namespace secure_string_test
}  // namespace q3x
