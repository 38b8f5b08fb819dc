#include "Packages/Comm/impl/Q3XCommEndPointImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XThreadObjects.h"

namespace q3x {

TQ3XCommReceiverList::TQ3XCommReceiverList()
    : FReceiverList(
          Make<TQ3XThreadSafeDictionary<int64_t, Ptr<IQ3XCommReceiver>>>(cCommReceiverListCapacity)) {}

TQ3XCommReceiverList::~TQ3XCommReceiverList() { FReceiverList->Clear(); }

void TQ3XCommReceiverList::Add(TQ3XCommAddress AReceiverAddress, const Ptr<IQ3XCommReceiver>& AReceiver) {
  Q3X_ASSERT(AReceiverAddress.Value != 0, "a");
  Q3X_ASSERT(AReceiver, "r");
  bool inUse = false;
  FReceiverList->WriteLock();
  try {
    Ptr<IQ3XCommReceiver> registered;
    if (!FReceiverList->TryGetValue(AReceiverAddress.Value, registered))
      FReceiverList->AddOrSetValue(AReceiverAddress.Value, AReceiver);
    else
      inUse = registered != AReceiver;
  } catch (...) {
    FReceiverList->WriteUnLock();
    throw;
  }
  FReceiverList->WriteUnLock();
  Q3X_ASSERT(!inUse, "aiu");
}

void TQ3XCommReceiverList::Remove(TQ3XCommAddress AReceiverAddress) {
  FReceiverList->Remove(AReceiverAddress.Value);
}

Ptr<IQ3XCommReceiver> TQ3XCommReceiverList::Find(TQ3XCommAddress AReceiverAddress) {
  Ptr<IQ3XCommReceiver> receiver;
  FReceiverList->TryGetValue(AReceiverAddress.Value, receiver);
  return receiver;
}

int32_t TQ3XCommReceiverList::Count() { return FReceiverList->GetCount(); }

void TQ3XCommAddressGenerator::InitSiteId(int32_t ASiteID) {
  Q3X_ASSERT(ASiteID >= 0);
  FSiteID = ASiteID;
}

void TQ3XCommAddressGenerator::InitMinValue(int32_t AValue) {
  Q3X_ASSERT(AValue >= 1);
  std::lock_guard g(FLock);
  FNumberOfGeneratedIDs = AValue;
}

TQ3XCommAddress TQ3XCommAddressGenerator::GetUniqueAddress() {
  const int32_t site = FSiteID;
  Q3X_ASSERT(site >= 0, "s");
  int64_t number;
  {
    std::lock_guard g(FLock);
    number = FNumberOfGeneratedIDs++;
  }
  // Past 2147483647 the object number wraps to a negative one.
  const TQ3XCommAddress result = MakeCommAddress(site, static_cast<int32_t>(static_cast<uint32_t>(number)));
  Q3X_ASSERT(result.IsValid(), result.ToString());
  return result;
}

TQ3XCommEndPoint::TQ3XCommEndPoint(TQ3XCommAddress ACommAddress, Ptr<IQ3XCommReceiver> AReceiver,
                                   Ptr<IQ3XCommReceiverList> AReceiverList, Ptr<IQ3XCommGateway> AGateway,
                                   TQ3XMsgPriority AMsgPriority)
    : FCommAddress(ACommAddress),
      FReceiver(std::move(AReceiver)),
      FReceiverList(std::move(AReceiverList)),
      FGateway(std::move(AGateway)),
      FMsgPriority(AMsgPriority) {
  Q3X_ASSERT(FCommAddress.IsValid(), "a");
  Q3X_ASSERT(FGateway);
}

void TQ3XCommEndPoint::Send(TQ3XCommAddress ATargetAddress, const TQ3XCommMsg& AMsg, bool AReliable) {
  SendPrioritizedMsg(ATargetAddress, AMsg, FMsgPriority, AReliable);
}

void TQ3XCommEndPoint::Send(const TQ3XCommAddressArray& ATargetAddressList, const TQ3XCommMsg& AMsg,
                            bool AReliable) {
  SendPrioritizedMsg(ATargetAddressList, AMsg, FMsgPriority, AReliable);
}

void TQ3XCommEndPoint::SendPrioritizedMsg(TQ3XCommAddress ATargetAddress, const TQ3XCommMsg& AMsg,
                                          TQ3XMsgPriority AMsgPriority, bool AReliable) {
  FGateway->Relay(MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(FCommAddress, AMsg), ATargetAddress,
                  AMsgPriority, AReliable);
}

void TQ3XCommEndPoint::SendPrioritizedMsg(const TQ3XCommAddressArray& ATargetAddressList,
                                          const TQ3XCommMsg& AMsg, TQ3XMsgPriority AMsgPriority,
                                          bool AReliable) {
  FGateway->Relay(MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(FCommAddress, AMsg), ATargetAddressList,
                  AMsgPriority, AReliable);
}

Ptr<IQ3XCommReceiver> TQ3XCommEndPoint::Receiver() {
  std::lock_guard g(FReceiverLock);
  return FReceiver;
}

void TQ3XCommEndPoint::Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) {
  Ptr<IQ3XCommReceiver> receiver = Receiver();
  Q3X_ASSERT(receiver, "r");
  receiver->Receive(AReceivedMsg);
}

void TQ3XCommEndPoint::InitReceiver(const Ptr<IQ3XCommReceiver>& ACommReceiver) {
  Q3X_ASSERT(ACommReceiver, "r");
  std::lock_guard g(FReceiverLock);
  FReceiver = ACommReceiver;
}

