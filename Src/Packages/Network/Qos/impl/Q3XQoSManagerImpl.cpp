#include "Packages/Network/Qos/impl/Q3XQoSManagerImpl.h"

#include "Packages/Comm/Q3XCommMsg.h"
#include "Packages/Network/Qos/impl/Q3XNetworkInformationExchangerImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Bytes of a block before its sequence number ends: kind and number.
constexpr size_t cSequenceEnd = 5;

// The priority of a framework block from its kind byte; false for anything
// else (the session-id packet, a block too short to carry its number).
bool FrameworkPriority(const TBytes& AMsg, TQ3XMsgPriority& APriority) {
  if (AMsg.size() < cSequenceEnd) return false;
  switch (AMsg[0]) {
    case cMsgKindHighReliable:
    case cMsgKindHighUnreliable:
      APriority = mpHigh;
      return true;
    case cMsgKindNormalReliable:
    case cMsgKindNormalUnreliable:
      APriority = mpNormal;
      return true;
    default:
      return false;
  }
}

}  // namespace

TQ3XQoSManager::TQ3XQoSManager(Ptr<IQ3XBandwidthEstimator> AIdealUploadHighPriorityBandwidthEstimator,
                               Ptr<IQ3XBandwidthEstimator> AIdealUploadNormalPriorityBandwidthEstimator,
                               Ptr<IQ3XBandwidthEstimator> ADownloadHighPriorityBandwidthEstimator,
                               Ptr<IQ3XBandwidthEstimator> ADownloadNormalPriorityBandwidthEstimator,
                               Ptr<IQ3XNetworkInformationExchanger> ANetworkInformationExchanger,
                               Ptr<IQ3XNetworkDiagnosis> ANetworkDiagnosis,
                               Ptr<IQ3XQoSAwareList> AQoSAwareList,
                               Ptr<IQ3XBandwidthManager> ABandwidthManager,
                               Ptr<IQ3XMulticastCadencer> ACadencer)
    : FInfoExchanger(std::move(ANetworkInformationExchanger)),
      FNetworkDiagnosis(std::move(ANetworkDiagnosis)),
      FCadencer(std::move(ACadencer)),
      FQoSAwareList(std::move(AQoSAwareList)),
      FBandwidthManager(std::move(ABandwidthManager)),
      FDownloadHighPriorityBandwidthEstimator(std::move(ADownloadHighPriorityBandwidthEstimator)),
      FDownloadNormalPriorityBandwidthEstimator(std::move(ADownloadNormalPriorityBandwidthEstimator)),
      FIdealUploadHighPriorityBandwidthEstimator(std::move(AIdealUploadHighPriorityBandwidthEstimator)),
      FIdealUploadNormalPriorityBandwidthEstimator(std::move(AIdealUploadNormalPriorityBandwidthEstimator)) {
  Q3X_ASSERT(FIdealUploadHighPriorityBandwidthEstimator, "uhe");
  Q3X_ASSERT(FIdealUploadNormalPriorityBandwidthEstimator, "une");
  Q3X_ASSERT(FDownloadHighPriorityBandwidthEstimator, "dhe");
  Q3X_ASSERT(FDownloadNormalPriorityBandwidthEstimator, "dne");
  Q3X_ASSERT(FInfoExchanger, "nie");
  Q3X_ASSERT(FNetworkDiagnosis, "nd");
  Q3X_ASSERT(FQoSAwareList, "qal");
  Q3X_ASSERT(FBandwidthManager, "bwm");
  Q3X_ASSERT(FCadencer, "c");
  FCadencer->AddListener(Ptr<IQ3XCadencerEvent>(this));
}

TQ3XQoSManager::~TQ3XQoSManager() {
  FBandwidthManager.reset();
  FCadencer.reset();
}

