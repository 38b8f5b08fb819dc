// End points, receivers and the list that maps addresses to receivers. An
// end point is an object's presence in the framework: one address, sending
// from it through the local gateway and receiving what is addressed to it,
// on the thread its delivery mode chooses.
#pragma once

#include "Packages/Comm/Q3XCommGateway.h"

namespace q3x {

struct IQ3XCommReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommReceiver, IInterface, "{F3B8D1A6-2C59-4E04-A7B3-9D6E0C2F8A17}")
  virtual void Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) = 0;
};

struct IQ3XCommReceiverList : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommReceiverList, IInterface, "{1A7E4C93-5F28-4B6D-8E1A-3C9B7D2F0E64}")
  virtual void Add(TQ3XCommAddress AReceiverAddress, const Ptr<IQ3XCommReceiver>& AReceiver) = 0;
  virtual void Remove(TQ3XCommAddress AReceiverAddress) = 0;
  // Nil when none is registered.
  virtual Ptr<IQ3XCommReceiver> Find(TQ3XCommAddress AReceiverAddress) = 0;
};

struct IQ3XCommAddressGenerator : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommAddressGenerator, IInterface, "{6C3F9A25-8E41-4D7B-B05C-2A8D1F6E9B73}")
  virtual TQ3XCommAddress GetUniqueAddress() = 0;
};

struct IQ3XCommSender : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommSender, IInterface, "{D7A2B6E4-1C83-4F59-9A2E-5B0C8D3F7E16}")
  virtual void Send(TQ3XCommAddress ATargetAddress, const TQ3XCommMsg& AMsg, bool AReliable) = 0;
  virtual void Send(const TQ3XCommAddressArray& ATargetAddressList, const TQ3XCommMsg& AMsg,
                    bool AReliable) = 0;
};

struct IQ3XCommPrioritizedMsgSender : virtual IQ3XCommSender {
  Q3X_INTERFACE(IQ3XCommPrioritizedMsgSender, IQ3XCommSender, "{0B9E5D38-A6F2-4C17-8D4B-7E3A1C9F2D50}")
  virtual void SendPrioritizedMsg(TQ3XCommAddress ATargetAddress, const TQ3XCommMsg& AMsg,
                                  TQ3XMsgPriority AMsgPriority, bool AReliable) = 0;
  virtual void SendPrioritizedMsg(const TQ3XCommAddressArray& ATargetAddressList, const TQ3XCommMsg& AMsg,
                                  TQ3XMsgPriority AMsgPriority, bool AReliable) = 0;
};

struct IQ3XCommEndPoint : virtual IQ3XCommSender {
  Q3X_INTERFACE(IQ3XCommEndPoint, IQ3XCommSender, "{4E8C1F72-B9A3-4D65-A2E7-1F5D3B8C6A09}")
  virtual TQ3XCommAddress GetCommAddress() = 0;
};

struct IQ3XInitializableCommEndPoint : virtual IQ3XCommEndPoint {
  Q3X_INTERFACE(IQ3XInitializableCommEndPoint, IQ3XCommEndPoint, "{B2D5A9C8-3E14-4F7A-9B61-8C0E2D4F7A35}")
  virtual void InitReceiver(const Ptr<IQ3XCommReceiver>& ACommReceiver) = 0;
};

struct IQ3XCommEndPointFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommEndPointFactory, IInterface, "{9F1C7E3A-D624-4B85-A0D9-6E2B5C8F1A47}")
  // An end point with a generated address, delivered on the "Default" pool,
  // sending at normal priority.
  virtual Ptr<IQ3XCommEndPoint> CreateCommEndPoint(const Ptr<IQ3XCommReceiver>& AReceiver) = 0;
  // The all-zero address means "generate one".
  virtual Ptr<IQ3XCommEndPoint> CreateCommEndPointEx(const Ptr<IQ3XCommReceiver>& AReceiver,
                                                     TQ3XCommReceiverType AReceiverType,
                                                     TQ3XCommAddress ACommAddress,
                                                     TQ3XMsgPriority AMsgPriority) = 0;
};

}  // namespace q3x
