// Scoped ownership of a plain (not reference-counted) object: an object
// guard owns it, and SmartPtr<T> values share one guard, so the object dies
// with the last copy unless it was dropped first.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Generic, so it has no GUID of its own and is never queried.
template <class T>
struct IObjectGuard : virtual IInterface {
  // The owned object (still owned).
  virtual T* Value() = 0;
  // Gives the object up: the guard no longer frees it.
  virtual T* Drop() = 0;
};

template <class T>
class TObjectGuard : public TInterfacedObject, public IObjectGuard<T> {
 public:
  // Takes ownership of Obj (may be null).
  explicit TObjectGuard(T* Obj) : FValue(Obj) {}
  ~TObjectGuard() override { delete FValue; }

  T* Value() override { return FValue; }
  T* Drop() override {
    T* v = FValue;
    FValue = nullptr;
    return v;
  }

 private:
  T* FValue;
};

template <class T>
class SmartPtr {
 public:
  SmartPtr() = default;
  // A new guard over Obj.
  explicit SmartPtr(T* Obj) : FGuard(Make<TObjectGuard<T>>(Obj)) {}

  // The guarded object, or null without a guard.
  operator T*() const { return FGuard ? FGuard->Value() : nullptr; }
  T* operator->() const { return *this; }
  T& operator*() const { return *static_cast<T*>(*this); }

  // The guard's Drop, or null without a guard.
  T* Drop() { return FGuard ? FGuard->Drop() : nullptr; }

 private:
  Ptr<IObjectGuard<T>> FGuard;
};

}  // namespace q3x
