// The locked dictionary and string list, and the factories that hand them out
// as interfaces.
//
// Every operation holds the container's one re-entrant lock for its run.
// References that an operation drops (a removed pair, a replaced value, the
// pairs of Clear) are released after the lock is let go, so a value whose
// destructor calls back into the same container never finds the table in the
// middle of a change.
#pragma once

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace detail {

template <class V>
struct IsInterfaceRef : std::false_type {};
template <class I>
struct IsInterfaceRef<Ptr<I>> : std::true_type {};

// The dump of (key text, value text) lines: sorted by key text in the
// collation of the user's locale, keys padded to the longest one.
std::string DictionaryDump(std::vector<std::pair<std::string, std::string>>& ALines);

[[noreturn]] void RaiseDuplicatesNotAllowed();
[[noreturn]] void RaiseItemNotFound();
[[noreturn]] void RaiseInvalidCast();
// "List index out of bounds (%d)" with ".  %s range is 0..%d" or ".  %s is empty".
[[noreturn]] void RaiseListIndexOutOfRange(int32_t AIndex, std::string_view AListTypeName, int32_t ACount);

}  // namespace detail

// ---------------------------------------------------------------------------
// TQ3XThreadSafeDictionary<K,V>
// ---------------------------------------------------------------------------

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class TQ3XThreadSafeDictionary : public TInterfacedObject, public IQ3XDictionary<K, V, Hash, KeyEqual> {
  using Intf = IQ3XDictionary<K, V, Hash, KeyEqual>;

 public:
  using typename Intf::TKeys;
  using typename Intf::TMap;
  using typename Intf::TPair;

  TQ3XThreadSafeDictionary() : TQ3XThreadSafeDictionary(0, Hash(), KeyEqual()) {}
  explicit TQ3XThreadSafeDictionary(int32_t ACapacity)
      : TQ3XThreadSafeDictionary(ACapacity, Hash(), KeyEqual()) {}
  explicit TQ3XThreadSafeDictionary(const Hash& AHash, const KeyEqual& AEqual = KeyEqual())
      : TQ3XThreadSafeDictionary(0, AHash, AEqual) {}
  TQ3XThreadSafeDictionary(int32_t ACapacity, const Hash& AHash, const KeyEqual& AEqual = KeyEqual())
      : FDictionary(0, AHash, AEqual) {
    if (ACapacity > 0) FDictionary.reserve(static_cast<size_t>(ACapacity));
  }

  void Add(const K& Key, const V& Value) override {
    std::lock_guard g(FLock);
    if (!FDictionary.try_emplace(Key, Value).second) detail::RaiseDuplicatesNotAllowed();
  }

  bool Remove(const K& Key) override {
    typename TMap::node_type dropped;
    std::lock_guard g(FLock);
    dropped = FDictionary.extract(Key);
    return true;
  }

  TPair ExtractPair(const K& Key) override {
    typename TMap::node_type node;
    {
      std::lock_guard g(FLock);
      node = FDictionary.extract(Key);
    }
    if (node.empty()) return TPair(Key, V());
    return TPair(std::move(node.key()), std::move(node.mapped()));
  }

  void Clear() override {
    std::optional<TMap> dropped;
    std::lock_guard g(FLock);
    dropped.emplace(0, FDictionary.hash_function(), FDictionary.key_eq());
    dropped->swap(FDictionary);
  }

  void TrimExcess() override {
    std::lock_guard g(FLock);
    FDictionary.rehash(0);
  }

  bool TryGetValue(const K& Key, V& Value) override {
    Value = V();
    std::lock_guard g(FLock);
    auto it = FDictionary.find(Key);
    if (it == FDictionary.end()) return false;
    Value = it->second;
    return true;
  }

  void AddOrSetValue(const K& Key, const V& Value) override {
    std::optional<V> dropped;
    std::lock_guard g(FLock);
    auto [it, added] = FDictionary.try_emplace(Key, Value);
    if (!added) dropped.emplace(std::exchange(it->second, Value));
  }

  bool ContainsKey(const K& Key) override {
    std::lock_guard g(FLock);
    return FDictionary.find(Key) != FDictionary.end();
  }

  // Equality of V: text exactly, interface references by reference.
  bool ContainsValue(const V& Value) override {
    std::lock_guard g(FLock);
    for (const auto& kv : FDictionary)
      if (kv.second == Value) return true;
    return false;
  }

  std::vector<TPair> ToArray() override {
    std::lock_guard g(FLock);
    return std::vector<TPair>(FDictionary.begin(), FDictionary.end());
  }

  std::vector<V> Filter(const std::function<bool(const V&)>& AProc) override {
    std::vector<V> values;
    {
      std::lock_guard g(FLock);
      values.reserve(FDictionary.size());
      for (const auto& kv : FDictionary) values.push_back(kv.second);
    }
    // The predicate sees the values from the last to the first; the kept
    // ones stay in the order of the copy.
    std::vector<char> keep(values.size());
    for (size_t i = values.size(); i-- > 0;) keep[i] = AProc(values[i]) ? 1 : 0;
    size_t n = 0;
    for (size_t i = 0; i < values.size(); ++i)
      if (keep[i]) {
        if (n != i) values[n] = std::move(values[i]);
        ++n;
      }
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(n), values.end());
    return values;
  }

  int32_t GetCount() override {
    std::lock_guard g(FLock);
    return static_cast<int32_t>(FDictionary.size());
  }

  TKeys GetKeys() override {
    std::lock_guard g(FLock);
    return TKeys(FDictionary);
  }

  TMap& GetDictionnary() override {
    std::lock_guard g(FLock);
    return FDictionary;
  }

  V GetItem(const K& Key) override {
    std::lock_guard g(FLock);
    auto it = FDictionary.find(Key);
    if (it == FDictionary.end()) detail::RaiseItemNotFound();
    return it->second;
  }

  void SetItem(const K& Key, const V& Value) override {
    std::optional<V> dropped;
    std::lock_guard g(FLock);
    auto it = FDictionary.find(Key);
    if (it == FDictionary.end()) detail::RaiseItemNotFound();
    dropped.emplace(std::exchange(it->second, Value));
  }

  IInterfacePtr GetValue(const K& Key) override {
    V value;
    if (!TryGetValue(Key, value)) return nullptr;
    if constexpr (detail::IsInterfaceRef<V>::value)
      return IInterfacePtr(std::move(value));
    else
      detail::RaiseInvalidCast();
  }

  void PutValue(const K& Key, const V& Value) override { AddOrSetValue(Key, Value); }

  K KeyOfValue(const V& Value) override {
    std::lock_guard g(FLock);
    for (const auto& kv : FDictionary)
      if (kv.second == Value) return kv.first;
    return K();
  }

  void WriteLock() override { FLock.lock(); }
  void WriteUnLock() override { FLock.unlock(); }
  void ReadLock() override { FLock.lock(); }
  void ReadUnlock() override { FLock.unlock(); }

  // "key: value" lines sorted by the key's text in the user's collation, the
  // key and colon padded to the longest key plus one, joined by line feeds.
  // The text forms are made from a copy, without the lock.
  std::string ToString() override {
    std::vector<TPair> pairs = ToArray();
    std::vector<std::pair<std::string, std::string>> lines;
    lines.reserve(pairs.size());
    for (const auto& kv : pairs)
      lines.emplace_back(TQ3XTextForm<K>::Of(kv.first), TQ3XTextForm<V>::Of(kv.second));
    return detail::DictionaryDump(lines);
  }

 protected:
  ~TQ3XThreadSafeDictionary() override = default;

  // Declared lock first: destroying the dictionary frees the table, then
  // the lock.
  std::recursive_mutex FLock;
  TMap FDictionary;
};

