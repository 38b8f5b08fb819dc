// The JSON mapping of the REST data objects.
//
// A data object is a reference-counted class whose keys are fields listed
// once in a field table (Q3XFieldTable.h): boxed values (TValue), lists of
// values, lists of objects, dictionaries of text to value, and nested
// objects. Writing, reading, deep copies and the key listing all walk that
// table. Q3X_JX2_INTERFACE and Q3X_JX2_CLASS declare a data object's
// interface (a Set/Get pair per key, in table order) and its class from one
// X-macro key list, Q3X_JX2_KEYS_<class>(X), whose entries are
//   X(BOX, key, )        a boxed value
//   X(VLIST, key, )      a list of boxed values
//   X(OLIST, key, Elem)  a list of objects of class TElem
//   X(DICT, key, )       a dictionary of text to boxed value
//   X(OBJ, key, Elem)    a nested object of class TElem (interface IElem)
//
// Rules of the mapping: an unset boxed value and an absent list, dictionary
// or nested object are left out when writing (no null is written), and an
// object with nothing written is the empty text; a set empty text is
// written as "". Reading keeps the JSON type of every value, reads null as
// unset, drops keys that no field declares and fails on an array or object
// under a boxed key. Nested objects and list elements are made bare (an
// answer class nested under a key has no response infos).
//
// No JSON library header is included here: the writer and reader live in
// Q3XJX2.cpp.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XFieldTable.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// A body that is not JSON, or a value that a field cannot hold.
Q3X_DECLARE_ERROR(EJX2Error, Exception)

// ---------------------------------------------------------------------------
// TValue: a boxed value
// ---------------------------------------------------------------------------

// Unset, or a value of one JSON scalar type: Boolean, integer (signed or
// unsigned 64 bits, as the body held it), floating-point number or text. A
// credential is held as a secure string (written as JSON text) and wiped
// when its last holder drops it.
class TValue {
 public:
  enum class TKind : uint8_t { Empty, Boolean, Integer, UInteger, Float, Text, Secret };

  TValue() noexcept = default;
  TValue(bool AValue) : FData(AValue) {}
  template <std::signed_integral I>
  requires(!std::same_as<I, char>) TValue(I AValue) : FData(static_cast<int64_t>(AValue)) {}
  template <std::unsigned_integral U>
  requires(!std::same_as<U, bool>) TValue(U AValue) : FData(static_cast<uint64_t>(AValue)) {}
  TValue(double AValue) : FData(AValue) {}
  TValue(const char* AText) : FData(std::string(AText ? AText : "")) {}
  TValue(std::string_view AText) : FData(std::string(AText)) {}
  TValue(const std::string& AText) : FData(AText) {}
  TValue(std::string&& AText) : FData(std::move(AText)) {}
  TValue(const TQ3XSecureString& ASecret) : FData(ASecret) {}

  TKind Kind() const noexcept { return static_cast<TKind>(FData.index()); }
  bool IsEmpty() const noexcept { return FData.index() == 0; }
  // Text, secret text included.
  bool IsText() const noexcept { return Kind() == TKind::Text || Kind() == TKind::Secret; }

  // The text form: "" when unset, "true"/"false", decimal integers, numbers
  // with "." whatever the locale (shortest form that reads back the same,
  // ".0" added to a whole number without exponent), text as it is. A secret
  // gives a plain copy: the caller wipes it.
  std::string ToString() const;
  std::string AsString() const { return ToString(); }
  // Text as a secure value (other kinds: their text form).
  TQ3XSecureString AsSecureString() const;
  // Numeric conversions of integer values, range-checked; 0 when unset.
  // Any other kind and a value out of range raise EInvalidCast.
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  uint64_t AsUInt64() const;
  // Any number; 0 when unset.
  double AsExtended() const;
  // A Boolean; false when unset.
  bool AsBoolean() const;

  // Same kind and value (secrets compared in place).
  friend bool operator==(const TValue& A, const TValue& B) noexcept;

