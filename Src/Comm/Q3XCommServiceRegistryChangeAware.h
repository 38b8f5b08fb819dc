// Told by the framework's service registry when a service is registered or
// unregistered at a framework address, with its kind and property bag.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

struct IQ3XCommServiceRegistryChangeAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommServiceRegistryChangeAware, IInterface, "{DD4384A8-DD59-4C7D-8C72-59D786E7BB5C}")
  virtual void ServiceRegistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                                 const Ptr<IQ3XProperties>& AProperties) = 0;
  virtual void ServiceUnregistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                                   const Ptr<IQ3XProperties>& AProperties) = 0;
};

}  // namespace q3x
