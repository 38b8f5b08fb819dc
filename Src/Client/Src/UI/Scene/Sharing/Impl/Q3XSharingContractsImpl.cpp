/*
 * Makes the sharing interfaces known to the invoke registry under one unit name. The three service
 * interfaces, which are called between sites, go through RegisterRemoteInterface, while the other
 * six have only their type information registered.
 */
#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

void RegisterSharingContracts() {
  constexpr std::string_view unit = "Q3XSharingContracts";
  // A new interface that is to be called from another site belongs in this group.
  RegisterRemoteInterface<IQ3XApplicationSharingReceiverService>(unit);
  RegisterRemoteInterface<IQ3XApplicationSharingSenderService>(unit);
  RegisterRemoteInterface<IQ3XLocalApplicationSharingSenderService>(unit);
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XSharingInfos>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XApplicationSharingSender>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XApplicationSharingSenderSceneController>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XApplicationSharingSenderSceneView>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XSharedAppIndicator>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XSharedAppIndicatorFactory>(unit));
}

}  // namespace q3x