 private:
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, TQ3XSecureString> FData;
  template <class T>
  friend const T* JX2ValueIf(const TValue& AValue) noexcept;
};

// The held alternative of type T, or nil.
template <class T>
const T* JX2ValueIf(const TValue& AValue) noexcept {
  return std::get_if<T>(&AValue.FData);
}

// ---------------------------------------------------------------------------
// IJX2 and the lists
// ---------------------------------------------------------------------------

struct IJX2 : virtual IQ3XCloneable {
  Q3X_INTERFACE(IJX2, IQ3XCloneable, "{8D3B0E52-6F0A-4A8C-9C3E-2E6B1C4F7A10}")
  // Copies this object's fields, deeply, into ADestIntf, an object of the
  // same class (another class raises EInvalidCast).
  virtual void CloneTo(const Ptr<IJX2>& ADestIntf) = 0;
  // A deep copy of this object.
  virtual Ptr<IJX2> CloneSelf() = 0;
};

// A list of boxed values.
struct IJX2ValueList : virtual IJX2 {
  Q3X_INTERFACE(IJX2ValueList, IJX2, "{4B1F6E3A-0C7D-4E21-9A5B-7D2C8E9F1A03}")
  virtual int32_t Count() = 0;
  // Raises EListError for an index outside the list.
  virtual TValue Items(int32_t AIndex) = 0;
  virtual int32_t Add(const TValue& AValue) = 0;
  virtual void Delete(int32_t AIndex) = 0;
  virtual void Clear() = 0;
};

// A list of objects, each held as IJX2 (ask it for its class's interface).
struct IJX2ObjList : virtual IJX2 {
  Q3X_INTERFACE(IJX2ObjList, IJX2, "{C62A9D14-5E8B-4F3A-B1D7-3A9E0F6C2B58}")
  virtual int32_t Count() = 0;
  virtual Ptr<IJX2> Items(int32_t AIndex) = 0;
  virtual int32_t Add(const Ptr<IJX2>& AObject) = 0;
  virtual void Delete(int32_t AIndex) = 0;
  virtual void Clear() = 0;
};

// Text keys to boxed values, enumerated in insertion order (a decoded body
// keeps the order of its keys).
struct IJX2StrValueDic : virtual IJX2 {
  Q3X_INTERFACE(IJX2StrValueDic, IJX2, "{E1D47B36-2A9C-4C85-8F0E-6B3D5A7C9E24}")
  virtual int32_t Count() = 0;
  // Raises EListError ("Duplicates not allowed") when the key is present.
  virtual void Add(const std::string& AKey, const TValue& AValue) = 0;
  // Replaces the value of a present key in its place, or appends the pair.
  virtual void AddOrSetValue(const std::string& AKey, const TValue& AValue) = 0;
  virtual bool TryGetValue(const std::string& AKey, TValue& AValue) = 0;
  virtual bool ContainsKey(const std::string& AKey) = 0;
  // The value of a present key; EListError ("Item not found") otherwise.
  virtual TValue Items(const std::string& AKey) = 0;
  virtual void Remove(const std::string& AKey) = 0;
  virtual void Clear() = 0;
  // The pairs by position, in enumeration order.
  virtual std::string KeyAt(int32_t AIndex) = 0;
  virtual TValue ValueAt(int32_t AIndex) = 0;
};

// ---------------------------------------------------------------------------
// Class metadata and the field visitor
// ---------------------------------------------------------------------------

class TIJX2;

struct TJX2ClassInfo {
  std::string_view Name;
  // A new bare object of the class (an answer class without response infos).
  Ptr<TIJX2> (*NewBare)();
  // The identity of the interface the class answers with its keys.
  TGUID IID;
};
// The attribute of a list-of-objects or nested-object field: its class.
using TJX2ClassRef = const TJX2ClassInfo& (*)();

enum class TJX2Shape : uint8_t { Object, ValueList, ObjList, Dictionary };

