// Moves service-registry notifications into the main thread: it sends
// ("SR" or "SU", address, kind, properties) through the async-call sender
// and calls its delegate there. Finalizing it cuts it from the delegate.
#pragma once

#include "Comm/Q3XCommServiceRegistryChangeAware.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

class TQ3XCommServiceRegistryChangeAwareInMainThread final : public TQ3XUserFinalizableRemotableObject,
                                                             public IQ3XAsyncCallReceiver,
                                                             public IQ3XCommServiceRegistryChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XAsyncCallReceiver,
                 IQ3XCommServiceRegistryChangeAware)
  explicit TQ3XCommServiceRegistryChangeAwareInMainThread(
      const Ptr<IQ3XCommServiceRegistryChangeAware>& ADelegate);
  void ServiceRegistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                         const Ptr<IQ3XProperties>& AProperties) override;
  void ServiceUnregistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                           const Ptr<IQ3XProperties>& AProperties) override;
  void ReceiveAsyncCall(const TVariantArray& Values) override;
  void Finalize() override;

 private:
  void Send(const char* ATag, int64_t ACommAddress, const RawByteString& AServiceKind,
            const Ptr<IQ3XProperties>& AProperties);

  Ptr<IQ3XLockable> FLock;
  Ptr<IQ3XCommServiceRegistryChangeAware> FDelegate;
};

}  // namespace q3x
