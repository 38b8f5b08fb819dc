// The receiver list, the address generator, the end point with its three
// delivery modes, and the end point factory.
#pragma once

#include <atomic>
#include <mutex>

#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XThreadObjectsIntf.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

inline constexpr int32_t cCommReceiverListCapacity = 500;

class TQ3XCommReceiverList : public TInterfacedObject, public IQ3XCommReceiverList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommReceiverList)
  TQ3XCommReceiverList();
  ~TQ3XCommReceiverList() override;
  // Not the all-zero address ("a"), not nil ("r"); another receiver under
  // the address is assertion "aiu" (the first registration stays); the same
  // receiver again changes nothing.
  void Add(TQ3XCommAddress AReceiverAddress, const Ptr<IQ3XCommReceiver>& AReceiver) override;
  void Remove(TQ3XCommAddress AReceiverAddress) override;
  Ptr<IQ3XCommReceiver> Find(TQ3XCommAddress AReceiverAddress) override;
  int32_t Count();

 private:
  Ptr<TQ3XThreadSafeDictionary<int64_t, Ptr<IQ3XCommReceiver>>> FReceiverList;
};

class TQ3XCommAddressGenerator : public TInterfacedObject, public IQ3XCommAddressGenerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommAddressGenerator)
  // Site FSiteID (>= 0, assertion "s"), object numbers from 1310897609 up;
  // a number past 2147483647 is an assertion failure with the address.
  TQ3XCommAddress GetUniqueAddress() override;
  // ASiteID >= 0 (assertion).
  void InitSiteId(int32_t ASiteID);
  // AValue >= 1 (assertion): the object number of the next address.
  void InitMinValue(int32_t AValue);

 private:
  std::atomic<int32_t> FSiteID{-1};
  std::mutex FLock;
  int64_t FNumberOfGeneratedIDs = cFirstGeneratedObjectId;
};

class TQ3XCommEndPoint : public TFinalizableInterfacedObject,
                         public IQ3XInitializableCommEndPoint,
                         public IQ3XCommPrioritizedMsgSender,
                         public IQ3XCommReceiver {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XInitializableCommEndPoint, IQ3XCommPrioritizedMsgSender,
                 IQ3XCommReceiver)
  // A valid address ("a") and a gateway (assertion); AReceiver may come
  // later through InitReceiver.
  TQ3XCommEndPoint(TQ3XCommAddress ACommAddress, Ptr<IQ3XCommReceiver> AReceiver,
                   Ptr<IQ3XCommReceiverList> AReceiverList, Ptr<IQ3XCommGateway> AGateway,
                   TQ3XMsgPriority AMsgPriority);

  TQ3XCommAddress GetCommAddress() override { return FCommAddress; }
  void Send(TQ3XCommAddress ATargetAddress, const TQ3XCommMsg& AMsg, bool AReliable) override;
  void Send(const TQ3XCommAddressArray& ATargetAddressList, const TQ3XCommMsg& AMsg, bool AReliable) override;
  // The gateway's errors reach the caller.
  void SendPrioritizedMsg(TQ3XCommAddress ATargetAddress, const TQ3XCommMsg& AMsg,
                          TQ3XMsgPriority AMsgPriority, bool AReliable) override;
  void SendPrioritizedMsg(const TQ3XCommAddressArray& ATargetAddressList, const TQ3XCommMsg& AMsg,
                          TQ3XMsgPriority AMsgPriority, bool AReliable) override;
  // Passes the message to the owner's receiver (assertion "r" without one).
  void Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) override;
  void InitReceiver(const Ptr<IQ3XCommReceiver>& ACommReceiver) override;
  // Leaves the receiver list: the address receives nothing from then on.
  void Finalize() override;

 private:
  Ptr<IQ3XCommReceiver> Receiver();

  const TQ3XCommAddress FCommAddress;
  std::mutex FReceiverLock;
  Ptr<IQ3XCommReceiver> FReceiver;
  Ptr<IQ3XCommReceiverList> FReceiverList;
  Ptr<IQ3XCommGateway> FGateway;
  const TQ3XMsgPriority FMsgPriority;
};

// Hands one end point's messages, one at a time and in arrival order, to
// the end point on threads of the "Default" pool.
class TQ3XCommThreadedReceiver : public TInterfacedObject,
                                 public IQ3XCommReceiver,
                                 public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommReceiver, IQ3XThreadPoolTask)
  // Both required (assertions "mq" and "r").
  TQ3XCommThreadedReceiver(Ptr<IQ3XThreadInterfaceQueue> AMsgQueue, Ptr<IQ3XCommReceiver> ADelegateReceiver);
  void Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) override;
  // Drains the queue. When the delegate raises, the task is queued again so
  // the rest is still delivered, and the error goes to the pool.
  void Execute() override;

 private:
  Ptr<IQ3XThreadInterfaceQueue> FSharedMsgQueue;
  Ptr<IQ3XCommReceiver> FDelegateReceiver;
  bool FTaskQueuedOrRunning = false;
  std::mutex FStateLock;
  std::mutex FReceiveLock;
};

// Hands the messages to the end point on the main thread, in order.
class TQ3XCommReceiverInMainThread : public TInterfacedObject,
                                     public IQ3XCommReceiver,
                                     public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommReceiver, IQ3XAsyncCallReceiver)
  // ADelegateReceiver required (assertion "r").
  explicit TQ3XCommReceiverInMainThread(Ptr<IQ3XCommReceiver> ADelegateReceiver);
  void Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) override;
  void ReceiveAsyncCall(const TVariantArray& Values) override;

 private:
  Ptr<IQ3XCommReceiver> FDelegateReceiver;
};

class TQ3XCommEndPointFactory : public TInterfacedObject, public IQ3XCommEndPointFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommEndPointFactory)
  // All three required (assertions "rl", "gw", "ag").
  TQ3XCommEndPointFactory(Ptr<IQ3XCommReceiverList> AReceiverList, Ptr<IQ3XCommGateway> AGateway,
                          Ptr<IQ3XCommAddressGenerator> ACommAddressGenerator);
  Ptr<IQ3XCommEndPoint> CreateCommEndPoint(const Ptr<IQ3XCommReceiver>& AReceiver) override;
  Ptr<IQ3XCommEndPoint> CreateCommEndPointEx(const Ptr<IQ3XCommReceiver>& AReceiver,
                                             TQ3XCommReceiverType AReceiverType, TQ3XCommAddress ACommAddress,
                                             TQ3XMsgPriority AMsgPriority) override;
  // The gateway of end points created from now on.
  void SetGateway(const Ptr<IQ3XCommGateway>& AGateway);

 private:
  Ptr<IQ3XCommReceiverList> FReceiverList;
  std::mutex FGatewayLock;
  Ptr<IQ3XCommGateway> FGateway;
  Ptr<IQ3XCommAddressGenerator> FCommAddressGenerator;
};

}  // namespace q3x
