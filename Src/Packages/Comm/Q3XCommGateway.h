// The routers of framework messages: the local gateway delivers to the
// objects of the own site and hands every other destination to the remote
// gateway, which sends them on the network.
#pragma once

#include "Packages/Comm/Q3XCommMsg.h"

namespace q3x {

struct IQ3XCommGateway : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommGateway, IInterface, "{C4F1A8E3-7D25-4B96-8A0E-3F6B2D9C1E57}")
  virtual void SetLocalSiteID(int32_t ALocalSiteID) = 0;
  virtual void Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, TQ3XCommAddress ATargetAddress,
                     TQ3XMsgPriority APriority, bool AReliable) = 0;
  virtual void Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg,
                     const TQ3XCommAddressArray& ATargetAddressList, TQ3XMsgPriority APriority,
                     bool AReliable) = 0;
};

struct IQ3XNetworkInactivityCallBack : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkInactivityCallBack, IInterface, "{2E9D6B41-0A73-4C58-B1F4-8C5E7A3D9B26}")
  virtual void NetworkInactivityDetected() = 0;
};

struct IQ3XNetworkInactivitySetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkInactivitySetter, IInterface, "{8B5A3C72-E614-4F09-9D2B-6A1F4E8C0D93}")
  virtual void SetNetworkInactivityCallBack(const Ptr<IQ3XNetworkInactivityCallBack>& ACallback) = 0;
};

// The entry of received blocks: recognises framework messages, unscrambles
// and parses them and relays them through the local gateway.
struct IQ3XCommMsgReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommMsgReceiver, IInterface, "{5D0E8F27-B3A6-4E71-9C48-2F7B1A6D3E85}")
  // False for a block that is not a framework message; parse errors raise.
  virtual bool HandleMsg(const TQ3XByteArray& AMsg) = 0;
};

struct IQ3XCommSiteMsgReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommSiteMsgReceiver, IInterface, "{A9C2E5F1-4B87-4D3A-8E06-7C1D9B2F5A48}")
  // As HandleMsg for a block known to come from site ASiteId; a source on
  // another site raises EQ3XUnAuthorizedUser.
  virtual bool HandleSiteMsg(int32_t ASiteId, const TQ3XByteArray& AMsg) = 0;
};

}  // namespace q3x