HRESULT TQ3XQoSManager::QueryInterface(const TGUID& iid, void** obj) noexcept {
  // The list and the bandwidth manager answer for themselves.
  if (iid == IQ3XQoSAwareList::IID || iid == IQ3XBandwidthManager::IID) {
    IInterfacePtr delegate;
    {
      std::lock_guard g(FLock);
      delegate =
          iid == IQ3XQoSAwareList::IID ? IInterfacePtr(FQoSAwareList) : IInterfacePtr(FBandwidthManager);
    }
    if (!delegate) {
      *obj = nullptr;
      return E_NOINTERFACE;
    }
    return delegate->QueryInterface(iid, obj);
  }
  if (detail::QueryInterfaces<IQ3XNetworkMonitor, IQ3XRemoteNetworkInfoReceiver, IQ3XCadencerEvent>(this, iid,
                                                                                                    obj))
    return S_OK;
  return TFinalizableInterfacedObject::QueryInterface(iid, obj);
}

void TQ3XQoSManager::RecordFlowMessage(const TBytes& AMsg, TQ3XNetworkFlowInfo& AFlow,
                                       const Ptr<IQ3XBandwidthEstimator>& AEstimator) {
  AFlow.SequenceNumber = ReadLE32(AMsg.data() + 1);
  if (!AEstimator) return;
  AEstimator->AddMsgLength(static_cast<int32_t>(AMsg.size()));
  AFlow.Bandwidth = AEstimator->GetEstimatedBandWidth();
}

void TQ3XQoSManager::HandlePushMsgInQueue(const TQ3XByteArray& AMsg) {
  TQ3XMsgPriority priority;
  if (!AMsg || !FrameworkPriority(*AMsg, priority)) return;
  std::lock_guard g(FLock);
  if (!FNetworkDiagnosis) return;
  if (priority == mpHigh) {
    RecordFlowMessage(*AMsg, FLocalUpHigh, FIdealUploadHighPriorityBandwidthEstimator);
    FNetworkDiagnosis->AddIdealHighPriorityUploadMeasure(FLocalUpHigh.Bandwidth, FLocalUpHigh.SequenceNumber);
  } else {
    RecordFlowMessage(*AMsg, FLocalUpNormal, FIdealUploadNormalPriorityBandwidthEstimator);
    FNetworkDiagnosis->AddIdealNormalPriorityUploadMeasure(FLocalUpNormal.Bandwidth,
                                                           FLocalUpNormal.SequenceNumber);
  }
}

void TQ3XQoSManager::HandleReceiveMsg(const TQ3XByteArray& AMsg) {
  TQ3XMsgPriority priority;
  if (!AMsg || !FrameworkPriority(*AMsg, priority)) return;
  std::lock_guard g(FLock);
  if (priority == mpHigh)
    RecordFlowMessage(*AMsg, FLocalNetInfo.DownloadHigh, FDownloadHighPriorityBandwidthEstimator);
  else
    RecordFlowMessage(*AMsg, FLocalNetInfo.DownloadNormal, FDownloadNormalPriorityBandwidthEstimator);
}

void TQ3XQoSManager::SetID(int32_t AId) {
  std::lock_guard g(FLock);
  FId = AId;
  if (FInfoExchanger) FInfoExchanger->SetOwnerID(AId);
}

int32_t TQ3XQoSManager::GetID() {
  std::lock_guard g(FLock);
  return FId;
}

void TQ3XQoSManager::ReceiveNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& ARemoteInfo) {
  std::lock_guard g(FLock);
  if (FId == 0 || !FNetworkDiagnosis) return;
  FRemoteNetInfo = ARemoteInfo;
  FNetworkDiagnosis->SetLastHighPriorityRemoteDownload(ARemoteInfo.DownloadHigh.Bandwidth,
                                                       ARemoteInfo.DownloadHigh.SequenceNumber);
  FNetworkDiagnosis->SetLastNormalPriorityRemoteDownload(ARemoteInfo.DownloadNormal.Bandwidth,
                                                         ARemoteInfo.DownloadNormal.SequenceNumber);
}

