// The sender QoS mitigation: a network client around another one that
// passes high-priority messages straight through and holds normal-priority
// ones in a FIFO, which its thread "QoS Mitiger" drains, every queued
// message in order on each pass, while the measured rate of what it drained
// stays below the budget: 30 % of the upload capacity of the last QoS result
// (0 until the first one, so normal traffic waits for the QoS measurement).
// The thread sleeps 1 ms between passes, only once nothing may leave.
#pragma once

#include <memory>

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

struct IQ3XMsgToSend : virtual IInterface {
  Q3X_INTERFACE(IQ3XMsgToSend, IInterface, "{2F7C4E19-8B3A-4D62-A5E0-9C1B7D3F6A58}")
  virtual TQ3XByteArray GetData() = 0;
  virtual int64_t GetLogicalChannel() = 0;
  virtual bool GetIsReliavle() = 0;
  virtual TQ3XMsgPriority GetPriority() = 0;
};

// One queued message; the caller's array is shared, not copied.
class TQ3XMSgToSend : public TInterfacedObject, public IQ3XMsgToSend {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMsgToSend)
  TQ3XMSgToSend(TQ3XByteArray AData, int64_t ALogicalChannel, bool AReliable, TQ3XMsgPriority APriority)
      : FData(std::move(AData)),
        FLogicalChannel(ALogicalChannel),
        FReliable(AReliable),
        FPriority(APriority) {}
  TQ3XByteArray GetData() override { return FData; }
  int64_t GetLogicalChannel() override { return FLogicalChannel; }
  bool GetIsReliavle() override { return FReliable; }
  TQ3XMsgPriority GetPriority() override { return FPriority; }

 private:
  TQ3XByteArray FData;
  int64_t FLogicalChannel;
  bool FReliable;
  TQ3XMsgPriority FPriority;
};

// The budget for an upload capacity: 0.3 x AMax in double, rounded to the
// nearest integer, halves to the even one.
int32_t MitigedBandwidth(uint32_t AMax);

struct IQ3XThreadInterfaceQueue;
struct IQ3XBandwidthEstimator;

// One pass of the "QoS Mitiger" thread: queued messages leave for AClient,
// oldest first, each told to the estimator, while its figure stays below
// ABudget and until the queue is empty; answers how many left.
size_t DrainMitigedQueue(IQ3XThreadInterfaceQueue& AQueue, IQ3XBandwidthEstimator& AEstimator,
                         int32_t ABudget, IQ3XNetworkClient& AClient);

class TQ3XSenderQosMitiger : public TFinalizableInterfacedObject,
                             public IQ3XQoSAware,
                             public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XQoSAware, IQ3XNetworkClient)
  // ANetworkClient is required (assertion "naqnc"). Starts the thread.
  explicit TQ3XSenderQosMitiger(Ptr<IQ3XNetworkClient> ANetworkClient);
  // Stops and waits for the thread; queued messages are dropped.
  ~TQ3XSenderQosMitiger() override;

  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) override;
  // Registers with the monitor as IQ3XQoSAwareList (an interface-cast error
  // when it is none) and forwards it.
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) override;
  // Send: mpHigh: the wrapped client's Send at once; mpNormal: queued.
  Q3X_NETWORK_CLIENT_TRANSPORT;
  void Send(const TQ3XByteArray& AData) override;
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override;
  std::string GetNetworkLayerName() override;

  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                        int32_t ACurrentUpload, int32_t ACurrentDownload) override;
  // Asks the thread to end, leaves the monitor, finalizes the wrapped client
  // and forwards nothing more.
  void Finalize() override;

  struct TState;

 private:
  std::shared_ptr<TState> FState;
  Ptr<IQ3XNetworkClient> FNetworkClient;
  Ptr<IQ3XNetworkMonitor> FNetworkMonitor;
  TQ3XJoinableThread FThread;
};

}  // namespace q3x
