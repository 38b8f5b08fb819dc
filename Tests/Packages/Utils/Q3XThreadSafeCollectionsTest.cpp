#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {
namespace thread_safe_collections_test {

using testing::StrEq;
using testing::ThrowsMessage;

using namespace std::chrono_literals;

// Generous: only a broken lock makes a waiting thread miss it.
constexpr auto kWait = 20s;

std::atomic<int> GLiveValues{0};

class TValue : public TInterfacedObject {
 public:
  TValue() { ++GLiveValues; }
  ~TValue() override { --GLiveValues; }
};

using TStrMap = TQ3XThreadSafeDictionary<std::string, std::string>;
using TIntfMap = IQ3XDictionaryPtr<std::string, IInterfacePtr>;

TEST(ThreadSafeDictionaryTest, AbsentKeysAnswerDefaultsAndNamedErrors) {
  auto dict = NewUStrUStrMap();
  dict->Add("k", "v");

  EXPECT_TRUE(dict->Remove("absent"));
  EXPECT_EQ(dict->ExtractPair("absent"), std::make_pair(std::string("absent"), std::string()));
  std::string value = "stale";
  EXPECT_FALSE(dict->TryGetValue("absent", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(dict->GetValue("absent"), nullptr);  // also where the values are text
  EXPECT_EQ(dict->KeyOfValue("no such value"), "");
  EXPECT_FALSE(dict->ContainsKey("absent"));
  EXPECT_THAT([&] { dict->GetItem("absent"); }, ThrowsMessage<EListError>(StrEq("Item not found")));
  EXPECT_THAT([&] { dict->SetItem("absent", "x"); }, ThrowsMessage<EListError>(StrEq("Item not found")));
  EXPECT_EQ(dict->GetCount(), 1);
  dict->PutValue("absent", "x");
  EXPECT_EQ(dict->GetItem("absent"), "x");

  EXPECT_THAT([&] { dict->Add("k", "other"); }, ThrowsMessage<EListError>(StrEq("Duplicates not allowed")));
  EXPECT_EQ(dict->GetItem("k"), "v");
  EXPECT_EQ(dict->GetCount(), 2);

  // Every error left the lock free.
  auto other = std::async(std::launch::async, [&] { return dict->ContainsKey("k"); });
  ASSERT_EQ(other.wait_for(kWait), std::future_status::ready);
  EXPECT_TRUE(other.get());

  IQ3XDictionaryPtr<int64_t, Ptr<TValue>> numbers = Make<TQ3XThreadSafeDictionary<int64_t, Ptr<TValue>>>(16);
  Ptr<TValue> none = Make<TValue>();
  EXPECT_FALSE(numbers->TryGetValue(5, none));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(numbers->KeyOfValue(Make<TValue>()), 0);
}

TEST(ThreadSafeDictionaryTest, PresentKeysAndLiveViews) {
  auto dict = NewUStrUStrMap();
  dict->Add("a", "1");
  dict->AddOrSetValue("b", "2");
  dict->AddOrSetValue("a", "one");
  dict->SetItem("b", "two");
  EXPECT_EQ(dict->GetItem("a"), "one");
  EXPECT_TRUE(dict->ContainsValue("two"));
  EXPECT_FALSE(dict->ContainsValue("TWO"));  // the default map compares values exactly
  EXPECT_EQ(dict->KeyOfValue("two"), "b");
  EXPECT_THAT([&] { dict->GetValue("a"); }, ThrowsMessage<EInvalidCast>(StrEq("Invalid class typecast")));

  auto pairs = dict->ToArray();
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"a", "one"}, {"b", "two"}}));

  auto keys = dict->GetKeys();
  auto& table = dict->GetDictionnary();
  dict->Add("c", "3");
  dict->ReadLock();
  EXPECT_EQ(keys.Count(), 3);
  std::vector<std::string> seen(keys.begin(), keys.end());
  dict->ReadUnlock();
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(table.at("c"), "3");

  EXPECT_EQ(dict->ExtractPair("c"), std::make_pair(std::string("c"), std::string("3")));
  dict->TrimExcess();
  EXPECT_EQ(dict->GetCount(), 2);
  EXPECT_EQ(dict->GetItem("b"), "two");
  dict->Clear();
  EXPECT_EQ(dict->GetCount(), 0);
  EXPECT_EQ(keys.Count(), 0);
}