// ---------------------------------------------------------------------------
// TQztUStrUStrMap
// ---------------------------------------------------------------------------

// A string-to-string dictionary whose value search can ignore the case of
// the letters a-z.
class TQztUStrUStrMap : public TQ3XThreadSafeDictionary<std::string, std::string> {
 public:
  explicit TQztUStrUStrMap(bool AValueCaseSensitive = true) : FValueCaseSensitive(AValueCaseSensitive) {}

  // Case-insensitive: a value of the same length whose letters a-z and A-Z
  // match without regard to case and whose other bytes match exactly.
  bool ContainsValue(const std::string& Value) override;

 protected:
  bool FValueCaseSensitive;
};

// ---------------------------------------------------------------------------
// TQ3XThreadSafeList<T>
// ---------------------------------------------------------------------------

// The type name that the list's index error prints for its inner list; an
// element type gets its name here when a list of it is first needed.
template <class T>
struct TQ3XInnerListName;
template <>
struct TQ3XInnerListName<std::string> {
  static constexpr std::string_view Value = "TList<System.string>";
};

template <class T>
class TQ3XThreadSafeList : public TInterfacedObject, public IQztList<T> {
 public:
  TQ3XThreadSafeList() = default;

  void Add(const T& Item) override {
    std::lock_guard g(FLock);
    if (std::find(FThreadList.begin(), FThreadList.end(), Item) == FThreadList.end())
      FThreadList.push_back(Item);
  }

