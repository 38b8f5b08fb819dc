// Start-up of remote interface calls: the registry of unserialized-object
// factories with the property-set factory, and the interfaces of this
// package in the invoke registry.
#pragma once

namespace q3x {

void InitializeRemoteInterfaceCallUnit();

}  // namespace q3x
