#pragma once

#include <cstdint>
#include <mutex>

#include "Packages/Network/Qos/Q3XBandwidthEstimator.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Network/Qos/Q3XNetworkDiagnosis.h"
#include "Packages/Network/Qos/Q3XNetworkInformationExchanger.h"
#include "Packages/Network/Qos/Q3XNetworkMonitor.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

// The analysis found the peer claiming a message not yet sent.
Q3X_DECLARE_ERROR(EQ3XQoSErrorException, EQ3XException)

// The QoS measurement of one meeting connection: what the client pushes and
// receives per priority, what the server says arrived, the upload verdict
// every 100 ms to the QoS-aware listeners and the client's information to
// the server. Asked for IQ3XQoSAwareList or IQ3XBandwidthManager it answers
// with the list and the bandwidth manager it was given.
class TQ3XQoSManager : public TFinalizableInterfacedObject,
                       public IQ3XNetworkMonitor,
                       public IQ3XRemoteNetworkInfoReceiver,
                       public IQ3XCadencerEvent {
 public:
  // Every argument required: checks "uhe", "une", "dhe", "dne", "nie", "nd",
  // "qal", "bwm", "c" in this order. Joins the cadencer.
  TQ3XQoSManager(Ptr<IQ3XBandwidthEstimator> AIdealUploadHighPriorityBandwidthEstimator,
                 Ptr<IQ3XBandwidthEstimator> AIdealUploadNormalPriorityBandwidthEstimator,
                 Ptr<IQ3XBandwidthEstimator> ADownloadHighPriorityBandwidthEstimator,
                 Ptr<IQ3XBandwidthEstimator> ADownloadNormalPriorityBandwidthEstimator,
                 Ptr<IQ3XNetworkInformationExchanger> ANetworkInformationExchanger,
                 Ptr<IQ3XNetworkDiagnosis> ANetworkDiagnosis, Ptr<IQ3XQoSAwareList> AQoSAwareList,
                 Ptr<IQ3XBandwidthManager> ABandwidthManager, Ptr<IQ3XMulticastCadencer> ACadencer);
  ~TQ3XQoSManager() override;

  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;

  void HandlePushMsgInQueue(const TQ3XByteArray& AMsg) override;
  void HandleReceiveMsg(const TQ3XByteArray& AMsg) override;
  void SetID(int32_t AId) override;
  int32_t GetID() override;
  void ReceiveNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& ARemoteInfo) override;
  // One QoS tick: the analysis; an error is logged at WARN and the tick
  // skipped.
  void CadencerEvent() override;
  void Finalize() override;
  // The peer's records its exchanger has handed on so far, -1 with an
  // exchanger of another kind: lets a test wait for the exchanger's
  // receiving thread.
  int64_t RemoteRecordsTaken();

 private:
  static void RecordFlowMessage(const TBytes& AMsg, TQ3XNetworkFlowInfo& AFlow,
                                const Ptr<IQ3XBandwidthEstimator>& AEstimator);
  void AnalyseNetwork();

  Ptr<IQ3XNetworkInformationExchanger> FInfoExchanger;
  Ptr<IQ3XNetworkDiagnosis> FNetworkDiagnosis;
  TQ3XUpDownNetworkFlowsInfo FLocalNetInfo;
  TQ3XUpDownNetworkFlowsInfo FRemoteNetInfo;
  TQ3XNetworkFlowInfo FLocalUpHigh;
  TQ3XNetworkFlowInfo FLocalUpNormal;
  Ptr<IQ3XMulticastCadencer> FCadencer;
  int32_t FId = 0;
  Ptr<IQ3XQoSAwareList> FQoSAwareList;
  Ptr<IQ3XBandwidthManager> FBandwidthManager;
  std::recursive_mutex FLock;
  Ptr<IQ3XBandwidthEstimator> FDownloadHighPriorityBandwidthEstimator;
  Ptr<IQ3XBandwidthEstimator> FDownloadNormalPriorityBandwidthEstimator;
  Ptr<IQ3XBandwidthEstimator> FIdealUploadHighPriorityBandwidthEstimator;
  Ptr<IQ3XBandwidthEstimator> FIdealUploadNormalPriorityBandwidthEstimator;
};

}  // namespace q3x
