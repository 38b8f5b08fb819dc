/*
 * Installs the generic object factory first, then registers the property-set factory and the
 * multicast manager's interface.
 */
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterfaceCallUnit.h"

#include "Packages/RemoteInterfaceCall/Q3XCommMulticastAddressManager.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XUnserializedObjectFactoryImpl.h"

namespace q3x {

void InitializeRemoteInterfaceCallUnit() {
  SetGenericUnSerializedObjectFactory(
      MakeAs<IQ3XPluggableGenericUnserializedObjectFactory, TQ3XGenericUnSerializedObjectFactory>());
  // The key is the interface's name as text, not its GUID.
  RegisterUnserializedObjectFactory(RawByteString("IQ3XProperties"),
                                    MakeAs<IQ3XUnserializedObjectFactory, TQ3XPropertiesFactory>());
  // Slot indexes follow the method list from 3, so CreateVirtualAddress is 3 and
  // RemoveAllAddressesFromGroupRelatedToSite is 7.
  RegisterRemoteInterface<IQ3XCommMulticastAddressManager>("Q3XCommMulticastAddressManager");
}

}  // namespace q3x
