#include "Packages/Comm/impl/Q3XCommGatewayImpl.h"

#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"

namespace q3x {

TQ3XCommGateway::TQ3XCommGateway(Ptr<IQ3XCommReceiverList> ALocalReceiverList,
                                 Ptr<IQ3XCommGateway> ARemoteGateway)
    : FRemoteGateway(std::move(ARemoteGateway)), FLocalReceiverList(std::move(ALocalReceiverList)) {
  Q3X_ASSERT(FLocalReceiverList, "rl");
  Q3X_ASSERT(FRemoteGateway, "rg");
  FInactivityChronometer = MakeAs<IQ3XChronometer, TQ3XChronometer>();
  FCheckInactivityCadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
}

void TQ3XCommGateway::SetLocalSiteID(int32_t ALocalSiteID) {
  std::lock_guard g(FLock);
  Q3X_ASSERT(ALocalSiteID >= 0);
  FLocalSiteID = ALocalSiteID;
  if (FRemoteGateway) FRemoteGateway->SetLocalSiteID(ALocalSiteID);
  FInactivityChronometer->Start();
}

int32_t TQ3XCommGateway::LocalSiteID() {
  std::lock_guard g(FLock);
  return FLocalSiteID;
}

void TQ3XCommGateway::RestartChronometer() {
  FInactivityChronometer->Stop();
  FInactivityChronometer->Start();
}

void TQ3XCommGateway::DeliverLocally(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, TQ3XCommAddress AAddress) {
  try {
    if (Ptr<IQ3XCommReceiver> receiver = FLocalReceiverList->Find(AAddress)) receiver->Receive(AReceivedMsg);
  } catch (const std::exception& e) {
    LogHook()->LogError(this, &e, Format("Local delivery to %s failed", AAddress.ToString()));
  }
}

void TQ3XCommGateway::Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg, TQ3XCommAddress ATargetAddress,
                            TQ3XMsgPriority APriority, bool AReliable) {
  const int32_t site = LocalSiteID();
  if (site == -1) return;
  if (ATargetAddress.SiteId() == site) {
    RestartChronometer();
    DeliverLocally(AReceivedMsg, ATargetAddress);
    return;
  }
  Ptr<IQ3XCommGateway> remote;
  {
    std::lock_guard g(FLock);
    remote = FRemoteGateway;
  }
  if (remote) remote->Relay(AReceivedMsg, ATargetAddress, APriority, AReliable);
}

void TQ3XCommGateway::Relay(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg,
                            const TQ3XCommAddressArray& ATargetAddressList, TQ3XMsgPriority APriority,
                            bool AReliable) {
  const int32_t site = LocalSiteID();
  if (site == -1) return;
  TQ3XCommAddressArray remoteList;
  for (TQ3XCommAddress a : ATargetAddressList) {
    if (a.SiteId() == site) {
      RestartChronometer();
      DeliverLocally(AReceivedMsg, a);
    } else {
      remoteList.push_back(a);
    }
  }
  if (remoteList.empty()) return;
  Ptr<IQ3XCommGateway> remote;
  {
    std::lock_guard g(FLock);
    remote = FRemoteGateway;
  }
  if (remote) remote->Relay(AReceivedMsg, remoteList, APriority, AReliable);
}

void TQ3XCommGateway::SetNetworkInactivityCallBack(const Ptr<IQ3XNetworkInactivityCallBack>& ACallback) {
  std::lock_guard g(FLock);
  FInactivityCallBack = ACallback;
  FCheckInactivityCadencer->Start(Ptr<IQ3XCadencerEvent>(this), cCheckInactivityPeriodMs);
}

void TQ3XCommGateway::CadencerEvent() {
  std::lock_guard g(FLock);
  if (FInactivityCallBack && FInactivityChronometer->GetElapsedTime() > cNetworkInactivityThresholdMs)
    FInactivityCallBack->NetworkInactivityDetected();
}

void TQ3XCommGateway::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  Ptr<IQ3XNetworkInactivityCallBack> listener;
  Ptr<IQ3XCommGateway> remote;
  // Outside the lock: a tick in progress may be waiting for it.
  FCheckInactivityCadencer->AskToTerminate();
  std::lock_guard g(FLock);
  listener = std::move(FInactivityCallBack);
  remote = std::move(FRemoteGateway);
  FInactivityCallBack = nullptr;
  FRemoteGateway = nullptr;
}

TQ3XCommMsgReceiver::TQ3XCommMsgReceiver(Ptr<IQ3XCommGateway> AGateway) : FGateway(std::move(AGateway)) {
  Q3X_ASSERT(FGateway, "g");
}

void TQ3XCommMsgReceiver::SetKey(const TBytes& AKey) {
  auto key = std::make_shared<const TBytes>(AKey);
  std::lock_guard g(FKeyLock);
  FKey = std::move(key);
}

Ptr<IQ3XCommMsgParser> TQ3XCommMsgReceiver::ParseCommMsg(const TQ3XByteArray& AMsg,
                                                         TQ3XMsgPriority& APriority, bool& AReliable) {
  if (!AMsg || !TQ3XCommMsgParser::IsCommMsg(*AMsg, APriority, AReliable)) return nullptr;
  std::shared_ptr<const TBytes> key;
  {
    std::lock_guard g(FKeyLock);
    key = FKey;
  }
  return MakeAs<IQ3XCommMsgParser, TQ3XCommDeObfuscatorAndMsgParser>(AMsg, *key);
}

bool TQ3XCommMsgReceiver::HandleMsg(const TQ3XByteArray& AMsg) {
  TQ3XMsgPriority priority = mpNormal;
  bool reliable = false;
  Ptr<IQ3XCommMsgParser> parser = ParseCommMsg(AMsg, priority, reliable);
  if (!parser) return false;
  FGateway->Relay(parser->GetMsg(), parser->GetDestinations(), priority, reliable);
  return true;
}

bool TQ3XCommMsgReceiver::HandleSiteMsg(int32_t ASiteId, const TQ3XByteArray& AMsg) {
  TQ3XMsgPriority priority = mpNormal;
  bool reliable = false;
  Ptr<IQ3XCommMsgParser> parser = ParseCommMsg(AMsg, priority, reliable);
  if (!parser) return false;
  Ptr<IQ3XCommReceivedMsg> msg = parser->GetMsg();
  const TQ3XCommAddress source = msg->GetSourceAddress();
  if (source.SiteId() != ASiteId)
    throw EQ3XUnAuthorizedUser("sited id %d <> %s %s",
                               {ASiteId, source.ToString(), msg->GetMsg().AsString()});
  FGateway->Relay(msg, parser->GetDestinations(), priority, reliable);
  return true;
}

}  // namespace q3x