TEST(ThreadSafeDictionaryTest, InterfaceValuesAreHeldAndDropped) {
  const int before = GLiveValues;
  {
    TIntfMap dict = NewStringInterfaceDictionary();
    Ptr<TValue> kept = Make<TValue>();
    dict->Add("kept", kept);
    dict->Add("removed", Make<TValue>());
    dict->Add("replaced", Make<TValue>());
    dict->Add("extracted", Make<TValue>());
    dict->Add("cleared", Make<TValue>());
    EXPECT_EQ(GLiveValues, before + 5);
    EXPECT_EQ(dict->GetValue("kept"), IInterfacePtr(kept));
    EXPECT_TRUE(dict->ContainsValue(kept));
    EXPECT_FALSE(dict->ContainsValue(Make<TValue>()));  // by reference, not by content
    EXPECT_EQ(dict->KeyOfValue(kept), "kept");

    dict->Remove("removed");
    dict->AddOrSetValue("replaced", kept);
    EXPECT_EQ(GLiveValues, before + 3);
    {
      auto pair = dict->ExtractPair("extracted");
      EXPECT_NE(pair.second, nullptr);
      EXPECT_EQ(GLiveValues, before + 3);
    }
    EXPECT_EQ(GLiveValues, before + 2);
    dict->Add("extra", Make<TValue>());
    dict->Clear();
    EXPECT_EQ(GLiveValues, before + 1);
    dict->Add("last", Make<TValue>());
  }
  EXPECT_EQ(GLiveValues, before);

  auto bytes = NewRawByteStringInterfaceDictionary();
  bytes->Add("Width"_rb, Make<TValue>());
  EXPECT_TRUE(bytes->ContainsKey(RawByteString("Width")));
  EXPECT_FALSE(bytes->ContainsKey(RawByteString("width")));
}

// A value whose destructor writes to the dictionary that dropped it: the
// dictionary is whole again by then, whichever operation dropped the value.
class TReentrantValue : public TInterfacedObject {
 public:
  explicit TReentrantValue(IQ3XDictionary<std::string, IInterfacePtr>* ADict) : FDict(ADict) {}
  ~TReentrantValue() override {
    for (int k = 0; k < 64; ++k) FDict->AddOrSetValue("added" + std::to_string(k), nullptr);
  }

 private:
  IQ3XDictionary<std::string, IInterfacePtr>* FDict;
};

TEST(ThreadSafeDictionaryTest, AValueReleasedByTheDictionaryMayUseItInItsDestructor) {
  using TDict = IQ3XDictionary<std::string, IInterfacePtr>;
  struct TCase {
    const char* Name;
    std::function<void(TDict&)> Drop;
    int32_t Kept;  // pairs left of the 9 before the drop
  };
  const TCase cases[] = {
      {"Remove", [](TDict& d) { d.Remove("v"); }, 8},
      {"ExtractPair", [](TDict& d) { d.ExtractPair("v"); }, 8},
      {"AddOrSetValue", [](TDict& d) { d.AddOrSetValue("v", nullptr); }, 9},
      {"SetItem", [](TDict& d) { d.SetItem("v", nullptr); }, 9},
      {"PutValue", [](TDict& d) { d.PutValue("v", nullptr); }, 9},
      {"Clear", [](TDict& d) { d.Clear(); }, 0},
  };
  for (const TCase& c : cases) {
    TIntfMap dict = NewStringInterfaceDictionary();
    for (int k = 0; k < 8; ++k) dict->Add("other" + std::to_string(k), nullptr);
    dict->Add("v", Make<TReentrantValue>(dict.get()));
    c.Drop(*dict);
    EXPECT_EQ(dict->GetCount(), c.Kept + 64) << c.Name;
    auto pairs = dict->ToArray();
    EXPECT_EQ(pairs.size(), static_cast<size_t>(c.Kept + 64)) << c.Name;
    for (int k = 0; k < 64; ++k) EXPECT_TRUE(dict->ContainsKey("added" + std::to_string(k))) << c.Name;
  }
}

TEST(ThreadSafeDictionaryTest, FilterCallsThePredicateBackwardsWithoutTheLock) {
  IQ3XDictionaryPtr<int, std::string> dict = Make<TQ3XThreadSafeDictionary<int, std::string>>();
  for (int k = 0; k < 10; ++k) dict->Add(k, std::to_string(k));
  std::vector<std::string> order;
  for (const auto& kv : dict->ToArray()) order.push_back(kv.second);

  EXPECT_TRUE(dict->Filter([](const std::string&) { return false; }).empty());
  EXPECT_EQ(dict->Filter([](const std::string&) { return true; }), order);

  std::vector<std::string> calls;
  bool othersCouldRead = true;
  auto odd = dict->Filter([&](const std::string& v) {
    calls.push_back(v);
    // Another thread gets through: the predicate runs without the lock.
    auto other = std::async(std::launch::async, [&] { return dict->ContainsKey(0); });
    othersCouldRead = othersCouldRead && other.wait_for(kWait) == std::future_status::ready;
    return std::stoi(v) % 2 == 1;
  });
  EXPECT_TRUE(othersCouldRead);
  EXPECT_EQ(calls, std::vector<std::string>(order.rbegin(), order.rend()));
  std::vector<std::string> expected;
  std::copy_if(order.begin(), order.end(), std::back_inserter(expected),
               [](const std::string& v) { return std::stoi(v) % 2 == 1; });
  EXPECT_EQ(odd, expected);
}