// A nested-object field, seen without its interface type.
class TJX2ObjectSlot {
 public:
  virtual TIJX2* Get() const = 0;
  // Holds AObject, asked for the field's interface (EIntfCastError when it
  // lacks it); nil unsets the field.
  virtual void Set(const Ptr<TIJX2>& AObject) = 0;

 protected:
  ~TJX2ObjectSlot() = default;
};

// Sees every field of an object in table order.
class TJX2Visitor {
 public:
  virtual void Box(std::string_view AKey, TValue& AValue) = 0;
  virtual void ValueList(std::string_view AKey, Ptr<IJX2ValueList>& AList) = 0;
  virtual void ObjList(std::string_view AKey, Ptr<IJX2ObjList>& AList, const TJX2ClassInfo& AElement) = 0;
  virtual void Dictionary(std::string_view AKey, Ptr<IJX2StrValueDic>& ADic) = 0;
  virtual void Object(std::string_view AKey, TJX2ObjectSlot& ASlot, const TJX2ClassInfo& AClass) = 0;

 protected:
  ~TJX2Visitor() = default;
};

// The base object of every data object, list and dictionary.
class TIJX2 : public TInterfacedObject, public virtual IJX2 {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IJX2)
  IInterfacePtr Clone() override;
  void CloneTo(const Ptr<IJX2>& ADestIntf) override;
  Ptr<IJX2> CloneSelf() override;

  virtual const TJX2ClassInfo& JX2Class() const = 0;
  virtual TJX2Shape JX2Shape() const { return TJX2Shape::Object; }
  // Visits the key fields in table order; lists and dictionaries have none.
  virtual void JX2Visit(TJX2Visitor&) {}
  // Makes the object bare: answer classes drop their response infos.
  virtual void JX2MakeBare() {}

 protected:
  // Copies the fields into ADest, an object of the same class, cloning
  // lists, dictionaries and nested objects.
  virtual void JX2CopyTo(TIJX2&) {}
};

namespace jx2detail {
template <class T>
Ptr<TIJX2> NewBare() {
  Ptr<TIJX2> obj = Make<T>();
  obj->JX2MakeBare();
  return obj;
}

// The slot of a nested object held through its interface I, or through its
// class I (a class derived from TIJX2).
template <class I>
class TPtrSlot final : public TJX2ObjectSlot {
 public:
  explicit TPtrSlot(Ptr<I>& AField) : FField(AField) {}
  TIJX2* Get() const override { return FField ? dynamic_cast<TIJX2*>(FField.get()) : nullptr; }
  void Set(const Ptr<TIJX2>& AObject) override {
    if constexpr (std::is_base_of_v<TIJX2, I>) {
      I* obj = dynamic_cast<I*>(AObject.get());
      if (AObject && !obj) RaiseIntfCastError();
      FField = Ptr<I>(obj);
    } else {
      FField = As<I>(AObject);
    }
  }

 private:
  Ptr<I>& FField;
};

inline void VisitField(TJX2Visitor& V, std::string_view K, TValue& F, TQ3XNoFieldAttr) { V.Box(K, F); }
// A plain flag seen as a boxed Boolean: always written; a decoded value
// that is not a Boolean leaves the flag as it was.
inline void VisitField(TJX2Visitor& V, std::string_view K, bool& F, TQ3XNoFieldAttr) {
  TValue value(F);
  V.Box(K, value);
  if (const bool* b = JX2ValueIf<bool>(value)) F = *b;
}
inline void VisitField(TJX2Visitor& V, std::string_view K, Ptr<IJX2ValueList>& F, TQ3XNoFieldAttr) {
  V.ValueList(K, F);
}
inline void VisitField(TJX2Visitor& V, std::string_view K, Ptr<IJX2StrValueDic>& F, TQ3XNoFieldAttr) {
  V.Dictionary(K, F);
}
inline void VisitField(TJX2Visitor& V, std::string_view K, Ptr<IJX2ObjList>& F, TJX2ClassRef C) {
  V.ObjList(K, F, C());
}
template <class I>
void VisitField(TJX2Visitor& V, std::string_view K, Ptr<I>& F, TJX2ClassRef C) {
  TPtrSlot<I> slot(F);
  V.Object(K, slot, C());
}

inline void CopyField(const TValue& S, TValue& D) { D = S; }
inline void CopyField(bool S, bool& D) { D = S; }
template <class I>
void CopyField(const Ptr<I>& S, Ptr<I>& D) {
  if constexpr (std::is_base_of_v<TIJX2, I>)
    D = S ? Ptr<I>(dynamic_cast<I*>(S->CloneSelf().get())) : nullptr;
  else
    D = S ? As<I>(S->CloneSelf()) : nullptr;
}
}  // namespace jx2detail

