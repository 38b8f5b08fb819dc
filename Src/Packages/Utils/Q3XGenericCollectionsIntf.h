// The generic shared containers: the locked dictionary IQ3XDictionary<K,V>
// and the locked list IQztList<T>, plus the text form of keys and values that
// the dictionary's dump prints.
//
// Generic interfaces are templates used directly. Each has one GUID for every
// instance, so an answer to a query by that GUID could not tell the instances
// apart: the GUID is kept as a TGenericIID, which QueryInterface does not
// accept, and a generic interface is never reached through Supports/As.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

// ---------------------------------------------------------------------------
// Text form of a key or value
// ---------------------------------------------------------------------------

// TQ3XTextForm<T>::Of(x) gives the text that the dictionary's dump prints for
// x. A type with a text of its own specializes this template next to its own
// declaration, so the specialization is seen wherever the type is complete;
// a type without one prints "(record)".
template <class T>
struct TQ3XTextForm {
  static std::string Of(const T&) { return "(record)"; }
};

template <>
struct TQ3XTextForm<std::string> {
  static std::string Of(const std::string& s) { return s; }
};

template <>
struct TQ3XTextForm<RawByteString> {
  static std::string Of(const RawByteString& s) { return s.str(); }
};

template <std::integral T>
struct TQ3XTextForm<T> {
  static std::string Of(T v) { return std::to_string(v); }
};

template <class I>
struct TQ3XTextForm<Ptr<I>> {
  static std::string Of(const Ptr<I>& p) {
    if (!p) return "(empty)";
    return Format("(interface @ %p)", static_cast<const void*>(p.get()));
  }
};

// ---------------------------------------------------------------------------
// IQ3XDictionary<K,V>
// ---------------------------------------------------------------------------

inline constexpr TGenericIID IID_IQ3XDictionary{TGUID::Parse("{51EF6109-9855-4986-9099-246E6F78CA06}")};

// A live view of a dictionary's keys: it reads the table itself, so it shows
// later changes. Whoever walks it holds the dictionary's ReadLock meanwhile.
template <class Map>
class TQ3XDictionaryKeys {
 public:
  using key_type = typename Map::key_type;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = key_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const key_type*;
    using reference = const key_type&;

    const_iterator() = default;
    explicit const_iterator(typename Map::const_iterator it) : FIt(it) {}
    reference operator*() const { return FIt->first; }
    pointer operator->() const { return &FIt->first; }
    const_iterator& operator++() {
      ++FIt;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator r = *this;
      ++FIt;
      return r;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    typename Map::const_iterator FIt;
  };

  explicit TQ3XDictionaryKeys(const Map& AMap) : FMap(&AMap) {}
  const_iterator begin() const { return const_iterator(FMap->begin()); }
  const_iterator end() const { return const_iterator(FMap->end()); }
  int32_t Count() const { return static_cast<int32_t>(FMap->size()); }
  std::vector<key_type> ToArray() const { return std::vector<key_type>(begin(), end()); }

 private:
  const Map* FMap;
};

// A reference-counted hash table shared between threads, guarded by one
// exclusive, re-entrant lock that every operation takes for its run. Hash and
// KeyEqual are the key comparer: std::hash and operator== of K unless the
// owner gives its own.
template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
struct IQ3XDictionary : virtual IInterface {
  static constexpr TGenericIID IID = IID_IQ3XDictionary;

  using TMap = std::unordered_map<K, V, Hash, KeyEqual>;
  using TPair = std::pair<K, V>;
  using TKeys = TQ3XDictionaryKeys<TMap>;

  // Raises EListError "Duplicates not allowed" for a key already present.
  virtual void Add(const K& Key, const V& Value) = 0;
  // Always true.
  virtual bool Remove(const K& Key) = 0;
  // Removes and returns the pair; (Key, default) for an absent key.
  virtual TPair ExtractPair(const K& Key) = 0;
  virtual void Clear() = 0;
  virtual void TrimExcess() = 0;
  // Value is set to the default first.
  virtual bool TryGetValue(const K& Key, V& Value) = 0;
  virtual void AddOrSetValue(const K& Key, const V& Value) = 0;
  virtual bool ContainsKey(const K& Key) = 0;
  virtual bool ContainsValue(const V& Value) = 0;
  virtual std::vector<TPair> ToArray() = 0;
  // The values for which AProc answers true, in enumeration order. AProc is
  // called from the last value to the first, without the lock.
  virtual std::vector<V> Filter(const std::function<bool(const V&)>& AProc) = 0;
  virtual int32_t GetCount() = 0;
  // Live views of the table (not copies): hold ReadLock while using them.
  virtual TKeys GetKeys() = 0;
  virtual TMap& GetDictionnary() = 0;
  // Raise EListError "Item not found" for an absent key.
  virtual V GetItem(const K& Key) = 0;
  virtual void SetItem(const K& Key, const V& Value) = 0;
  // The value as a plain interface reference; nil for an absent key. For
  // values that are not interface references raises EInvalidCast.
  virtual IInterfacePtr GetValue(const K& Key) = 0;
  virtual void PutValue(const K& Key, const V& Value) = 0;
  // The key of the first value equal to Value; the default key when none.
  virtual K KeyOfValue(const V& Value) = 0;
  // Both entries take the same lock and keep it until the matching release.
  virtual void WriteLock() = 0;
  virtual void WriteUnLock() = 0;
  virtual void ReadLock() = 0;
  virtual void ReadUnlock() = 0;
  // One line "key: value" per pair, sorted by key (see the implementation).
  virtual std::string ToString() = 0;
};

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
using IQ3XDictionaryPtr = Ptr<IQ3XDictionary<K, V, Hash, KeyEqual>>;

// ---------------------------------------------------------------------------
// IQztList<T>
// ---------------------------------------------------------------------------

inline constexpr TGenericIID IID_IQztList{TGUID::Parse("{87137834-8369-482A-B87E-920B07DD877C}")};

// The direction RemoveItem searches in.
enum class TDirection { FromBeginning, FromEnd };

// A reference-counted list shared between threads, without duplicates, under
// one re-entrant lock.
template <class T>
struct IQztList : virtual IInterface {
  static constexpr TGenericIID IID = IID_IQztList;

  // Appends Item unless an equal item is present.
  virtual void Add(const T& Item) = 0;
  virtual void Clear() = 0;
  virtual bool Contains(const T& Item) = 0;
  // Raises EArgumentOutOfRangeException outside 0..Size-1.
  virtual T Get(int32_t AIndex) = 0;
  virtual int32_t IndexOf(const T& Item) = 0;
  // Takes the lock, keeps it, and returns the inner list.
  virtual std::vector<T>& LockList() = 0;
  // Removes the first equal item from the front.
  virtual void Remove(const T& Item) = 0;
  virtual void RemoveItem(const T& Item, TDirection Direction) = 0;
  // Releases one hold of the lock.
  virtual void UnlockList() = 0;
  virtual int32_t Size() = 0;
};

}  // namespace q3x
