// Observers, notify events and plain procedures made from closures, and the
// binders that keep chosen interfaces alive for the life of a closure.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

using TProc = std::function<void()>;
template <class... A>
using TProcOf = std::function<void(A...)>;
using TProcIntf = std::function<void(const IInterfacePtr&)>;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// An observer made from a closure. It also answers as its own weak
// reference, so a weak list holds it strongly until it is removed.
class TObserverCallback final : public TInterfacedObject,
                                public IQ3XObserver,
                                public IQ3XWeakRef,
                                public IQ3XWeakInterfacedObject {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver, IQ3XWeakRef, IQ3XWeakInterfacedObject)
  explicit TObserverCallback(TProcIntf ACallBack) : FCallBack(std::move(ACallBack)) {}
  void Update(const IInterfacePtr& AObservable) override;
  using IQ3XWeakRef::GetAs;
  bool GetAs(const TGUID& AIID, void** AIntf) override;
  void AddClearNotification(const Ptr<IQ3XWeakRefClearedNotification>&) override {}
  void RemoveClearNotification(const Ptr<IQ3XWeakRefClearedNotification>&) override {}
  Ptr<IQ3XWeakRef> GetWeakRef(bool) override { return Ptr<IQ3XWeakRef>(static_cast<IQ3XWeakRef*>(this)); }

 private:
  TProcIntf FCallBack;
};

namespace closure {

// Raised by SupportsOrRaise: "%s does not implement interface %s".
class EClosure : public Exception {
 public:
  using Exception::Exception;
};

// A parameterless closure that keeps every interface of AKeepAlive alive as
// long as the closure (or a copy of it) lives.
TProc Bind(TProc AProc, std::vector<IInterfacePtr> AKeepAlive);
TProcIntf BindIntf(TProcIntf AProc, std::vector<IInterfacePtr> AKeepAlive);

// An observer calling ACallBack; a nil closure gives an observer that does
// nothing.
Ptr<q3x::IQ3XObserver> IQ3XObserver(TProcIntf ACallBack, std::vector<IInterfacePtr> AKeepAlive = {});

// Obtains I from AObject; on failure false when AOptional, else EClosure.
template <Interface I, class P>
bool SupportsOrRaise(const Ptr<P>& AObject, Ptr<I>& AIntf, bool AOptional);

// An observer made from a closure taking two interfaces: Update asks the
// observable for both and calls the closure only when both are there.
template <Interface I1, Interface I2>
Ptr<q3x::IQ3XObserver> IQ3XObserver(std::function<void(const Ptr<I1>&, const Ptr<I2>&)> ACallBack,
                                    bool AOptional) {
  return IQ3XObserver(
      [cb = std::move(ACallBack), AOptional](const IInterfacePtr& AObservable) {
        Ptr<I1> a;
        Ptr<I2> b;
        if (SupportsOrRaise<I1>(AObservable, a, AOptional) && SupportsOrRaise<I2>(AObservable, b, AOptional))
          cb(a, b);
      },
      {});
}

// An event handler calling AProc with the sender. The handler owns the
// closure, so it lives exactly as long as whoever holds the handler.
::q3x::TNotifyEvent TNotifyEvent(std::function<void(TObject*)> AProc);

// The same with a class restriction: the sender is type-tested first, and a
// sender of another class raises EInvalidCast ("Invalid class typecast").
template <class T>
::q3x::TNotifyEvent TNotifyEvent(std::function<void(T*)> AProc) {
  return [proc = std::move(AProc)](TObject* Sender) {
    T* typed = dynamic_cast<T*>(Sender);
    if (Sender && !typed) throw EInvalidCast("Invalid class typecast");
    proc(typed);
  };
}

[[noreturn]] void RaiseDoesNotImplement(const IInterfacePtr& AObject, std::string_view AInterfaceName);

template <Interface I, class P>
bool SupportsOrRaise(const Ptr<P>& AObject, Ptr<I>& AIntf, bool AOptional) {
  if (Supports<I>(AObject, AIntf)) return true;
  if (AOptional) return false;
  RaiseDoesNotImplement(IInterfacePtr(AObject), I::InterfaceName);
}

}  // namespace closure
}  // namespace q3x