// Visits the fields of AObject's table.
template <class T, class Tuple>
void JX2VisitFields(T& AObject, TJX2Visitor& V, const Tuple& AFields) {
  Q3XForEachField(AFields, [&](const auto& f) { jx2detail::VisitField(V, f.Key, AObject.*(f.Ptr), f.Attr); });
}
// Copies the fields of ASource's table into ADest, deeply.
template <class T, class Tuple>
void JX2CopyFields(const T& ASource, T& ADest, const Tuple& AFields) {
  Q3XForEachField(AFields, [&](const auto& f) { jx2detail::CopyField(ASource.*(f.Ptr), ADest.*(f.Ptr)); });
}

// ---------------------------------------------------------------------------
// The list and dictionary classes
// ---------------------------------------------------------------------------

class TIJX2ValueList final : public TIJX2, public virtual IJX2ValueList {
 public:
  Q3X_IMPLEMENTS(TIJX2, IJX2ValueList)
  static const TJX2ClassInfo& JX2ClassInfo();
  const TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }
  TJX2Shape JX2Shape() const override { return TJX2Shape::ValueList; }
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  TValue Items(int32_t AIndex) override;
  int32_t Add(const TValue& AValue) override;
  void Delete(int32_t AIndex) override;
  void Clear() override { FItems.clear(); }

 protected:
  void JX2CopyTo(TIJX2& ADest) override;

 private:
  std::vector<TValue> FItems;
};

class TIJX2ObjList final : public TIJX2, public virtual IJX2ObjList {
 public:
  Q3X_IMPLEMENTS(TIJX2, IJX2ObjList)
  static const TJX2ClassInfo& JX2ClassInfo();
  const TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }
  TJX2Shape JX2Shape() const override { return TJX2Shape::ObjList; }
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  Ptr<IJX2> Items(int32_t AIndex) override;
  int32_t Add(const Ptr<IJX2>& AObject) override;
  void Delete(int32_t AIndex) override;
  void Clear() override { FItems.clear(); }

 protected:
  void JX2CopyTo(TIJX2& ADest) override;

 private:
  std::vector<Ptr<IJX2>> FItems;
};

class TIJX2StrValueDic final : public TIJX2, public virtual IJX2StrValueDic {
 public:
  Q3X_IMPLEMENTS(TIJX2, IJX2StrValueDic)
  static const TJX2ClassInfo& JX2ClassInfo();
  const TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }
  TJX2Shape JX2Shape() const override { return TJX2Shape::Dictionary; }
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  void Add(const std::string& AKey, const TValue& AValue) override;
  void AddOrSetValue(const std::string& AKey, const TValue& AValue) override;
  bool TryGetValue(const std::string& AKey, TValue& AValue) override;
  bool ContainsKey(const std::string& AKey) override { return Find(AKey) >= 0; }
  TValue Items(const std::string& AKey) override;
  void Remove(const std::string& AKey) override;
  void Clear() override { FItems.clear(); }
  std::string KeyAt(int32_t AIndex) override;
  TValue ValueAt(int32_t AIndex) override;

 protected:
  void JX2CopyTo(TIJX2& ADest) override;

 private:
  int32_t Find(std::string_view AKey) const;
  void CheckIndex(int32_t AIndex) const;
  std::vector<std::pair<std::string, TValue>> FItems;
};

