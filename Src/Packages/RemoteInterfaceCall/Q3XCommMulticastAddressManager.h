// The meeting server's manager of multicast groups (object 120 of site 0):
// a group address forwards every message to each of its members.
#pragma once

#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"

namespace q3x {

#define Q3X_IQ3XCommMulticastAddressManager_METHODS(M)                                     \
  M(CreateVirtualAddress, Q3X_PARAM(int64_t, AMulticastCommAddress))                       \
  M(RemoveVirtualAddress, Q3X_PARAM(int64_t, AMulticastCommAddress))                       \
  M(AddAddressToGroup,                                                                     \
    Q3X_PARAM(int64_t, AMulticastCommAddress) Q3X_PARAM(int64_t, ADestinationCommAddress)) \
  M(RemoveAddressFromGroup,                                                                \
    Q3X_PARAM(int64_t, AMulticastCommAddress) Q3X_PARAM(int64_t, ADestinationCommAddress)) \
  M(RemoveAllAddressesFromGroupRelatedToSite,                                              \
    Q3X_PARAM(int64_t, AMulticastCommAddress) Q3X_PARAM(int32_t, ASiteID))

Q3X_REMOTE_INTERFACE(IQ3XCommMulticastAddressManager, "{603211F6-B768-45E1-9E88-167158E142ED}",
                     Q3X_IQ3XCommMulticastAddressManager_METHODS)

}  // namespace q3x
