// The local gateway (the framework's router, with its inactivity watch) and
// the message receiver (the entry of received blocks).
#pragma once

#include <memory>
#include <mutex>

#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/Comm/Q3XCommScrambling.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

inline constexpr int32_t cCheckInactivityPeriodMs = 1000;
inline constexpr uint32_t cNetworkInactivityThresholdMs = 7000;

class TQ3XCommGateway : public TFinalizableInterfacedObject,
                        public IQ3XCommGateway,
                        public IQ3XNetworkInactivitySetter,
                        public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XCommGateway, IQ3XNetworkInactivitySetter,
                 IQ3XCadencerEvent)
  // Both required (assertions "rl" and "rg").
  TQ3XCommGateway(Ptr<IQ3XCommReceiverList> ALocalReceiverList, Ptr<IQ3XCommGateway> ARemoteGateway);

  // ALocalSiteID >= 0 (assertion); passed on to the remote gateway; the
  // inactivity chronometer starts.
  void SetLocalSiteID(int32_t ALocalSiteID) override;
  // Before the site is known messages are dropped without notice. Local
  // destinations are delivered at once, in list order (an error of a
  // receiver is logged and the next destination still served); the others
  // leave in one call of the remote gateway, duplicates kept.
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, TQ3XCommAddress ATargetAddress,
             TQ3XMsgPriority APriority, bool AReliable) override;
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, const TQ3XCommAddressArray& ATargetAddressList,
             TQ3XMsgPriority APriority, bool AReliable) override;
  // Keeps the listener and checks once a second.
  void SetNetworkInactivityCallBack(const Ptr<IQ3XNetworkInactivityCallBack>& ACallback) override;
  // Tells the listener at every tick while nothing was delivered locally for
  // more than 7000 ms.
  void CadencerEvent() override;
  // Stops the checks and detaches the listener and the remote side; local
  // delivery goes on while the object lives.
  void Finalize() override;

 private:
  int32_t LocalSiteID();
  void DeliverLocally(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, TQ3XCommAddress AAddress);
  void RestartChronometer();

  Ptr<IQ3XNetworkInactivityCallBack> FInactivityCallBack;
  Ptr<IQ3XChronometer> FInactivityChronometer;
  Ptr<IQ3XCadencer> FCheckInactivityCadencer;
  Ptr<IQ3XCommGateway> FRemoteGateway;
  Ptr<IQ3XCommReceiverList> FLocalReceiverList;
  int32_t FLocalSiteID = -1;
  std::recursive_mutex FLock;
};

class TQ3XCommMsgReceiver : public TInterfacedObject,
                            public IQ3XCommMsgReceiver,
                            public IQ3XCommSiteMsgReceiver,
                            public IQ3XKeySetup {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommMsgReceiver, IQ3XCommSiteMsgReceiver, IQ3XKeySetup)
  // AGateway required (assertion "g").
  explicit TQ3XCommMsgReceiver(Ptr<IQ3XCommGateway> AGateway);
  // Unscrambles AMsg in place and relays it with the priority and
  // reliability of its kind.
  bool HandleMsg(const TQ3XByteArray& AMsg) override;
  // "sited id %d <> %s %s" (EQ3XUnAuthorizedUser) when the source is on
  // another site than ASiteId.
  bool HandleSiteMsg(int32_t ASiteId, const TQ3XByteArray& AMsg) override;
  void SetKey(const TBytes& AKey) override;

 private:
  // Nil when AMsg is no framework message.
  Ptr<IQ3XCommMsgParser> ParseCommMsg(const TQ3XByteArray& AMsg, TQ3XMsgPriority& APriority, bool& AReliable);

  Ptr<IQ3XCommGateway> FGateway;
  std::mutex FKeyLock;
  std::shared_ptr<const TBytes> FKey = std::make_shared<const TBytes>();
};

}  // namespace q3x
