#include "Packages/Network/Qos/impl/Q3XNetworkInformationExchangerImpl.h"

#include "Packages/Comm/Q3XCommMsg.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {
// The part of an unexpected content quoted in the error.
constexpr size_t cQuotedContent = 256;
}  // namespace

TQ3XCommNetworkInformationExchanger::TQ3XCommNetworkInformationExchanger(
    Ptr<IQ3XCommEndPointFactory> ACommEndPointFactory, Ptr<IQ3XMulticastCadencer> ACadencer,
    Ptr<IQ3XChronometer> AChronometer1, Ptr<IQ3XChronometer> AChronometer2, int32_t AQoSInfoReceiveInterval,
    bool AServerSide)
    : FCommEndPointFactory(std::move(ACommEndPointFactory)),
      FCadencer(std::move(ACadencer)),
      FQoSInfoReceiveInterval(AQoSInfoReceiveInterval),
      FQoSInfoReceiveChrono(std::move(AChronometer1)),
      FQoSInfoLateNetworkBadChrono(std::move(AChronometer2)),
      FServerSide(AServerSide) {
  Q3X_ASSERT(FCommEndPointFactory, "f");
  Q3X_ASSERT(FCadencer, "c");
  Q3X_ASSERT(FQoSInfoReceiveChrono, "t1");
  Q3X_ASSERT(FQoSInfoLateNetworkBadChrono, "t2");
  Q3X_ASSERT(AQoSInfoReceiveInterval >= 1, "ri");
  FCadencer->AddListener(Ptr<IQ3XCadencerEvent>(this));
}

TQ3XCommAddress TQ3XCommNetworkInformationExchanger::OwnAddress(int32_t AOwner, bool AServerSide) {
  return MakeCommAddress(AServerSide ? 0 : AOwner, AOwner + cQoSExchangerObjectIdOffset);
}

TQ3XCommAddress TQ3XCommNetworkInformationExchanger::PeerAddress(int32_t AOwner, bool AServerSide) {
  return MakeCommAddress(AServerSide ? AOwner : 0, AOwner + cQoSExchangerObjectIdOffset);
}

void TQ3XCommNetworkInformationExchanger::InitRemoteNetworkInfoReceiver(
    const Ptr<IQ3XRemoteNetworkInfoReceiver>& ARemoteNetworkInfoReceiver) {
  std::lock_guard g(FLock);
  FRemoteNetworkInfoReceiver = ARemoteNetworkInfoReceiver;
}

Ptr<IQ3XRemoteNetworkInfoReceiver> TQ3XCommNetworkInformationExchanger::Receiver() {
  std::lock_guard g(FLock);
  return FRemoteNetworkInfoReceiver;
}

void TQ3XCommNetworkInformationExchanger::SetOwnerID(int32_t AID) {
  std::lock_guard g(FLock);
  if (AID == FIDOwner.load()) return;
  FIDOwner.exchange(AID);
  if (!FCommEndPointFactory) return;
  // The end point is created once, for the first owner id.
  FCommEndPoint = FCommEndPointFactory->CreateCommEndPointEx(Ptr<IQ3XCommReceiver>(this), rtInThread,
                                                             OwnAddress(AID, FServerSide), mpHigh);
  FCommEndPointFactory.reset();
}

void TQ3XCommNetworkInformationExchanger::SendNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& AInfo) {
  std::lock_guard g(FLock);
  if (!FCommEndPoint) return;
  FLastLocalNetworkInfo = AInfo;
  TQ3XCommMsgBuilder builder(TQ3XUpDownNetworkFlowsInfo::cWireSize);
  uint8_t bytes[TQ3XUpDownNetworkFlowsInfo::cWireSize];
  AInfo.WriteTo(bytes);
  builder.AddToMsg(bytes, TQ3XUpDownNetworkFlowsInfo::cWireSize);
  const TQ3XCommMsg info = builder.ExtractMsg();
  const Ptr<IQ3XCommPrioritizedMsgSender> sender = Query<IQ3XCommPrioritizedMsgSender>(FCommEndPoint);
  Q3X_ASSERT(sender, "cpms");
  const TQ3XCommAddress peer = PeerAddress(FIDOwner.load(), FServerSide);
  sender->SendPrioritizedMsg(peer, info, mpHigh, false);
  sender->SendPrioritizedMsg(peer, TQ3XCommMsg(RawByteString(std::string(1, char(cQoSProbe)))), mpNormal,
                             false);
}

bool TQ3XCommNetworkInformationExchanger::CheckLateQoSInfo() {
  std::lock_guard g(FLock);
  if (FQoSInfoReceiveChrono->IsStopped() ||
      FQoSInfoReceiveChrono->GetElapsedTime() <= 2 * static_cast<uint32_t>(FQoSInfoReceiveInterval))
    return false;
  FQoSInfoLateNetworkBadChrono->Start();
  return true;
}

