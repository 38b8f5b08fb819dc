// Weak references: a weak reference holds one counted reference to its
// target and is cleared, with its listeners told, when every other reference
// to the target is gone. Weak references exist only for descendants of
// TQ3XWeakInterfacedObject (and for objects that answer as their own weak
// reference, such as closure observers).
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XWeakRefClearedNotification;

struct IQ3XWeakRef : virtual IInterface {
  Q3X_INTERFACE(IQ3XWeakRef, IInterface, "{1EEF029E-EBF4-4735-B80E-E9D6E8F7F374}")
  // A counted reference to the target as AIID; false (and nil) once cleared.
  virtual bool GetAs(const TGUID& AIID, void** AIntf) = 0;
  virtual void AddClearNotification(const Ptr<IQ3XWeakRefClearedNotification>& AReceiver) = 0;
  virtual void RemoveClearNotification(const Ptr<IQ3XWeakRefClearedNotification>& AReceiver) = 0;

  template <Interface I>
  bool GetAs(Ptr<I>& AIntf) {
    void* pv = nullptr;
    bool ok = GetAs(I::IID, &pv);
    AIntf = ok ? Ptr<I>::Adopt(static_cast<I*>(pv)) : nullptr;
    return ok;
  }
  template <Interface I>
  Ptr<I> GetAs() {
    Ptr<I> r;
    GetAs(r);
    return r;
  }
};

struct IQ3XWeakRefClearedNotification : virtual IInterface {
  Q3X_INTERFACE(IQ3XWeakRefClearedNotification, IInterface, "{137DB53D-10FF-4281-B801-C581A555F5BF}")
  virtual void WeakRefCleared(const Ptr<IQ3XWeakRef>& AWeakRef) = 0;
};

struct IQ3XWeakRefList : virtual IInterface {
  Q3X_INTERFACE(IQ3XWeakRefList, IInterface, "{2C7D492C-DB45-422E-832B-924BBFB785F6}")
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual bool GetAs(int32_t AIndex, const TGUID& AIID, void** AIntf) = 0;
  virtual int32_t Count() = 0;
  virtual int32_t IndexOf(const IInterfacePtr& Item) = 0;
  virtual void Add(const IInterfacePtr& AValue) = 0;
  virtual void Remove(const IInterfacePtr& AValue) = 0;
  virtual void Clear() = 0;

  template <Interface I>
  Ptr<I> GetAs(int32_t AIndex) {
    void* pv = nullptr;
    return GetAs(AIndex, I::IID, &pv) ? Ptr<I>::Adopt(static_cast<I*>(pv)) : nullptr;
  }
};

struct IQ3XWeakRefFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XWeakRefFactory, IInterface, "{31FBD288-35B9-4F71-B0BA-E7BA6BB1055E}")
  virtual Ptr<IQ3XWeakRef> WeakRef(const IInterfacePtr& AIntf) = 0;
};

struct IQ3XWeakInterfacedObject : virtual IInterface {
  Q3X_INTERFACE(IQ3XWeakInterfacedObject, IInterface, "{E7C63D6F-5AAF-4EEE-B5D2-E5EF0D1C79D2}")
  virtual Ptr<IQ3XWeakRef> GetWeakRef(bool ACanCreate) = 0;
};

struct IQ3XWeakRefInternal : virtual IInterface {
  Q3X_INTERFACE(IQ3XWeakRefInternal, IInterface, "{3F244C70-EEA8-4C26-9028-5F5F128E8360}")
  virtual void Clear() = 0;
};

class TQ3XWeakRef;

// A counted object that can have a weak reference. When its count falls to
// one while it has a weak reference, that last reference is the weak
// reference's own: the weak reference is cleared and the object destroyed.
//
// The weak references live in a process-wide registry keyed by the object's
// address, not in the object: a thread whose release left the count at one
// may no longer touch the object (another holder may destroy it at once),
// but it can always ask the registry.
class TQ3XWeakInterfacedObject : public TInterfacedObject, public IQ3XWeakInterfacedObject {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWeakInterfacedObject)
  int32_t Release() noexcept override;
  Ptr<IQ3XWeakRef> GetWeakRef(bool ACanCreate) override;

 protected:
  TQ3XWeakInterfacedObject() = default;

 private:
  static void RetireWeakRef(const TQ3XWeakInterfacedObject* AObject) noexcept;
};

// WeakRef of any weak-capable interface through the installed factory
// (assertion "f" when none is installed).
Ptr<IQ3XWeakRef> WeakRef(const IInterfacePtr& AIntf);
template <class P>
Ptr<IQ3XWeakRef> WeakRef(const Ptr<P>& AIntf) {
  return WeakRef(Identity(AIntf));
}
// True only when AWeakRef is set and its GetAs succeeds.
template <Interface I>
bool WeakRefGetAs(const Ptr<IQ3XWeakRef>& AWeakRef, Ptr<I>& AIntf) {
  if (!AWeakRef) {
    AIntf.reset();
    return false;
  }
  return AWeakRef->GetAs(AIntf);
}
void SetWeakRefFactory(const Ptr<IQ3XWeakRefFactory>& AFactory);

}  // namespace q3x