TEST(ThreadSafeDictionaryTest, UStrUStrMapSearchesValuesWithoutCaseOfAsciiLetters) {
  struct TCase {
    const char* Stored;
    const char* Sought;
    bool Found;
  };
  const TCase cases[] = {
      {"Hello World 1", "hELLO wORLD 1", true},
      {"abc", "ABC", true},
      {"abc", "ABCD", false},
      {"abc", "ab", false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false},  // accented letters match exactly only
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9", true},
      {"a-b", "A_B", false},
  };
  auto insensitive = NewUStrUStrMap(false);
  auto sensitive = NewUStrUStrMap();
  for (const TCase& c : cases) {
    insensitive->Clear();
    sensitive->Clear();
    insensitive->Add("k", c.Stored);
    sensitive->Add("k", c.Stored);
    EXPECT_EQ(insensitive->ContainsValue(c.Sought), c.Found) << c.Stored << " / " << c.Sought;
    EXPECT_EQ(sensitive->ContainsValue(c.Sought), std::string(c.Stored) == c.Sought) << c.Stored;
  }
}

struct TRecordKey {
  int A = 0;
  int B = 0;
  bool operator==(const TRecordKey&) const = default;
};
struct TRecordKeyHash {
  size_t operator()(const TRecordKey& k) const { return std::hash<int>()(k.A * 31 + k.B); }
};