void TQ3XCommEndPoint::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  if (FReceiverList) FReceiverList->Remove(FCommAddress);
}

TQ3XCommThreadedReceiver::TQ3XCommThreadedReceiver(Ptr<IQ3XThreadInterfaceQueue> AMsgQueue,
                                                   Ptr<IQ3XCommReceiver> ADelegateReceiver)
    : FSharedMsgQueue(std::move(AMsgQueue)), FDelegateReceiver(std::move(ADelegateReceiver)) {
  Q3X_ASSERT(FSharedMsgQueue, "mq");
  Q3X_ASSERT(FDelegateReceiver, "r");
}

void TQ3XCommThreadedReceiver::Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) {
  FSharedMsgQueue->Push(AReceivedMsg);
  std::lock_guard g(FStateLock);
  if (!FTaskQueuedOrRunning) {
    GetDefaultThreadPool()->QueueTask(Ptr<IQ3XThreadPoolTask>(this));
    FTaskQueuedOrRunning = true;
  }
}

void TQ3XCommThreadedReceiver::Execute() {
  {
    std::lock_guard g(FStateLock);
    FTaskQueuedOrRunning = false;
  }
  std::lock_guard drain(FReceiveLock);
  try {
    for (;;) {
      IInterfacePtr item = FSharedMsgQueue->Pop();
      if (!item) break;
      FDelegateReceiver->Receive(Query<IQ3XCommReceivedMsg>(item));
    }
  } catch (...) {
    // The rest of the queue goes to a new task, which waits for this drain
    // to release the lock.
    GetDefaultThreadPool()->QueueTask(Ptr<IQ3XThreadPoolTask>(this));
    throw;
  }
}

TQ3XCommReceiverInMainThread::TQ3XCommReceiverInMainThread(Ptr<IQ3XCommReceiver> ADelegateReceiver)
    : FDelegateReceiver(std::move(ADelegateReceiver)) {
  Q3X_ASSERT(FDelegateReceiver, "r");
}

void TQ3XCommReceiverInMainThread::Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) {
  Q3X_ASSERT(AReceivedMsg);
  GetAsyncCallSender()->SendAsyncCall(Ptr<IQ3XAsyncCallReceiver>(this), {AReceivedMsg});
}

void TQ3XCommReceiverInMainThread::ReceiveAsyncCall(const TVariantArray& Values) {
  if (Values.size() != 1) throw EAssertionFailed("l");
  Ptr<IQ3XCommReceivedMsg> msg = Query<IQ3XCommReceivedMsg>(VarToIntf(Values[0]));
  Q3X_ASSERT(msg, "i");
  FDelegateReceiver->Receive(msg);
}

TQ3XCommEndPointFactory::TQ3XCommEndPointFactory(Ptr<IQ3XCommReceiverList> AReceiverList,
                                                 Ptr<IQ3XCommGateway> AGateway,
                                                 Ptr<IQ3XCommAddressGenerator> ACommAddressGenerator)
    : FReceiverList(std::move(AReceiverList)),
      FGateway(std::move(AGateway)),
      FCommAddressGenerator(std::move(ACommAddressGenerator)) {
  Q3X_ASSERT(FReceiverList, "rl");
  Q3X_ASSERT(FGateway, "gw");
  Q3X_ASSERT(FCommAddressGenerator, "ag");
}

Ptr<IQ3XCommEndPoint> TQ3XCommEndPointFactory::CreateCommEndPoint(const Ptr<IQ3XCommReceiver>& AReceiver) {
  return CreateCommEndPointEx(AReceiver, rtInThread, TQ3XCommAddress(), mpNormal);
}

Ptr<IQ3XCommEndPoint> TQ3XCommEndPointFactory::CreateCommEndPointEx(const Ptr<IQ3XCommReceiver>& AReceiver,
                                                                    TQ3XCommReceiverType AReceiverType,
                                                                    TQ3XCommAddress ACommAddress,
                                                                    TQ3XMsgPriority AMsgPriority) {
  if (ACommAddress.Value == 0) ACommAddress = FCommAddressGenerator->GetUniqueAddress();
  Ptr<IQ3XCommGateway> gateway;
  {
    std::lock_guard g(FGatewayLock);
    gateway = FGateway;
  }
  Ptr<TQ3XCommEndPoint> endPoint =
      Make<TQ3XCommEndPoint>(ACommAddress, AReceiver, FReceiverList, gateway, AMsgPriority);
  Ptr<IQ3XCommReceiver> listed;
  switch (AReceiverType) {
    case rtInThread:
      listed = MakeAs<IQ3XCommReceiver, TQ3XCommThreadedReceiver>(
          MakeAs<IQ3XThreadInterfaceQueue, TQ3XThreadInterfaceQueue>(), Ptr<IQ3XCommReceiver>(endPoint));
      break;
    case rtInMainThread:
      listed = MakeAs<IQ3XCommReceiver, TQ3XCommReceiverInMainThread>(Ptr<IQ3XCommReceiver>(endPoint));
      break;
    case rtDirect:
      listed = Ptr<IQ3XCommReceiver>(endPoint);
      break;
    default:
      Q3X_ASSERT(false, "rt");
  }
  FReceiverList->Add(ACommAddress, listed);
  return Ptr<IQ3XCommEndPoint>(endPoint);
}

void TQ3XCommEndPointFactory::SetGateway(const Ptr<IQ3XCommGateway>& AGateway) {
  std::lock_guard g(FGatewayLock);
  FGateway = AGateway;
}

}  // namespace q3x
