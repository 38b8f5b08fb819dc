#include "Client/Src/Q3XClientUnits.h"

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XUsageStats.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Client/Src/UI/Scene/SharingSelection/Q3XSharingSelectionContracts.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderQoSManagerImpl.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

void InitializeClientUnits() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XMainFormManager>("Q3XMainFormManager"));
  InitializeGatewayRemoteUnit();
  RegisterSharingContracts();
  RegisterSharingSelectionContracts();
  RegisterApplicationSharingSenderQoSManagerFactory();
  InstallSharingStatsRecorder();
}

}  // namespace q3x
