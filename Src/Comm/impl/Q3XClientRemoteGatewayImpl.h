// The client's way out to the network: checks the sites of a message,
// builds one scrambled wire block and hands it to the network client with
// the sender's address as logical channel.
#pragma once

#include <mutex>

#include "Packages/Comm/Q3XCommGateway.h"
#include "Packages/Network/Core/Client/Q3XNetworkClient.h"

namespace q3x {

class TQ3XClientRemoteGateway : public TInterfacedObject, public IQ3XCommGateway {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommGateway)
  // Both required (assertions "c" and "b").
  TQ3XClientRemoteGateway(Ptr<IQ3XNetworkClient> AConnection, Ptr<IQ3XRemoteGatewayMsgBuilder> AMsgBuilder);

  void SetLocalSiteID(int32_t ALocalSiteID) override;
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, TQ3XCommAddress ATargetAddress,
             TQ3XMsgPriority APriority, bool AReliable) override;
  // Under the lock, so blocks reach the network client in the order of
  // their numbers: the site must be known (assertion "id"); a source on
  // another site raises "site ID recv %d <> local %d"; a destination on the
  // own site raises EQ3XGatewayLoopDetected. Nothing is sent then.
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, const TQ3XCommAddressArray& ATargetAddressList,
             TQ3XMsgPriority APriority, bool AReliable) override;

 private:
  Ptr<IQ3XNetworkClient> FNetworkClient;
  int32_t FSiteID = 0;
  std::recursive_mutex FLock;
  Ptr<IQ3XRemoteGatewayMsgBuilder> FMsgBuilder;
};

}  // namespace q3x