inline Ptr<IJX2ValueList> NewJX2ValueList() { return MakeAs<IJX2ValueList, TIJX2ValueList>(); }
inline Ptr<IJX2ObjList> NewJX2ObjList() { return MakeAs<IJX2ObjList, TIJX2ObjList>(); }
inline Ptr<IJX2StrValueDic> NewJX2StrValueDic() { return MakeAs<IJX2StrValueDic, TIJX2StrValueDic>(); }

// ---------------------------------------------------------------------------
// Writing and reading
// ---------------------------------------------------------------------------

// The JSON text of an object (UTF-8, no byte-order mark, keys in table
// order): the empty text for an object with nothing to write (a nested one
// is written "{}"), an array for a list, nil gives the empty text.
std::string JX2ToJSON(const Ptr<IJX2>& AObject);
// Reads a JSON object text into AObject's fields. An empty text or one of
// blanks reads nothing; text that is not a JSON object, or a value that a
// field cannot hold, raises EJX2Error.
void JX2FromJSON(std::string_view AText, TIJX2& AObject);

// A new object of class T (an answer class with fresh response infos) read
// from AText.
template <class T>
Ptr<T> JX2Decode(std::string_view AText) {
  Ptr<T> obj = Make<T>();
  JX2FromJSON(AText, *obj);
  return obj;
}

// "Class: key,key,..." of a class, keys in table order ("Class: " alone
// for a class without keys).
std::string JX2KeyLine(const TJX2ClassInfo& AClass);

// ---------------------------------------------------------------------------
// Declaring data objects
// ---------------------------------------------------------------------------

#define Q3X_JX2_INTF_OP_BOX(k, C)                      \
  virtual void Set##k(const ::q3x::TValue& Value) = 0; \
  virtual ::q3x::TValue Get##k() = 0;
#define Q3X_JX2_INTF_OP_VLIST(k, C)                                       \
  virtual void Set##k(const ::q3x::Ptr<::q3x::IJX2ValueList>& Value) = 0; \
  virtual ::q3x::Ptr<::q3x::IJX2ValueList> Get##k() = 0;
#define Q3X_JX2_INTF_OP_OLIST(k, C)                                     \
  virtual void Set##k(const ::q3x::Ptr<::q3x::IJX2ObjList>& Value) = 0; \
  virtual ::q3x::Ptr<::q3x::IJX2ObjList> Get##k() = 0;
#define Q3X_JX2_INTF_OP_DICT(k, C)                                          \
  virtual void Set##k(const ::q3x::Ptr<::q3x::IJX2StrValueDic>& Value) = 0; \
  virtual ::q3x::Ptr<::q3x::IJX2StrValueDic> Get##k() = 0;
#define Q3X_JX2_INTF_OP_OBJ(k, C)                         \
  virtual void Set##k(const ::q3x::Ptr<I##C>& Value) = 0; \
  virtual ::q3x::Ptr<I##C> Get##k() = 0;
#define Q3X_JX2_INTF_OP(K, k, C) Q3X_JX2_INTF_OP_##K(k, C)

// The interface I<NAME> of class T<NAME>: a Set/Get pair per key of
// Q3X_JX2_KEYS_T<NAME>, in key order.
#define Q3X_JX2_INTERFACE(NAME, GUIDTEXT)         \
  struct I##NAME : virtual ::q3x::IJX2 {          \
    Q3X_INTERFACE(I##NAME, ::q3x::IJX2, GUIDTEXT) \
    Q3X_JX2_KEYS_T##NAME(Q3X_JX2_INTF_OP)         \
  };