std::string HexPointer(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

TEST(ThreadSafeDictionaryTest, ToStringListsSortedPaddedPairs) {
  auto dict = NewUStrUStrMap();
  EXPECT_EQ(dict->ToString(), "");
  dict->Add("bbb", "2");
  dict->Add("a", "1");
  EXPECT_EQ(dict->ToString(), "a:   1\nbbb: 2");

  // Widths count UTF-16 units: "é" is one, a character outside the basic plane two.
  auto wide = NewUStrUStrMap();
  wide->Add("\xC3\xA9", "y");
  wide->Add("ab", "x");
  wide->Add("\xF0\x9F\x98\x80", "z");
  EXPECT_EQ(wide->ToString(), "ab: x\n\xC3\xA9:  y\n\xF0\x9F\x98\x80: z");

  IQ3XDictionaryPtr<int64_t, IInterfacePtr> intf = Make<TQ3XThreadSafeDictionary<int64_t, IInterfacePtr>>();
  IInterfacePtr value = Make<TValue>();
  intf->Add(10, value);
  intf->Add(-2, nullptr);
  EXPECT_EQ(intf->ToString(), "-2: (empty)\n10: (interface @ " + HexPointer(value.get()) + ")");

  IQ3XDictionaryPtr<TRecordKey, int, TRecordKeyHash> records =
      Make<TQ3XThreadSafeDictionary<TRecordKey, int, TRecordKeyHash>>();
  records->Add({1, 2}, 7);
  EXPECT_EQ(records->ToString(), "(record): 7");
}

// Keys compared without the case of ASCII letters: an owner's own comparer.
struct TNoCaseHash {
  size_t operator()(const std::string& s) const {
    std::string l = s;
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::hash<std::string>()(l);
  }
};
struct TNoCaseEqual {
  bool operator()(const std::string& a, const std::string& b) const {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  }
};

TEST(ThreadSafeDictionaryTest, KeysFollowTheComparerGivenToTheConstructor) {
  IQ3XDictionaryPtr<std::string, int, TNoCaseHash, TNoCaseEqual> dict =
      Make<TQ3XThreadSafeDictionary<std::string, int, TNoCaseHash, TNoCaseEqual>>(4, TNoCaseHash(),
                                                                                  TNoCaseEqual());
  dict->Add("Key", 1);
  EXPECT_TRUE(dict->ContainsKey("KEY"));
  EXPECT_THAT([&] { dict->Add("kEY", 2); }, ThrowsMessage<EListError>(StrEq("Duplicates not allowed")));
  dict->Clear();
  dict->Add("x", 1);
  EXPECT_TRUE(dict->ContainsKey("X"));  // Clear keeps the comparer

  auto exact = NewUStrUStrMap();
  exact->Add("Key", "1");
  EXPECT_FALSE(exact->ContainsKey("KEY"));
}

TEST(ThreadSafeDictionaryTest, OneReentrantLockForReadersAndWriters) {
  auto dict = NewUStrUStrMap();
  dict->WriteLock();
  dict->Add("k", "v");  // the holder itself goes on
  EXPECT_EQ(dict->GetItem("k"), "v");
  dict->ReadLock();
  EXPECT_EQ(dict->GetCount(), 1);
  dict->ReadUnlock();

  std::atomic<bool> done{false};
  auto reader = std::async(std::launch::async, [&] {
    bool r = dict->ContainsKey("k");
    done = true;
    return r;
  });
  EXPECT_EQ(reader.wait_for(100ms), std::future_status::timeout);
  EXPECT_FALSE(done);
  dict->WriteUnLock();
  ASSERT_EQ(reader.wait_for(kWait), std::future_status::ready);
  EXPECT_TRUE(reader.get());

  // A reader excludes other readers too.
  dict->ReadLock();
  auto second = std::async(std::launch::async, [&] { return dict->GetCount(); });
  EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
  dict->ReadUnlock();
  ASSERT_EQ(second.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(second.get(), 1);
}

TEST(ThreadSafeDictionaryTest, ThreadsShareOneDictionary) {
  IQ3XDictionaryPtr<int64_t, Ptr<TValue>> dict = Make<TQ3XThreadSafeDictionary<int64_t, Ptr<TValue>>>();
  const int before = GLiveValues;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 rng(t);
      for (int n = 0; n < 2000; ++n) {
        int64_t key = rng() % 64;
        Ptr<TValue> v;
        switch (rng() % 4) {
          case 0:
            dict->AddOrSetValue(key, Make<TValue>());
            break;
          case 1:
            dict->Remove(key);
            break;
          case 2:
            dict->TryGetValue(key, v);
            break;
          default: {
            dict->WriteLock();
            if (!dict->ContainsKey(key)) dict->Add(key, Make<TValue>());  // test then add, as one step
            dict->WriteUnLock();
          }
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(GLiveValues, before + dict->GetCount());
  dict->Clear();
  EXPECT_EQ(GLiveValues, before);
}

TEST(ThreadSafeStringListTest, KeepsOneOfEachTextAndNamesBadIndices) {
  auto list = NewThreadSafeStringList();
  EXPECT_THAT([&] { list->Get(-1); }, ThrowsMessage<EArgumentOutOfRangeException>(StrEq(
                                          "List index out of bounds (-1).  TList<System.string> is empty")));
  list->Add("a");
  list->Add("b");
  list->Add("a");
  EXPECT_EQ(list->Size(), 2);
  EXPECT_EQ(list->Get(1), "b");
  EXPECT_EQ(list->IndexOf("b"), 1);
  EXPECT_EQ(list->IndexOf("B"), -1);
  EXPECT_TRUE(list->Contains("a"));
  EXPECT_THAT([&] { list->Get(2); },
              ThrowsMessage<EArgumentOutOfRangeException>(
                  StrEq("List index out of bounds (2).  TList<System.string> range is 0..1")));
  EXPECT_THAT([&] { list->Get(-1); },
              ThrowsMessage<EArgumentOutOfRangeException>(
                  StrEq("List index out of bounds (-1).  TList<System.string> range is 0..1")));

  // Duplicates put in through the inner list: RemoveItem picks the end it is told.
  std::vector<std::string>& inner = list->LockList();
  inner = {"x", "a", "y", "a", "z"};
  list->UnlockList();
  list->RemoveItem("a", TDirection::FromEnd);
  EXPECT_EQ(list->LockList(), (std::vector<std::string>{"x", "a", "y", "z"}));
  list->UnlockList();
  list->Add("w");
  list->Remove("a");
  list->Remove("absent");
  list->RemoveItem("absent", TDirection::FromEnd);
  EXPECT_EQ(list->LockList(), (std::vector<std::string>{"x", "y", "z", "w"}));
  list->UnlockList();

  // LockList holds other threads off until UnlockList.
  list->LockList();
  auto other = std::async(std::launch::async, [&] { return list->Size(); });
  EXPECT_EQ(other.wait_for(100ms), std::future_status::timeout);
  list->UnlockList();
  ASSERT_EQ(other.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(other.get(), 4);
  list->Clear();
  EXPECT_EQ(list->Size(), 0);
}

}  // namespace thread_safe_collections_test
}  // namespace q3x
