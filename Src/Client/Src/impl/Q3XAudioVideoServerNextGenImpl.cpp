/*
 * Runs the local sender filter: it works out which media may go, configures and starts the filter,
 * and reports the result to one observer. Start copies the wishes under FLock, lets PlanSending
 * combine them with the meeting switches and the chosen devices, and then drives the filter with
 * the lock released. Stop records how the filter was stopped, so that a following Start knows
 * whether another stop is needed. AfterConstruction registers the object with the preview renderer
 * and the meeting settings, and Finalize undoes both; after Finalize the filter pointer is empty
 * and Start does nothing.
 */
#include "Client/Src/impl/Q3XAudioVideoServerNextGenImpl.h"

#include <climits>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Q3XVisualNotification.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// The settings are one instance for the whole process, shared with the application context, which
// sets their global scope from the command line.
Ptr<IQ3XAudioVideoMeetingSettings> MeetingSettings() {
  return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
}

void ShowToast(const std::string& AText) {
  GetVisualNotification()->Show(AText, "", TQ3XVisualNotificationType::vntInformation, true, nullptr,
                                nullptr);
}

}  // namespace

void ConferenceVideoSizeOfQuality(int32_t AQuality, int32_t& AWidth, int32_t& AHeight) {
  static constexpr int32_t sizes[][2] = {{160, 120},  {320, 180},   {640, 360},
                                         {1280, 720}, {1920, 1080}, {4096, 2160}};
  // The range is tested before the table is indexed. Quality 3 gives 1280 x 720, while -1 or 6
  // takes the fallback and reads nothing outside the table.
  const bool known = AQuality >= 0 && AQuality < static_cast<int32_t>(std::size(sizes));
  AWidth = known ? sizes[AQuality][0] : 320;
  AHeight = known ? sizes[AQuality][1] : 180;
}

TQ3XAudioVideoServerNextGen::TQ3XAudioVideoServerNextGen(
    Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
    Ptr<IQ3XPublishedOutPutNameManager> APublishedOutPutNameManager,
    Ptr<IQ3XDeviceChooser> AAudioInputDeviceChooser, Ptr<IQ3XDeviceChooser> AVideoInputDeviceChooser,
    Ptr<IQ3XAudioVideoSettings> ASettings)
    : FLock(MakeAs<IQ3XLockable, TQ3XLockable>()) {
  FSettings = std::move(ASettings);
  // The checks look at the members because the parameters are empty after the move. This one comes
  // first, as the next two lines already read from the settings.
  Q3X_ASSERT(FSettings != nullptr, "st");
  FWantToSendAudio = FSettings->GetConfSendAudio();
  FWantToSendVideo = FSettings->GetConfSendVideo();
  FAudioInputDeviceChooser = std::move(AAudioInputDeviceChooser);
  Q3X_ASSERT(FAudioInputDeviceChooser != nullptr, "aic");
  FVideoInputDeviceChooser = std::move(AVideoInputDeviceChooser);
  Q3X_ASSERT(FVideoInputDeviceChooser != nullptr, "vic");
  FPublishedOutPutNameManager = std::move(APublishedOutPutNameManager);
  Q3X_ASSERT(FPublishedOutPutNameManager != nullptr, "ponm");
  Q3X_ASSERT(AMediaGraphEngine != nullptr, "mge");
  // A failure to create the filter or to find the sender interface on it ends the construction, so
  // a constructed sender starts life with a filter.
  const IQ3XMediaFilterPtr filter = AMediaGraphEngine->CreateRemoteFilter(
      "MfVideoConfSender", MakeAs<IQ3XProperties, TQ3XProperties>(), mpHigh);
  Supports(filter, FVideoConferenceSender);
  Q3X_ASSERT(FVideoConferenceSender != nullptr, "vcs");
  // The returned name carries the address that GetCommAddress decodes later.
  FPublishedVideoConferenceSenderName = AMediaGraphEngine->PublishRemote(filter, 0, "VidConfSend");
}