  void Clear() override {
    std::vector<T> dropped;
    std::lock_guard g(FLock);
    dropped.swap(FThreadList);
  }

  bool Contains(const T& Item) override { return IndexOf(Item) >= 0; }

  T Get(int32_t AIndex) override {
    std::lock_guard g(FLock);
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= FThreadList.size())
      detail::RaiseListIndexOutOfRange(AIndex, TQ3XInnerListName<T>::Value,
                                       static_cast<int32_t>(FThreadList.size()));
    return FThreadList[static_cast<size_t>(AIndex)];
  }

  int32_t IndexOf(const T& Item) override {
    std::lock_guard g(FLock);
    auto it = std::find(FThreadList.begin(), FThreadList.end(), Item);
    return it == FThreadList.end() ? -1 : static_cast<int32_t>(it - FThreadList.begin());
  }

  std::vector<T>& LockList() override {
    FLock.lock();
    return FThreadList;
  }

  void Remove(const T& Item) override { RemoveItem(Item, TDirection::FromBeginning); }

  void RemoveItem(const T& Item, TDirection Direction) override {
    std::optional<T> dropped;
    std::lock_guard g(FLock);
    if (Direction == TDirection::FromBeginning) {
      auto it = std::find(FThreadList.begin(), FThreadList.end(), Item);
      if (it == FThreadList.end()) return;
      dropped.emplace(std::move(*it));
      FThreadList.erase(it);
    } else {
      auto it = std::find(FThreadList.rbegin(), FThreadList.rend(), Item);
      if (it == FThreadList.rend()) return;
      dropped.emplace(std::move(*it));
      FThreadList.erase(std::next(it).base());
    }
  }

  void UnlockList() override { FLock.unlock(); }

  int32_t Size() override {
    std::lock_guard g(FLock);
    return static_cast<int32_t>(FThreadList.size());
  }

 protected:
  ~TQ3XThreadSafeList() override = default;

  std::recursive_mutex FLock;
  std::vector<T> FThreadList;
};

// ---------------------------------------------------------------------------
// Factories
// ---------------------------------------------------------------------------

// A TQztUStrUStrMap; value comparison is case-sensitive unless told otherwise.
IQ3XDictionaryPtr<std::string, std::string> NewUStrUStrMap(bool AValueCaseSensitive = true);
IQ3XDictionaryPtr<std::string, IInterfacePtr> NewStringInterfaceDictionary();
IQ3XDictionaryPtr<RawByteString, IInterfacePtr> NewRawByteStringInterfaceDictionary();
Ptr<IQztList<std::string>> NewThreadSafeStringList();

// The common instances are compiled once, in the unit's source.
extern template class TQ3XThreadSafeDictionary<std::string, std::string>;
extern template class TQ3XThreadSafeDictionary<std::string, IInterfacePtr>;
extern template class TQ3XThreadSafeDictionary<RawByteString, IInterfacePtr>;
extern template class TQ3XThreadSafeList<std::string>;

}  // namespace q3x
