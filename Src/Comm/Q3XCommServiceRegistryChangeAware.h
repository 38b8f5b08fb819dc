// Told by the framework's service registry when a service is registered or
// unregistered at a framework address, with its kind and property bag. The
// meeting server calls it on the client's listeners.
#pragma once

#include <cstdint>

#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

#define Q3X_IQ3XCommServiceRegistryChangeAware_METHODS(M)                                        \
  M(ServiceRegistered, Q3X_PARAM(int64_t, ACommAddress) Q3X_PARAM(RawByteString, AServiceKind)   \
                           Q3X_PARAM(Ptr<IQ3XProperties>, AProperties))                          \
  M(ServiceUnregistered, Q3X_PARAM(int64_t, ACommAddress) Q3X_PARAM(RawByteString, AServiceKind) \
                             Q3X_PARAM(Ptr<IQ3XProperties>, AProperties))

Q3X_REMOTE_INTERFACE(IQ3XCommServiceRegistryChangeAware, "{DD4384A8-DD59-4C7D-8C72-59D786E7BB5C}",
                     Q3X_IQ3XCommServiceRegistryChangeAware_METHODS)

}  // namespace q3x