// These registrations hand out references to this object, so they wait until the constructor has
// finished.
void TQ3XAudioVideoServerNextGen::AfterConstruction() {
  TQ3XFinalizableWeakInterfacedObject::AfterConstruction();
  // The renderer reports from its own thread and may outlive this sender:
  // it reaches it through a weak reference only.
  const Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XAudioVideoServer>(this));
  // While the callback runs, the pointer obtained from the weak reference keeps the sender alive.
  // If the sender is already gone, the report is dropped. The cast holds because the reference was
  // made from an object of this class.
  GetVideoRenderer()->SetOnInputFrameSizeEvent([self](TObject*) {
    Ptr<IQ3XAudioVideoServer> server;
    if (WeakRefGetAs(self, server))
      static_cast<TQ3XAudioVideoServerNextGen*>(server.get())->OnInputFrameSize();
  });
  MeetingSettings()->AddServer(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(this)));
}

TQ3XAudioVideoServerNextGen::~TQ3XAudioVideoServerNextGen() = default;

void TQ3XAudioVideoServerNextGen::OnInputFrameSize() { NotifyObserver(); }

// The observer is copied under its lock and called after the lock is released, so it may call back
// into this object. One that is replaced in between can still receive this last update.
void TQ3XAudioVideoServerNextGen::NotifyObserver() {
  Ptr<IQ3XObserver> observer;
  {
    std::lock_guard g(FObserverLock);
    observer = FObserver;
  }
  if (observer) observer->Update(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(this)));
}

// Audio and video are judged separately, so a lost camera does not hold back the microphone. The
// switch is tested before the device: a forbidden medium produces no toast about an absent device.
TQ3XAudioVideoServerNextGen::TSendPlan TQ3XAudioVideoServerNextGen::PlanSending(
    bool AWantAudio, bool AWantVideo, std::vector<std::string>& AToasts) {
  TSendPlan plan;
  const Ptr<IQ3XAudioVideoMeetingSettings> switches = MeetingSettings();
  if (AWantAudio && !(switches && switches->GetNoSendAudio())) {
    plan.Microphone = FAudioInputDeviceChooser->GetDeviceId();
    if (plan.Microphone.empty())
      AToasts.push_back("RSNoAudioCaptureDevice");
    else
      plan.Audio = true;
  }
  if (AWantVideo && !(switches && switches->GetNoSendVideo())) {
    plan.Camera = FVideoInputDeviceChooser->GetDeviceId();
    if (plan.Camera.empty()) {
      AToasts.push_back("RSNoVideoCaptureDevice");
    } else {
      // The size is filled in only when video goes; for audio alone it stays 0 x 0.
      ConferenceVideoSizeOfQuality(FSettings->GetVideoQuality(), plan.Width, plan.Height);
      plan.Video = true;
    }
  }
  return plan;
}

void TQ3XAudioVideoServerNextGen::Start(bool AFastRestart) {
  // The choosers, the switches and the filter are called outside FLock;
  // the toasts are shown once the filter has been started.
  Ptr<IQ3XVideoConferenceSenderMediaFilter> filter;
  bool wantAudio = false, wantVideo = false;
  TFilterStop stopped = fsRunning;
  {
    // One lock covers these reads, so the wishes and the last kind of stop belong to the same
    // moment.
    TQ3XLockGuard g(FLock.get());
    filter = FVideoConferenceSender;
    wantAudio = FWantToSendAudio;
    wantVideo = FWantToSendVideo;
    stopped = FFilterStop;
  }
  if (!filter) return;
  std::vector<std::string> toasts;
  try {
    const TSendPlan plan = PlanSending(wantAudio, wantVideo, toasts);
    {
      TQ3XLockGuard g(FLock.get());
      // Set before the filter runs. PlayingAudio and PlayingVideo also require FStarted, so on a
      // first start they keep answering false until the filter has really started.
      FSendingAudio = plan.Audio;
      FSendingVideo = plan.Video;
    }
    // After Stop(true) the state is fsKeptCapture: Start(true) goes on without a stop and reuses
    // the camera, while Start(false) first calls filter->Stop(true) to free it. After Stop(false)
    // the state is fsFreed and neither start stops again.
    if (plan.Audio || plan.Video) {
      // A filter stopped since it last ran (the stop of a restart), with
      // its camera freed when this start asks so, is not stopped again.
      if (stopped == fsRunning || (!AFastRestart && stopped == fsKeptCapture)) filter->Stop(!AFastRestart);
      filter->SelectSettings(plan.Audio, plan.Video, plan.Camera, plan.Width, plan.Height, 30,
                             plan.Microphone, INT32_MAX, vcuWebConf, nullptr);
      // A start that fails halfway may hold devices, so the filter is stopped with its capture
      // freed and the state is set to match. The exception then goes on to the outer handler,
      // which tells the user.
      try {
        filter->Start();
      } catch (...) {
        filter->Stop(true);
        TQ3XLockGuard g(FLock.get());
        FStarted = false;
        FFilterStop = fsFreed;
        throw;
      }
      TQ3XLockGuard g(FLock.get());
      FStarted = true;
      FFilterStop = fsRunning;
    }
  } catch (const std::exception& e) {
    // The toasts about absent devices come before the error, since they may explain it.
    for (const std::string& key : toasts) ShowToast(GetRSText(key));
    ReportStartError(e);
    return;
  }
  for (const std::string& key : toasts) ShowToast(GetRSText(key));
  NotifyObserver();
}

