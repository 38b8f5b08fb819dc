// The communicator factory: a fresh client communicator for each attempt
// to connect to a meeting, over the network layer that config.ini's
// [Network] Layer names, or else the user's feature option
// "QsvNetworkLayer", with the in-process bus.
#pragma once

#include <string>
#include <string_view>

#include "Common/Q3XApplicationContext.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

struct IQ3XClientCommunicatorFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XClientCommunicatorFactory, IInterface, "{C3E86A14-2D7B-4F59-8A06-B9D1E5F37C28}")
  virtual Ptr<IQ3XClientCommunicator> CreateCommunicator() = 0;
};

// The layer of a name compared without regard to case: "quic", "http1",
// "websocket", "tcp"; nlAuto for any other name, the empty one included.
TQ3XNetworkLayer NetworkLayerOfName(std::string_view AName);

// The layer the context selects: the [Network] Layer of "IniConfig" when it
// is not empty, else the "QsvNetworkLayer" option of "FeaturesManager";
// nlAuto without either.
TQ3XNetworkLayer SelectNetworkLayer(const Ptr<IQ3XApplicationContext>& AAppCtx);

class TQ3XClientCommunicatorFactory : public TInterfacedObject, public IQ3XClientCommunicatorFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClientCommunicatorFactory)
  // Asserts the context ("ac").
  explicit TQ3XClientCommunicatorFactory(Ptr<IQ3XApplicationContext> AAppCtx);
  // Over the selected layer, with a framework factory of the same context
  // and "InternalAppBus" as its bus.
  Ptr<IQ3XClientCommunicator> CreateCommunicator() override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
};

// The network side of the meeting server's user manager: closes a
// participant's connection and names it. The client only declares it.
struct IQ3XCommNetWorkLayerHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommNetWorkLayerHelper, IInterface, "{7E2B94C1-58D3-4A6F-B0E7-1C9A3F6D2E85}")
  virtual void ForceDisconnection(int32_t ASessionID) = 0;
  virtual std::string GetConnectionID(int32_t ASessionID) = 0;
};

// Start-up: the network helper's declaration in the invoke registry.
inline void InitializeClientCommunicatorFactoryUnit() {
  TInterfaceTypeInfo helper = InterfaceTypeInfo<IQ3XCommNetWorkLayerHelper>("Q3XClientCommunicatorFactory");
  helper.Methods = {"ForceDisconnection(int32_t ASessionID)", "GetConnectionID(int32_t ASessionID)"};
  InvokeRegistry().RegisterInterface(helper);
}

}  // namespace q3x
