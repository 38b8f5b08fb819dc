// The object model every component stands on: GUIDs, the root interface with
// intrusive reference counting, the interface pointer, and the root classes.
//
// Components are reached through interfaces that derive (virtually) from
// IInterface and are identified by a GUID. Objects count their references
// intrusively; the count is 1 while the constructors run, so an object can
// hand itself out from its constructor without being destroyed. `Make<T>`
// is the way to create a counted object: it adopts that first reference.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace q3x {

// ---------------------------------------------------------------------------
// TGUID
// ---------------------------------------------------------------------------

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  // Parses the braced form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile
  // time; a malformed literal is a compile error.
  static consteval TGUID Parse(std::string_view s) {
    TGUID g;
    if (!ParseInto(s, g)) throw "malformed GUID literal";
    return g;
  }
  // Run-time parse of the same form (either letter case); false when malformed.
  static constexpr bool TryParse(std::string_view s, TGUID& out) { return ParseInto(s, out); }

  // Braced upper-case text, 38 characters.
  std::string ToString() const;
  // The 16-byte wire layout: D1, D2, D3 little-endian, then D4 as is.
  void ToBytes(uint8_t out[16]) const;
  static TGUID FromBytes(const uint8_t in[16]);

  friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return false;
    return true;
  }
  friend constexpr bool operator<(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1) return a.D1 < b.D1;
    if (a.D2 != b.D2) return a.D2 < b.D2;
    if (a.D3 != b.D3) return a.D3 < b.D3;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return a.D4[i] < b.D4[i];
    return false;
  }

 private:
  static constexpr int HexVal(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  static constexpr bool Hex(std::string_view s, size_t pos, size_t n, uint64_t& v) {
    v = 0;
    for (size_t i = 0; i < n; ++i) {
      int h = HexVal(s[pos + i]);
      if (h < 0) return false;
      v = (v << 4) | static_cast<uint64_t>(h);
    }
    return true;
  }
  static constexpr bool ParseInto(std::string_view s, TGUID& g) {
    if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' ||
        s[24] != '-')
      return false;
    uint64_t v = 0;
    if (!Hex(s, 1, 8, v)) return false;
    g.D1 = static_cast<uint32_t>(v);
    if (!Hex(s, 10, 4, v)) return false;
    g.D2 = static_cast<uint16_t>(v);
    if (!Hex(s, 15, 4, v)) return false;
    g.D3 = static_cast<uint16_t>(v);
    for (int i = 0; i < 2; ++i) {
      if (!Hex(s, 20 + 2 * i, 2, v)) return false;
      g.D4[i] = static_cast<uint8_t>(v);
    }
    for (int i = 0; i < 6; ++i) {
      if (!Hex(s, 25 + 2 * i, 2, v)) return false;
      g.D4[2 + i] = static_cast<uint8_t>(v);
    }
    return true;
  }
};