// The full error goes to the log and the bug report; the user sees a translated text with the
// error's message put in.
void TQ3XAudioVideoServerNextGen::ReportStartError(const std::exception& AError) {
  LogHook()->LogError(this, &AError, "The conference sender did not start");
  BugReportHook()->MailBugReport(&AError);
  std::string text;
  try {
    text = Format(GetRSText("RSCantStartConference"), AError.what());
  } catch (const std::exception&) {
    // A translation without its "%s": the text alone.
    text = GetRSText("RSCantStartConference");
  }
  ShowToast(text);
}

// FStarted is cleared before the filter is stopped, so PlayingAudio and PlayingVideo already
// answer false during a slow stop.
void TQ3XAudioVideoServerNextGen::Stop(bool AFastRestart) {
  Ptr<IQ3XVideoConferenceSenderMediaFilter> filter;
  {
    TQ3XLockGuard g(FLock.get());
    FStarted = false;
    filter = FVideoConferenceSender;
  }
  if (filter) {
    filter->Stop(!AFastRestart);
    TQ3XLockGuard g(FLock.get());
    // A full stop always ends in fsFreed. A fast stop turns fsRunning into fsKeptCapture but
    // leaves fsFreed alone: Stop(false) followed by Stop(true) is still fsFreed, because the
    // second stop cannot bring back a capture already let go.
    if (!AFastRestart)
      FFilterStop = fsFreed;
    else if (FFilterStop == fsRunning)
      FFilterStop = fsKeptCapture;
  }
  NotifyObserver();
}

bool TQ3XAudioVideoServerNextGen::ConferencePlaying() {
  TQ3XLockGuard g(FLock.get());
  return FStarted;
}

// Needs the present wish as well as what the last start sent, so clearing the wish makes this
// false at once, before any restart.
bool TQ3XAudioVideoServerNextGen::PlayingAudio() {
  TQ3XLockGuard g(FLock.get());
  return FWantToSendAudio && FStarted && FSendingAudio;
}

bool TQ3XAudioVideoServerNextGen::PlayingVideo() {
  TQ3XLockGuard g(FLock.get());
  return FWantToSendVideo && FStarted && FSendingVideo;
}

// Looks only at the stored name, whereas PlanSending asks the chooser. True here does not promise
// that a start will find a camera.
bool TQ3XAudioVideoServerNextGen::IsVideoDeviceSelected() { return !FSettings->GetVideoDevice().empty(); }

bool TQ3XAudioVideoServerNextGen::GetWantToSendVideo() {
  TQ3XLockGuard g(FLock.get());
  return FWantToSendVideo;
}

// Only records the wish for this sender. The filter takes it up at the next Start, and the stored
// settings are not changed.
void TQ3XAudioVideoServerNextGen::SetWantToSendVideo(bool AValue) {
  TQ3XLockGuard g(FLock.get());
  FWantToSendVideo = AValue;
}

