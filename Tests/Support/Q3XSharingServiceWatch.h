// What a participant's service registry announced of shares: the address
// and properties of the last "Application Sharing Sender Service"
// registered. Read from the test's thread, written from the framework's.
#pragma once

#include <mutex>

#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Comm/Q3XCommServiceRegistryChangeAware.h"
#include "Packages/Comm/Q3XRemotableObject.h"

namespace q3x::test {

class TSharingServiceWatch final : public TQ3XRemotableObject,
                                   public IQ3XCommServiceRegistryChangeAware,
                                   public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommServiceRegistryChangeAware, IQ3XServerCallsOnly)
  void ServiceRegistered(int64_t AAddress, const RawByteString& AKind,
                         const Ptr<IQ3XProperties>& AProps) override {
    if (AKind != RawByteString(cSharingSenderServiceKind)) return;
    std::lock_guard g(FLock);
    FAddress = AAddress;
    FProperties = AProps;
  }
  void ServiceUnregistered(int64_t, const RawByteString&, const Ptr<IQ3XProperties>&) override {}
  int64_t Address() {
    std::lock_guard g(FLock);
    return FAddress;
  }
  Ptr<IQ3XProperties> Properties() {
    std::lock_guard g(FLock);
    return FProperties;
  }

 private:
  std::mutex FLock;
  int64_t FAddress = 0;
  Ptr<IQ3XProperties> FProperties;
};

}  // namespace q3x::test