#define Q3X_JX2_TYPE_BOX(C) ::q3x::TValue
#define Q3X_JX2_TYPE_VLIST(C) ::q3x::Ptr<::q3x::IJX2ValueList>
#define Q3X_JX2_TYPE_OLIST(C) ::q3x::Ptr<::q3x::IJX2ObjList>
#define Q3X_JX2_TYPE_DICT(C) ::q3x::Ptr<::q3x::IJX2StrValueDic>
#define Q3X_JX2_TYPE_OBJ(C) ::q3x::Ptr<I##C>
#define Q3X_JX2_CLASS_OP(K, k, C)                                           \
  void Set##k(const Q3X_JX2_TYPE_##K(C) & Value) override { F##k = Value; } \
  Q3X_JX2_TYPE_##K(C) Get##k() override { return F##k; }
#define Q3X_JX2_CLASS_FIELD(K, k, C) Q3X_JX2_TYPE_##K(C) F##k;
#define Q3X_JX2_ATTR_BOX(C)
#define Q3X_JX2_ATTR_VLIST(C)
#define Q3X_JX2_ATTR_DICT(C)
#define Q3X_JX2_ATTR_OLIST(C) , &T##C::JX2ClassInfo
#define Q3X_JX2_ATTR_OBJ(C) , &T##C::JX2ClassInfo
#define Q3X_JX2_CLASS_ENTRY(K, k, C) std::make_tuple(::q3x::Q3XField(#k, &Self::F##k Q3X_JX2_ATTR_##K(C))),

// The class T<NAME> on BASE (TIJX2, TQ3XJX2Request or TQ3XJX2Response),
// answering I<NAME>, from the key list KEYS<NAME> (a macro applying its
// argument to (kind, key, class) of every key): OP gives the Set/Get pair
// of a key, FIELD its field (in the ACCESS section), ENTRY its entry of the
// field table Fields, which visiting and copying walk. The classes of
// nested objects and list elements must be declared before it.
#define Q3X_JX2_CLASS_OF(NAME, BASE, KEYS, OP, FIELD, ENTRY, ACCESS)                                       \
  class T##NAME : public BASE, public virtual I##NAME {                                                    \
    using Self = T##NAME;                                                                                  \
                                                                                                           \
   public:                                                                                                 \
    Q3X_IMPLEMENTS(BASE, I##NAME)                                                                          \
    static const ::q3x::TJX2ClassInfo& JX2ClassInfo() {                                                    \
      static const ::q3x::TJX2ClassInfo info{"T" #NAME, &::q3x::jx2detail::NewBare<Self>, I##NAME::IID};   \
      return info;                                                                                         \
    }                                                                                                      \
    const ::q3x::TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }                       \
    void JX2Visit(::q3x::TJX2Visitor& V) override {                                                        \
      BASE::JX2Visit(V);                                                                                   \
      ::q3x::JX2VisitFields(*this, V, Fields);                                                             \
    }                                                                                                      \
    KEYS##NAME(OP)                                                                                         \
                                                                                                           \
        protected : void JX2CopyTo(::q3x::TIJX2& ADest) override {                                         \
      BASE::JX2CopyTo(ADest);                                                                              \
      ::q3x::JX2CopyFields(*this, static_cast<Self&>(ADest), Fields);                                      \
    }                                                                                                      \
                                                                                                           \
    ACCESS : KEYS##NAME(FIELD)                                                                             \
                                                                                                           \
                 public : static constexpr auto Fields = std::tuple_cat(KEYS##NAME(ENTRY) std::tuple<>{}); \
  };

// The class T<NAME> of the key list Q3X_JX2_KEYS_T<NAME>: the fields
// F<key> (private) and their Set/Get pairs.
#define Q3X_JX2_CLASS(NAME, BASE)                                                                          \
  Q3X_JX2_CLASS_OF(NAME, BASE, Q3X_JX2_KEYS_T, Q3X_JX2_CLASS_OP, Q3X_JX2_CLASS_FIELD, Q3X_JX2_CLASS_ENTRY, \
                   private)

}  // namespace q3x