struct TGUIDHash {
  size_t operator()(const TGUID& g) const noexcept {
    uint64_t a = (uint64_t(g.D1) << 32) | (uint64_t(g.D2) << 16) | g.D3;
    uint64_t b = 0;
    for (int i = 0; i < 8; ++i) b = (b << 8) | g.D4[i];
    return static_cast<size_t>(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};

// The GUID of a generic interface (one for every instance). Not a TGUID, so
// Supports<I>/As<I>/Q3X_IMPLEMENTS reject such an interface at compile time.
struct TGenericIID {
  TGUID Value;
};

// Result codes of QueryInterface.
using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------

// Declares the identity of an interface. Every interface derives from its
// parent interface with `virtual` inheritance, so an object has exactly one
// IInterface sub-object: its identity.
#define Q3X_INTERFACE(NAME, PARENT, GUIDTEXT)                               \
  static constexpr ::q3x::TGUID IID = ::q3x::TGUID::Parse(GUIDTEXT);        \
  [[maybe_unused]] static constexpr std::string_view InterfaceName = #NAME; \
  using Q3XParent = PARENT;

struct IInterface {
  static constexpr TGUID IID = TGUID::Parse("{00000000-0000-0000-C000-000000000046}");
  static constexpr std::string_view InterfaceName = "IInterface";

  // On success stores a counted reference to the requested interface in *obj.
  virtual HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept = 0;
  virtual int32_t AddRef() noexcept = 0;
  virtual int32_t Release() noexcept = 0;

 protected:
  ~IInterface() = default;
};

// An interface queried by its GUID: derives from IInterface and declares a
// TGUID as IID.
template <class I>
concept Interface = std::is_base_of_v<IInterface, I> && requires {
  requires std::is_same_v<std::remove_cv_t<decltype(I::IID)>, TGUID>;
};

// A generic interface (a template such as IQ3XDictionary<K, V>): one GUID
// for every instance, so it is used directly and never queried by GUID.
template <class I>
concept GenericInterface = std::is_base_of_v<IInterface, I> && requires {
  requires std::is_same_v<std::remove_cv_t<decltype(I::IID)>, TGenericIID>;
};

namespace detail {
template <class I>
inline constexpr bool RejectGenericInterface = false;
}  // namespace detail

#define Q3X_GENERIC_INTERFACE_QUERY_ERROR                                                               \
  "a generic interface has one GUID for all its instances: it cannot be queried (Supports, As, Query, " \
  "Q3X_IMPLEMENTS); hold it by its Ptr instead"

// ---------------------------------------------------------------------------
// Ptr<I>: counted reference to an interface (or to a counted class)
// ---------------------------------------------------------------------------

template <class I>
class Ptr {
 public:
  using element_type = I;

  constexpr Ptr() noexcept = default;
  constexpr Ptr(std::nullptr_t) noexcept {}
  // Takes a new reference, as assigning an object to an interface variable does.
  Ptr(I* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  Ptr(const Ptr& o) noexcept : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U>
  requires std::is_convertible_v<U*, I*> Ptr(const Ptr<U>& o)
  noexcept : p_(o.get()) {
    if (p_) p_->AddRef();
  }
  template <class U>
  requires std::is_convertible_v<U*, I*> Ptr(Ptr<U>&& o)
  noexcept : p_(o.Detach()) {}
  ~Ptr() {
    if (p_) p_->Release();
  }

  Ptr& operator=(const Ptr& o) noexcept {
    Ptr(o).Swap(*this);
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    Ptr(std::move(o)).Swap(*this);
    return *this;
  }
  Ptr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Takes over a reference the caller already owns (no AddRef).
  static Ptr Adopt(I* p) noexcept {
    Ptr r;
    r.p_ = p;
    return r;
  }
  // Gives up the reference without releasing it.
  I* Detach() noexcept {
    I* p = p_;
    p_ = nullptr;
    return p;
  }
  void reset() noexcept { Ptr().Swap(*this); }
  void Swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

  I* get() const noexcept { return p_; }
  I* operator->() const noexcept { return p_; }
  I& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  friend bool operator==(const Ptr& a, const Ptr& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  I* p_ = nullptr;
};

using IInterfacePtr = Ptr<IInterface>;

template <class I>
struct PtrHash {
  size_t operator()(const Ptr<I>& p) const noexcept { return std::hash<I*>()(p.get()); }
};

// ---------------------------------------------------------------------------
// Interface queries
// ---------------------------------------------------------------------------

// Asks `x` for interface I by its GUID; true with `out` set on success.
template <Interface I, class P>
bool Supports(const Ptr<P>& x, Ptr<I>& out) noexcept {
  void* pv = nullptr;
  if (x && x->QueryInterface(I::IID, &pv) == S_OK) {
    out = Ptr<I>::Adopt(static_cast<I*>(pv));
    return true;
  }
  out.reset();
  return false;
}

template <Interface I, class P>
bool Supports(const Ptr<P>& x) noexcept {
  Ptr<I> tmp;
  return Supports<I>(x, tmp);
}

template <Interface I, class P>
Ptr<I> Query(const Ptr<P>& x) noexcept {
  Ptr<I> r;
  Supports<I>(x, r);
  return r;
}

// Queries for a generic interface stop here with a readable error.
template <GenericInterface I, class P>
bool Supports(const Ptr<P>&, Ptr<I>&) noexcept {
  static_assert(detail::RejectGenericInterface<I>, Q3X_GENERIC_INTERFACE_QUERY_ERROR);
  return false;
}
template <GenericInterface I, class P>
bool Supports(const Ptr<P>&) noexcept {
  static_assert(detail::RejectGenericInterface<I>, Q3X_GENERIC_INTERFACE_QUERY_ERROR);
  return false;
}
template <GenericInterface I, class P>
Ptr<I> Query(const Ptr<P>&) noexcept {
  static_assert(detail::RejectGenericInterface<I>, Q3X_GENERIC_INTERFACE_QUERY_ERROR);
  return nullptr;
}

[[noreturn]] void RaiseIntfCastError();

// Interface cast: raises EIntfCastError ("Interface not supported") when `x`
// is set but lacks I; nil stays nil.
template <Interface I, class P>
Ptr<I> As(const Ptr<P>& x) {
  if (!x) return nullptr;
  Ptr<I> r;
  if (!Supports<I>(x, r)) RaiseIntfCastError();
  return r;
}
template <GenericInterface I, class P>
Ptr<I> As(const Ptr<P>&) {
  static_assert(detail::RejectGenericInterface<I>, Q3X_GENERIC_INTERFACE_QUERY_ERROR);
  return nullptr;
}

// The identity reference of an object: its answer to a query for IInterface.
template <class P>
IInterfacePtr Identity(const Ptr<P>& x) noexcept {
  return Query<IInterface>(x);
}

// True when both references reach the same object (by identity).
template <class A, class B>
bool SameObject(const Ptr<A>& a, const Ptr<B>& b) noexcept {
  return Identity(a) == Identity(b);
}

// ---------------------------------------------------------------------------
// Root classes
// ---------------------------------------------------------------------------

// Root of every class: gives the class name that logs print.
class TObject {
 public:
  virtual ~TObject() = default;
  // The class name without namespaces ("TQ3XWeakRef").
  virtual std::string ClassName() const;
};

// Class name of any polymorphic object without namespaces; "-" for none.
std::string ClassNameOf(const TObject* obj);

// The platform demangler's reading of a mangled name; empty, with the
// demangler's status in AStatus, when it cannot read it.
std::string DemangledName(const char* AMangled, int* AStatus = nullptr);

// The demangled name of a type with every namespace left out, inside
// template arguments too: "q3x::TFoo<q3x::TBar>" gives "TFoo<TBar>".
std::string TypeNameWithoutNamespaces(const std::type_info& ATypeInfo);

namespace detail {
template <class I>
struct InterfaceChain {
  static_assert(!GenericInterface<I>, Q3X_GENERIC_INTERFACE_QUERY_ERROR);
  static_assert(Interface<I>,
                "Q3X_IMPLEMENTS lists interfaces: types derived from IInterface with a TGUID IID");
  template <class T>
  static bool Query(T* self, const TGUID& iid, void** obj) noexcept {
    if (iid == I::IID) {
      *obj = static_cast<I*>(self);
      self->AddRef();
      return true;
    }
    if constexpr (!std::is_same_v<typename I::Q3XParent, IInterface>)
      return InterfaceChain<typename I::Q3XParent>::Query(static_cast<I*>(self), iid, obj);
    else
      return false;
  }
};
template <class... Is, class T>
bool QueryInterfaces(T* self, const TGUID& iid, void** obj) noexcept {
  return (InterfaceChain<Is>::Query(self, iid, obj) || ...);
}
}  // namespace detail

// One line per class: the interfaces the class adds (with their parents),
// then whatever its base class answers. It declares QueryInterface with the
// access in force where it stands and leaves that access as it was: put it
// under "public:" so that calls through the class itself can query it.
#define Q3X_IMPLEMENTS(BASE, ...)                                                        \
  ::q3x::HRESULT QueryInterface(const ::q3x::TGUID& iid, void** obj) noexcept override { \
    if (::q3x::detail::QueryInterfaces<__VA_ARGS__>(this, iid, obj)) return ::q3x::S_OK; \
    return BASE::QueryInterface(iid, obj);                                               \
  }

// The standard reference-counted object. The count starts at 1 while the
// constructors run; Make<T> adopts that reference.
class TInterfacedObject : public TObject, public virtual IInterface {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;
  int32_t AddRef() noexcept override { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  int32_t Release() noexcept override;

  int32_t RefCount() const noexcept { return FRefCount.load(std::memory_order_relaxed); }

 protected:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;

  // Runs once the constructors are done, with the object's full class.
  virtual void AfterConstruction() {}
  // Runs before the destructors, with the object's full class still intact.
  virtual void BeforeDestruction() noexcept {}
  // Decrements the count and returns the new value.
  int32_t DecRef() noexcept { return FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  // BeforeDestruction, then delete.
  void Destroy() noexcept;

  template <class T, class... A>
  friend Ptr<T> Make(A&&... args);

 private:
  std::atomic<int32_t> FRefCount{1};
};

// Creates a counted object and returns the first reference to it.
template <class T, class... A>
Ptr<T> Make(A&&... args) {
  static_assert(std::is_base_of_v<TInterfacedObject, T>, "Make creates counted objects only");
  T* obj = new T(std::forward<A>(args)...);
  Ptr<T> p = Ptr<T>::Adopt(obj);
  static_cast<TInterfacedObject*>(obj)->AfterConstruction();
  return p;
}

// Creates a counted object and returns it as interface I.
template <Interface I, class T, class... A>
Ptr<I> MakeAs(A&&... args) {
  return Ptr<I>(Make<T>(std::forward<A>(args)...));
}

}  // namespace q3x

template <class I>
struct std::hash<q3x::Ptr<I>> : q3x::PtrHash<I> {};