int64_t TQ3XQoSManager::RemoteRecordsTaken() {
  Ptr<IQ3XNetworkInformationExchanger> exchanger;
  {
    std::lock_guard g(FLock);
    exchanger = FInfoExchanger;
  }
  const auto* own = dynamic_cast<const TQ3XCommNetworkInformationExchanger*>(exchanger.get());
  return own ? own->RecordsHandedOn() : -1;
}

void TQ3XQoSManager::CadencerEvent() {
  try {
    AnalyseNetwork();
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "Exception during analyse network of QoS %d: %s",
                          {GetID(), std::string(e.what())});
  }
}

void TQ3XQoSManager::AnalyseNetwork() {
  Ptr<IQ3XNetworkInformationExchanger> exchanger;
  Ptr<IQ3XQoSAwareList> listeners;
  TQ3XUpDownNetworkFlowsInfo local;
  TQ3XNetworkFlowAnalysis upload, download;
  int32_t currentUpload = 0, currentDownload = 0;
  {
    std::lock_guard g(FLock);
    if (FLocalUpHigh.SequenceNumber < FRemoteNetInfo.DownloadHigh.SequenceNumber)
      throw EQ3XQoSErrorException(
          "ID=%d --> Serious error in %s priority msg measure LocalUp:%d RemoteDown:%d",
          {FId, "high", FLocalUpHigh.SequenceNumber, FRemoteNetInfo.DownloadHigh.SequenceNumber});
    if (FLocalUpNormal.SequenceNumber < FRemoteNetInfo.DownloadNormal.SequenceNumber)
      throw EQ3XQoSErrorException(
          "ID=%d --> Serious error in %s priority msg measure LocalUp:%d RemoteDown:%d",
          {FId, "normal", FLocalUpNormal.SequenceNumber, FRemoteNetInfo.DownloadNormal.SequenceNumber});
    if (FId == 0 || !FNetworkDiagnosis) return;
    FLocalNetInfo.Upload.State = FNetworkDiagnosis->Diagnose();
    FLocalNetInfo.Upload.Max =
        static_cast<uint32_t>(static_cast<double>(FNetworkDiagnosis->GetMaxEstimatedAcceptedUpload()) * 0.8);
    // Sums on 32 unsigned bits, as the wire's figures wrap.
    currentUpload = static_cast<int32_t>(static_cast<uint32_t>(FLocalUpHigh.Bandwidth) +
                                         static_cast<uint32_t>(FLocalUpNormal.Bandwidth));
    currentDownload = static_cast<int32_t>(static_cast<uint32_t>(FLocalNetInfo.DownloadHigh.Bandwidth) +
                                           static_cast<uint32_t>(FLocalNetInfo.DownloadNormal.Bandwidth));
    exchanger = FInfoExchanger;
    listeners = FQoSAwareList;
    local = FLocalNetInfo;
    upload = FLocalNetInfo.Upload;
    download = FRemoteNetInfo.Upload;
  }
  // Outside the lock: a listener may call back into the manager.
  if (listeners) listeners->NotifyAll(upload, download, currentUpload, currentDownload);
  if (exchanger) exchanger->SendNetworkInfo(local);
}

void TQ3XQoSManager::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  Ptr<IQ3XNetworkInformationExchanger> exchanger;
  Ptr<IQ3XQoSAwareList> listeners;
  {
    std::lock_guard g(FLock);
    if (FCadencer) FCadencer->RemoveListener(Ptr<IQ3XCadencerEvent>(this));
    FIdealUploadHighPriorityBandwidthEstimator.reset();
    FIdealUploadNormalPriorityBandwidthEstimator.reset();
    FDownloadHighPriorityBandwidthEstimator.reset();
    FDownloadNormalPriorityBandwidthEstimator.reset();
    FNetworkDiagnosis.reset();
    exchanger = std::move(FInfoExchanger);
    FInfoExchanger.reset();
    listeners = FQoSAwareList;
  }
  if (listeners) listeners->Clear();
  if (exchanger) exchanger->Finalize();
}

}  // namespace q3x