bool TQ3XAudioVideoServerNextGen::GetWantToSendAudio() {
  TQ3XLockGuard g(FLock.get());
  return FWantToSendAudio;
}

void TQ3XAudioVideoServerNextGen::SetWantToSendAudio(bool AValue) {
  TQ3XLockGuard g(FLock.get());
  FWantToSendAudio = AValue;
}

void TQ3XAudioVideoServerNextGen::EnableOrDisableBlurring() {
  Ptr<IQ3XVideoConferenceSenderMediaFilter> filter;
  {
    TQ3XLockGuard g(FLock.get());
    filter = FVideoConferenceSender;
  }
  Ptr<IQ3XImageBlurringMediaFilter> blur;
  if (filter && Supports(filter->GetBlurringFilter(), blur)) blur->SetActiveFilter(blur->GetActiveFilter());
  LogHook()->LogInfo(this, "Exit procedure TQ3XAudioVideoServerNextGen.EnableOrDisableBlurring;");
}

bool TQ3XAudioVideoServerNextGen::GetWantToBlurring() {
  Ptr<IQ3XVideoConferenceSenderMediaFilter> filter;
  {
    TQ3XLockGuard g(FLock.get());
    filter = FVideoConferenceSender;
  }
  return filter && filter->GetWanttoBlurring();
}

// Asserts "na" when there is no filter or its preview renderer lacks the interface, so it must not
// be called after Finalize.
Ptr<IQ3XCrossVideoRenderer> TQ3XAudioVideoServerNextGen::GetVideoRenderer() {
  TQ3XLockGuard g(FLock.get());
  Ptr<IQ3XCrossVideoRenderer> renderer;
  if (FVideoConferenceSender) Supports(FVideoConferenceSender->GetLocalPreviewRenderer(), renderer);
  Q3X_ASSERT(renderer != nullptr, "na");
  return renderer;
}

// A new observer is updated straight away and so need not wait for the next change. Null removes
// the present one.
void TQ3XAudioVideoServerNextGen::SetObserver(const Ptr<IQ3XObserver>& AObserver) {
  {
    std::lock_guard g(FObserverLock);
    FObserver = AObserver;
  }
  if (AObserver) AObserver->Update(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(this)));
}

// Decode splits the published name into a base name and an address; the base name is not needed
// here.
TQ3XCommAddress TQ3XAudioVideoServerNextGen::GetCommAddress() {
  std::string base;
  TQ3XCommAddress address;
  FPublishedOutPutNameManager->Decode(FPublishedVideoConferenceSenderName, base, address);
  return address;
}

Ptr<IQ3XBitrateLimiter> TQ3XAudioVideoServerNextGen::GetBitrateLimiter() {
  TQ3XLockGuard g(FLock.get());
  Ptr<IQ3XBitrateLimiter> limiter;
  Supports(FVideoConferenceSender, limiter);
  return limiter;
}

Ptr<IQ3XVideoConferenceSenderMediaFilter> TQ3XAudioVideoServerNextGen::SenderFilter() {
  TQ3XLockGuard g(FLock.get());
  return FVideoConferenceSender;
}

// The order matters. Leaving the meeting settings first keeps a switch change from restarting the
// sender. Stop comes next because it still needs the filter, and its notification still reaches
// the observer. Only then are the filter and the observer dropped.
void TQ3XAudioVideoServerNextGen::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  MeetingSettings()->RemoveServer(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(this)));
  Stop(false);
  Ptr<IQ3XVideoConferenceSenderMediaFilter> filter;
  {
    TQ3XLockGuard g(FLock.get());
    // Moving the pointer out under the lock makes later calls see no filter, while the local copy
    // keeps it alive until the renderer's callback has been removed.
    filter = std::move(FVideoConferenceSender);
  }
  {
    std::lock_guard g(FObserverLock);
    FObserver = nullptr;
  }
  // The preview renderer forgets this sender before the filter goes.
  Ptr<IQ3XCrossVideoRenderer> renderer;
  if (filter && Supports(filter->GetLocalPreviewRenderer(), renderer))
    renderer->SetOnInputFrameSizeEvent(nullptr);
}

}  // namespace q3x