bool TQ3XCommNetworkInformationExchanger::IsInLateBadPeriod() {
  return !FQoSInfoLateNetworkBadChrono->IsStopped() &&
         FQoSInfoLateNetworkBadChrono->GetElapsedTime() < static_cast<uint32_t>(FQoSInfoReceiveInterval);
}

void TQ3XCommNetworkInformationExchanger::DegradeRemoteUpload(TQ3XNetworkFlowAnalysis& AUpload) {
  AUpload.State = nsBad;
  uint32_t ownDownload;
  {
    std::lock_guard g(FLock);
    ownDownload = static_cast<uint32_t>(FLastLocalNetworkInfo.DownloadHigh.Bandwidth) +
                  static_cast<uint32_t>(FLastLocalNetworkInfo.DownloadNormal.Bandwidth);
  }
  if (AUpload.Max > ownDownload) AUpload.Max = ownDownload;
}

void TQ3XCommNetworkInformationExchanger::Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) {
  const TQ3XCommAddress source = AReceivedMsg->GetSourceAddress();
  const int32_t owner = FIDOwner.load();
  const int32_t expectedObj = owner + cQoSExchangerObjectIdOffset;
  if (source.ObjId() != expectedObj) {
    Q3X_ASSERT_NOTHROW(
        false, Format("oid %s<>%d self=%x cep=%x", source.ToString(), expectedObj,
                      reinterpret_cast<uintptr_t>(this), reinterpret_cast<uintptr_t>(FCommEndPoint.get())));
    return;
  }
  // Only the peer's own site speaks for the session: any participant could
  // otherwise address records to this object and mark the network bad.
  const int32_t expectedSite = PeerAddress(owner, FServerSide).SiteId();
  if (source.SiteId() != expectedSite) {
    Q3X_ASSERT_NOTHROW(
        false, Format("sid %s<>%d self=%x cep=%x", source.ToString(), expectedSite,
                      reinterpret_cast<uintptr_t>(this), reinterpret_cast<uintptr_t>(FCommEndPoint.get())));
    return;
  }
  const TQ3XCommMsg msg = AReceivedMsg->GetMsg();
  if (msg.Length() == TQ3XUpDownNetworkFlowsInfo::cWireSize) {
    const Ptr<IQ3XRemoteNetworkInfoReceiver> receiver = Receiver();
    if (!receiver) return;
    TQ3XUpDownNetworkFlowsInfo info = TQ3XUpDownNetworkFlowsInfo::ReadFrom(msg.AsBytes()->data());
    if (static_cast<uint8_t>(info.Upload.State) > static_cast<uint8_t>(nsBad)) {
      LogHook()->LogWarning(this, "QoS information from %s dropped: state %d",
                            {source.ToString(), int32_t(info.Upload.State)});
      return;
    }
    if (CheckLateQoSInfo() || IsInLateBadPeriod()) DegradeRemoteUpload(info.Upload);
    receiver->ReceiveNetworkInfo(info);
    {
      std::lock_guard g(FLock);
      FLastRemoteNetworkInfo = info;
      FQoSInfoReceiveChrono->Start();
    }
    FRecordsHandedOn.fetch_add(1);
    return;
  }
  const RawByteString text = msg.AsString();
  if (text.size() == 1 && text[0] == char(cQoSProbe)) return;
  const std::string quoted = text.str().substr(0, cQuotedContent);
  throw EQ3XException("Unexpected msg from=%s len=%d %s", {source.ToString(), msg.Length(), quoted});
}

void TQ3XCommNetworkInformationExchanger::CadencerEvent() {
  if (FFinalized.load() || !CheckLateQoSInfo()) return;
  const Ptr<IQ3XRemoteNetworkInfoReceiver> receiver = Receiver();
  if (!receiver) return;
  TQ3XUpDownNetworkFlowsInfo info;
  {
    std::lock_guard g(FLock);
    info = FLastRemoteNetworkInfo;
  }
  DegradeRemoteUpload(info.Upload);
  receiver->ReceiveNetworkInfo(info);
}

void TQ3XCommNetworkInformationExchanger::Finalize() {
  if (FFinalized.exchange(true)) return;
  TFinalizableInterfacedObject::Finalize();
  Ptr<IQ3XCommEndPoint> endPoint;
  {
    std::lock_guard g(FLock);
    FCadencer->RemoveListener(Ptr<IQ3XCadencerEvent>(this));
    endPoint = std::move(FCommEndPoint);
    FCommEndPoint.reset();
  }
  if (const Ptr<IQ3XFinalizable> f = Query<IQ3XFinalizable>(endPoint)) f->Finalize();
}

}  // namespace q3x
