/*
 * Queues each notification as four values and turns them back into a call on the delegate when the
 * async call arrives. A lock is held during the delegate call, so a Finalize on another thread
 * waits until the call has returned. Notifications still queued after that find no delegate and
 * are dropped without an error.
 */
#include "Comm/impl/Q3XCommServiceRegistryChangeAwareInMainThreadImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XAutoLock.h"
#include "Packages/Utils/Q3XLockableImpl.h"

namespace q3x {

TQ3XCommServiceRegistryChangeAwareInMainThread::TQ3XCommServiceRegistryChangeAwareInMainThread(
    const Ptr<IQ3XCommServiceRegistryChangeAware>& ADelegate)
    : FDelegate(ADelegate) {
  Q3X_ASSERT(FDelegate, "d");
  FLock = Make<TQ3XLockable>();
}

void TQ3XCommServiceRegistryChangeAwareInMainThread::Send(const char* ATag, int64_t ACommAddress,
                                                          const RawByteString& AServiceKind,
                                                          const Ptr<IQ3XProperties>& AProperties) {
  // ReceiveAsyncCall reads these values by position, so order and number must match there.
  GetAsyncCallSender()->SendAsyncCall(Ptr<IQ3XAsyncCallReceiver>(this),
                                      {ATag, ACommAddress, AServiceKind, AProperties});
}

void TQ3XCommServiceRegistryChangeAwareInMainThread::ServiceRegistered(
    int64_t ACommAddress, const RawByteString& AServiceKind, const Ptr<IQ3XProperties>& AProperties) {
  Send("SR", ACommAddress, AServiceKind, AProperties);
}

void TQ3XCommServiceRegistryChangeAwareInMainThread::ServiceUnregistered(
    int64_t ACommAddress, const RawByteString& AServiceKind, const Ptr<IQ3XProperties>& AProperties) {
  Send("SU", ACommAddress, AServiceKind, AProperties);
}

void TQ3XCommServiceRegistryChangeAwareInMainThread::ReceiveAsyncCall(const TVariantArray& Values) {
  Q3X_ASSERT(Values.size() == 4, "l");
  const std::string tag = Values[0].ToString();
  const int64_t address = Values[1].ToInt64();
  const RawByteString kind = Values[2].ToRawByteString();
  Ptr<IQ3XProperties> properties = Query<IQ3XProperties>(VarToIntf(Values[3]));
  IInterfacePtr guard = AutoLock(FLock);
  if (tag == "SR") {
    if (FDelegate) FDelegate->ServiceRegistered(address, kind, properties);
  } else if (tag == "SU") {
    if (FDelegate) FDelegate->ServiceUnregistered(address, kind, properties);
  } else {
    // Send is given only the two tags above, so another one is a programming error; the tag itself
    // becomes the assertion text.
    Q3X_ASSERT(false, tag);
  }
}

void TQ3XCommServiceRegistryChangeAwareInMainThread::Finalize() {
  TQ3XUserFinalizableRemotableObject::Finalize();
  // Declared ahead of the guard and therefore destroyed after it: if this was the last reference,
  // the delegate is released once the lock is free again.
  Ptr<IQ3XCommServiceRegistryChangeAware> dropped;
  IInterfacePtr guard = AutoLock(FLock);
  dropped = std::move(FDelegate);
  FDelegate.reset();
}

}  // namespace q3x
