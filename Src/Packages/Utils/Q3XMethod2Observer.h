// Observers made from an object's method, with a process-wide cache so that
// asking twice for the same method gives the same observer (callers
// unregister with the observer they get for the same method again).
#pragma once

#include <array>
#include <cstring>
#include <functional>

#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// A method of an object: the object's address and the member function's
// bytes, compared and hashed as a plain record.
struct TMethod {
  const void* Data = nullptr;
  std::array<unsigned char, 16> Code{};
  friend bool operator==(const TMethod&, const TMethod&) = default;

  template <class T, class M>
  static TMethod Of(T* AObject, M AMethod) {
    static_assert(sizeof(M) <= 16, "member function pointer larger than expected");
    TMethod m;
    m.Data = static_cast<const void*>(AObject);
    std::memcpy(m.Code.data(), &AMethod, sizeof(M));
    return m;
  }
};

struct TMethodHash {
  size_t operator()(const TMethod& m) const noexcept {
    size_t h = std::hash<const void*>()(m.Data);
    for (unsigned char c : m.Code) h = h * 131 + c;
    return h;
  }
};

// Base of adapters that turn a method into a one-method interface. FRef
// keeps the method's object alive as long as the adapter, unless the adapter
// was made for a "class method" (the weak variant) or the object is not
// reference-counted.
class TQ3XMethod2Intf : public TQ3XWeakInterfacedObject {
 protected:
  explicit TQ3XMethod2Intf(IInterfacePtr ARef) : FRef(std::move(ARef)) {}
  IInterfacePtr FRef;
};

using TQ3XObserverUpdateMethod = std::function<void(const IInterfacePtr&)>;

class TQ3XMethod2Observer final : public TQ3XMethod2Intf, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XMethod2Intf, IQ3XObserver)
  TQ3XMethod2Observer(TQ3XObserverUpdateMethod AMethod, IInterfacePtr ARef)
      : TQ3XMethod2Intf(std::move(ARef)), FMethod(std::move(AMethod)) {}
  void Update(const IInterfacePtr& AObservable) override { FMethod(AObservable); }

 private:
  TQ3XObserverUpdateMethod FMethod;
};

namespace detail {
// The cached observer for a method and kind (strong or weak); AMake builds
// a new one when there is none alive.
Ptr<IQ3XObserver> CachedMethodObserver(const TMethod& AKey, bool AWeak,
                                       const std::function<Ptr<IQ3XObserver>()>& AMake);

template <class T>
IInterfacePtr CountedRefOf(T* AObject) {
  if constexpr (std::is_base_of_v<IInterface, T>)
    return IInterfacePtr(static_cast<IInterface*>(AObject));
  else
    return nullptr;
}
}  // namespace detail

// The cached observer calling AObject->AMethod; it keeps AObject alive.
template <class T>
Ptr<IQ3XObserver> Method2Observer(T* AObject, void (T::*AMethod)(const IInterfacePtr&)) {
  return detail::CachedMethodObserver(TMethod::Of(AObject, AMethod), false, [=] {
    return Ptr<IQ3XObserver>(Make<TQ3XMethod2Observer>(
        [=](const IInterfacePtr& o) { (AObject->*AMethod)(o); }, detail::CountedRefOf(AObject)));
  });
}

// The same, without keeping AObject alive: its user unregisters the observer
// before AObject goes.
template <class T>
Ptr<IQ3XObserver> Method2WeakObserver(T* AObject, void (T::*AMethod)(const IInterfacePtr&)) {
  return detail::CachedMethodObserver(TMethod::Of(AObject, AMethod), true, [=] {
    return Ptr<IQ3XObserver>(
        Make<TQ3XMethod2Observer>([=](const IInterfacePtr& o) { (AObject->*AMethod)(o); }, nullptr));
  });
}

}  // namespace q3x
