// The recording helper of one meeting. A start asks the meeting web service
// to bring the recorder in and waits, at most 30 s (the watchdog), for the
// content manager to hand over the recorder's gateway remote; a stop asks
// the service to take it out and tells the recorder itself. The recorder's
// state reports arrive on a framework thread: only the recorder's own site
// is heard, and the meeting view is told on the main thread of the state
// last reported.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Client/Src/Q3XRecordMeetingHelper.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingView.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XUITimer;

// The start watchdog, in milliseconds.
inline constexpr uint32_t kRecordStartTimeout = 30000;
// The server's fault when the subscription has no room left for recordings.
inline constexpr char cRecordStorageQuotaFault[] =
    "FileStorageException: Subscription storage quota exceeded";

class TQ3XRecordMeetingHelperImpl final : public TQ3XUserFinalizableRemotableObject,
                                          public IQ3XRecordMeetingHelper,
                                          public IQ3XGatewayRemoteCallBack {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XRecordMeetingHelper, IQ3XGatewayRemoteCallBack)
  // Every argument is required (assertions "ci", "ms", "po", "mv", "ufm");
  // the view learns at once whether the user may record
  // ("Gateway_REC" = "true") and that no recorder state is known.
  TQ3XRecordMeetingHelperImpl(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                              const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                              const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                              const Ptr<IQ3XInMeetingView>& AInMeetingView,
                              const Ptr<IQ3XUserFeaturesManager>& AUserFeaturesManager, int64_t AMeetingID);
  ~TQ3XRecordMeetingHelperImpl() override;
  std::string ClassName() const override { return "TQ3XRecordMeetingHelperImpl"; }

  // -- IQ3XRecordMeetingHelper
  void SetRecGatewayRemote(const Ptr<IQ3XGatewayRemote>& AGatewayRemote) override;
  void StartRecord() override;
  void StopRecord() override;
  void ResumeRecord() override;
  void PauseRecord() override;

  // -- IQ3XGatewayRemoteCallBack: only the recorder's state matters.
  void MessageReceived(const std::string&) override {}
  void DTMFReceived(const std::string&) override {}
  void FECCReceived(const std::string&) override {}
  void RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) override;

  // Stops the watchdog.
  void Finalize() override;

  // For the tests.
  TQ3XRecordProcessState ProcessState() const { return FProcessState; }
  bool WatchdogRunning() const;

 private:
  void StartRecordCalled(const IInterfacePtr& AObservable);
  void StopRecordCalled(const IInterfacePtr& AObservable);
  void ProcessTimerTimer();
  void EnterProcessState(TQ3XRecordProcessState AState);
  Ptr<IQ3XObserver> AnswerObserver(void (TQ3XRecordMeetingHelperImpl::*AHandler)(const IInterfacePtr&));

  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  int64_t FMeetingID = 0;
  Ptr<IQ3XGatewayRemote> FRecGatewayRemote;
  Ptr<IQ3XInMeetingView> FInMeetingView;
  Ptr<IQ3XUserFeaturesManager> FUserFeaturesManager;
  TQ3XRecordProcessState FProcessState = rpsNone;
  std::atomic<TQ3XFFmpegControllerState> FRecordState{TQ3XFFmpegControllerState::csNone};
  std::unique_ptr<TQ3XUITimer> FProcessTimer;
  // The site of the recorder's gateway remote (-1 for one of this program,
  // -2 while none is set): a state report from any other site is dropped.
  std::atomic<int32_t> FRecorderSite{-2};
};

}  // namespace q3x
