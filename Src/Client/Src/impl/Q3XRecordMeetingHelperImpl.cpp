#include "Client/Src/impl/Q3XRecordMeetingHelperImpl.h"

#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

namespace {

constexpr int32_t kNoRecorderSite = -2;

bool KnownRecorderState(TQ3XFFmpegControllerState AState) {
  for (const auto& entry : cFFmpegControllerStateNames)
    if (entry.second == AState) return true;
  return false;
}

}  // namespace

TQ3XRecordMeetingHelperImpl::TQ3XRecordMeetingHelperImpl(
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XInMeetingView>& AInMeetingView, const Ptr<IQ3XUserFeaturesManager>& AUserFeaturesManager,
    int64_t AMeetingID) {
  FProcessState = rpsNone;
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(FConnectInfos != nullptr, "ci");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(FMeetingService != nullptr, "ms");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(FPendingOperations != nullptr, "po");
  FInMeetingView = AInMeetingView;
  Q3X_ASSERT(FInMeetingView != nullptr, "mv");
  FUserFeaturesManager = AUserFeaturesManager;
  Q3X_ASSERT(FUserFeaturesManager != nullptr, "ufm");
  FInMeetingView->HasRecordingFeature(FUserFeaturesManager->GetFeatureOption("Gateway_REC") == "true");
  FInMeetingView->RecorderStateHasChanged(TQ3XFFmpegControllerState::csNone);
  FMeetingID = AMeetingID;
  FProcessTimer = std::make_unique<TQ3XUITimer>();
  FProcessTimer->SetEnabled(false);
  FProcessTimer->SetInterval(kRecordStartTimeout);
  // The timer goes with the helper: a tick never outlives it.
  FProcessTimer->SetOnTimer([this](TObject*) { ProcessTimerTimer(); });
}

TQ3XRecordMeetingHelperImpl::~TQ3XRecordMeetingHelperImpl() = default;

void TQ3XRecordMeetingHelperImpl::Finalize() {
  TQ3XUserFinalizableRemotableObject::Finalize();
  FProcessTimer->SetEnabled(false);
}

bool TQ3XRecordMeetingHelperImpl::WatchdogRunning() const { return FProcessTimer->GetEnabled(); }

void TQ3XRecordMeetingHelperImpl::EnterProcessState(TQ3XRecordProcessState AState) {
  FProcessState = AState;
  FInMeetingView->RecordProcessHasChanged(AState);
}

// The observer of a web-service answer; it keeps the helper alive until the
// answer came.
Ptr<IQ3XObserver> TQ3XRecordMeetingHelperImpl::AnswerObserver(
    void (TQ3XRecordMeetingHelperImpl::*AHandler)(const IInterfacePtr&)) {
  const Ptr<IQ3XRecordMeetingHelper> self(this);
  return MakeAs<IQ3XObserver, TQ3XMethod2Observer>(
      [this, AHandler](const IInterfacePtr& AObservable) { (this->*AHandler)(AObservable); },
      IInterfacePtr(self));
}

void TQ3XRecordMeetingHelperImpl::StartRecord() {
  // 1.
  EnterProcessState(rpsStarting);
  // 2.
  FProcessTimer->SetEnabled(true);
  // 3.
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FPendingOperations->Start(FMeetingService->startRecordingMeeting(FMeetingID),
                            AnswerObserver(&TQ3XRecordMeetingHelperImpl::StartRecordCalled));
}

void TQ3XRecordMeetingHelperImpl::StartRecordCalled(const IInterfacePtr& AObservable) {
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(AObservable, error)) return;
  // 1.-2.
  const std::string text = error->GetExceptionClass() + ": " + error->GetExceptionMsg(wseNone);
  LogHook()->LogWarning(this, "StartRecord Webservice error:" + text);
  // 3.
  FInMeetingView->NotifyRecordProcessError(
      GetRSText(text == cRecordStorageQuotaFault ? "RSRecordingNotAllowedSubscriptionStorageQuotaExceeded"
                                                 : "RSRecordingError"));
  // 4.
  FProcessTimer->SetEnabled(false);
  EnterProcessState(rpsNone);
}

void TQ3XRecordMeetingHelperImpl::ProcessTimerTimer() {
  EnterProcessState(rpsNone);
  FInMeetingView->NotifyRecordProcessError(GetRSText("RSRecordingError"));
  FProcessTimer->SetEnabled(false);
}

void TQ3XRecordMeetingHelperImpl::SetRecGatewayRemote(const Ptr<IQ3XGatewayRemote>& AGatewayRemote) {
  const Ptr<IQ3XGatewayRemoteCallBack> self(this);
  // 1.
  if (FRecGatewayRemote) {
    FRecorderSite = kNoRecorderSite;
    FRecGatewayRemote->UnregisterCallBack(self);
    EnterProcessState(rpsNone);
  }
  // 2.
  FRecGatewayRemote = AGatewayRemote;
  // 3.
  if (FRecGatewayRemote) {
    FProcessTimer->SetEnabled(false);
    FRecorderSite = ProxiedSite(IInterfacePtr(FRecGatewayRemote));
    FRecGatewayRemote->RegisterCallBack(self);
    EnterProcessState(rpsRunning);
  }
  // 4.
  FInMeetingView->IsRecorderGatewayDefined(FRecGatewayRemote != nullptr);
}

void TQ3XRecordMeetingHelperImpl::StopRecord() {
  // 1.
  EnterProcessState(rpsTerminating);
  // 2.
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FPendingOperations->Start(FMeetingService->stopRecordingMeeting(FMeetingID),
                            AnswerObserver(&TQ3XRecordMeetingHelperImpl::StopRecordCalled));
}

void TQ3XRecordMeetingHelperImpl::StopRecordCalled(const IInterfacePtr& AObservable) {
  if (Ptr<IQ3XWebServiceError> error; Supports<IQ3XWebServiceError>(AObservable, error))
    LogHook()->LogWarning(this, "StopRecord Webservice error:" + error->GetExceptionMsg(wseNone));
  // The recorder stops also when the server could not be told.
  if (FRecGatewayRemote) FRecGatewayRemote->SendStopRecord();
}

void TQ3XRecordMeetingHelperImpl::ResumeRecord() {
  if (FRecGatewayRemote) FRecGatewayRemote->SendResumeRecord();
}

void TQ3XRecordMeetingHelperImpl::PauseRecord() {
  if (FRecGatewayRemote) FRecGatewayRemote->SendPauseRecord();
}

void TQ3XRecordMeetingHelperImpl::RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) {
  // Only the recorder speaks for the recorder: a report that came through
  // the framework from another site, or a value no recorder sends, is
  // dropped.
  if (const std::optional<TQ3XCommAddress> caller = RemoteCaller();
      caller && caller->SiteId() != FRecorderSite.load()) {
    LogHook()->LogWarning(this, "RecordStateReceived from site %d dropped: not the recorder's",
                          {caller->SiteId()});
    return;
  }
  if (!KnownRecorderState(ARecorderState)) {
    LogHook()->LogWarning(this, "RecordStateReceived: unknown state %d dropped",
                          {static_cast<int32_t>(ARecorderState)});
    return;
  }
  if (FRecordState.exchange(ARecorderState) == ARecorderState) return;
  // The view reads the state when the queued call runs: of several reports
  // queued meanwhile, the last one counts.
  const Ptr<IQ3XRecordMeetingHelper> keep(this);
  ForceQueue([this, keep] {
    if (!IsFinalized()) FInMeetingView->RecorderStateHasChanged(FRecordState.load());
  });
}

}  // namespace q3x
