/*
 * Passes a message received on this site on to other sites: source and destinations are checked,
 * the builder makes one block for the whole address list, and that block goes out in a single
 * call. SetLocalSiteID has to run first, because Relay asserts a site number of at least 1. Both
 * take the same lock, so the number cannot change in the middle of a relay.
 */
#include "Comm/impl/Q3XClientRemoteGatewayImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XClientRemoteGateway::TQ3XClientRemoteGateway(Ptr<IQ3XNetworkClient> AConnection,
                                                 Ptr<IQ3XRemoteGatewayMsgBuilder> AMsgBuilder)
    : FNetworkClient(std::move(AConnection)), FMsgBuilder(std::move(AMsgBuilder)) {
  Q3X_ASSERT(FNetworkClient, "c");
  Q3X_ASSERT(FMsgBuilder, "b");
}

void TQ3XClientRemoteGateway::SetLocalSiteID(int32_t ALocalSiteID) {
  std::lock_guard g(FLock);
  FSiteID = ALocalSiteID;
}

void TQ3XClientRemoteGateway::Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg,
                                    TQ3XCommAddress ATargetAddress, TQ3XMsgPriority APriority,
                                    bool AReliable) {
  Relay(AReceivedMsg, TQ3XCommAddressArray{ATargetAddress}, APriority, AReliable);
}

void TQ3XClientRemoteGateway::Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg,
                                    const TQ3XCommAddressArray& ATargetAddressList, TQ3XMsgPriority APriority,
                                    bool AReliable) {
  Q3X_ASSERT(AReceivedMsg, "m");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FSiteID >= 1, "id");
  const TQ3XCommAddress source = AReceivedMsg->GetSourceAddress();
  if (source.SiteId() != FSiteID)
    throw Exception(Format("site ID recv %d <> local %d", source.SiteId(), FSiteID));
  // All destinations are checked before a block is built, so one local address in the list stops
  // the message for the remote ones too.
  for (TQ3XCommAddress a : ATargetAddressList)
    if (a.SiteId() == FSiteID) throw EQ3XGatewayLoopDetected(source, a);
  const TQ3XCommMsg block = FMsgBuilder->BuildMsg(AReceivedMsg, ATargetAddressList, APriority, AReliable);
  if (FNetworkClient) FNetworkClient->Send(block.AsBytes(), source.Value, AReliable, APriority);
}

}  // namespace q3x
