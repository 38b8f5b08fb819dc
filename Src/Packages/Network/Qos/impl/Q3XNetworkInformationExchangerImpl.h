#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/Network/Qos/Q3XNetworkInformationExchanger.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XCommNetworkInformationExchanger : public TFinalizableInterfacedObject,
                                            public IQ3XNetworkInformationExchanger,
                                            public IQ3XCommReceiver,
                                            public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XNetworkInformationExchanger, IQ3XCommReceiver,
                 IQ3XCadencerEvent)
  // Factory ("f"), cadencer ("c"), chronometers ("t1", "t2") required, the
  // interval at least 1 ms ("ri"). AChronometer1 times the peer's
  // information, AChronometer2 the last lateness. Joins the cadencer.
  TQ3XCommNetworkInformationExchanger(Ptr<IQ3XCommEndPointFactory> ACommEndPointFactory,
                                      Ptr<IQ3XMulticastCadencer> ACadencer,
                                      Ptr<IQ3XChronometer> AChronometer1, Ptr<IQ3XChronometer> AChronometer2,
                                      int32_t AQoSInfoReceiveInterval, bool AServerSide);

  void InitRemoteNetworkInfoReceiver(const Ptr<IQ3XRemoteNetworkInfoReceiver>& ARemoteNetworkInfoReceiver);
  void SendNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& AInfo) override;
  void SetOwnerID(int32_t AID) override;
  // Only the peer exchanger of the owner's session is heard: the object
  // S + 1000 on the peer's site (0 seen from the client, S from the
  // server); anything else fails a check and is dropped. A record goes to
  // the receiver (degraded while the peer is late); the probe is ignored;
  // any other content raises EQ3XException "Unexpected msg from=%s len=%d
  // %s".
  void Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) override;
  // While the peer's information is late, hands the last one on, degraded.
  void CadencerEvent() override;
  // Leaves the cadencer and closes the end point; only the first call acts.
  void Finalize() override;

  // The peer's records handed on to the receiver so far (not the late
  // copies).
  int64_t RecordsHandedOn() const { return FRecordsHandedOn.load(); }

  // The own and the peer's address for a session.
  static TQ3XCommAddress OwnAddress(int32_t AOwner, bool AServerSide);
  static TQ3XCommAddress PeerAddress(int32_t AOwner, bool AServerSide);

 private:
  bool CheckLateQoSInfo();
  bool IsInLateBadPeriod();
  void DegradeRemoteUpload(TQ3XNetworkFlowAnalysis& AUpload);
  Ptr<IQ3XRemoteNetworkInfoReceiver> Receiver();

  std::atomic<int32_t> FIDOwner{0};
  std::atomic<int64_t> FRecordsHandedOn{0};
  Ptr<IQ3XRemoteNetworkInfoReceiver> FRemoteNetworkInfoReceiver;
  Ptr<IQ3XCommEndPoint> FCommEndPoint;
  Ptr<IQ3XCommEndPointFactory> FCommEndPointFactory;
  Ptr<IQ3XMulticastCadencer> FCadencer;
  const int32_t FQoSInfoReceiveInterval;
  Ptr<IQ3XChronometer> FQoSInfoReceiveChrono;
  Ptr<IQ3XChronometer> FQoSInfoLateNetworkBadChrono;
  TQ3XUpDownNetworkFlowsInfo FLastLocalNetworkInfo;
  TQ3XUpDownNetworkFlowsInfo FLastRemoteNetworkInfo;
  const bool FServerSide;
  std::atomic<bool> FFinalized{false};
  std::recursive_mutex FLock;
};

}  // namespace q3x
