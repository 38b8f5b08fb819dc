#include "Client/Src/UI/Scene/AudioVideoServer/Impl/Q3XAudioVideoServerSceneControllerImpl.h"

#include <algorithm>
#include <cctype>

#include "Client/Src/UI/Scene/TileParts/Q3XTileText.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

constexpr uint32_t cVoiceActivationDelayMs = 300;
constexpr uint32_t cVoiceDeactivationDelayMs = 1000;
constexpr uint32_t cAskTalkMs = 10000;
constexpr const char* cHiddenTag = "hidden";

}  // namespace

TQ3XAudioVideoServerSceneController::TQ3XAudioVideoServerSceneController(
    const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
    Ptr<IQ3XAudioVideoServer> AAudioVideoServer, Ptr<IQ3XAudioVideoConfig> AAudioVideoConfig,
    Ptr<IQ3XWebcamConfigController> AWebcamConfig,
    const Ptr<IQ3XObserverInMainThreadFactory>& AObserverInMainThreadFactory,
    Ptr<IQ3XFinalizable> AQoSManager, Ptr<IQ3XAudioVideoServerView> AAudioVideoServerView,
    const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
    Ptr<IQ3XCommunicationManager> ACommunicationManager, bool ANoVideoServer, Ptr<IQ3XBus> ABus)
    : FAudioVideoServer(std::move(AAudioVideoServer)),
      FAudioVideoConfig(std::move(AAudioVideoConfig)),
      FWebcamConfig(std::move(AWebcamConfig)),
      FAudioVideoServerView(std::move(AAudioVideoServerView)),
      FCommunicationManager(std::move(ACommunicationManager)),
      FObserverInMainThreadFactory(AObserverInMainThreadFactory),
      FQoSManager(std::move(AQoSManager)),
      FBus(std::move(ABus)) {
  Q3X_ASSERT(FAudioVideoServer != nullptr, "avs");
  Q3X_ASSERT(FAudioVideoConfig != nullptr, "cm");
  Q3X_ASSERT(FWebcamConfig != nullptr, "wc");
  Q3X_ASSERT(FAudioVideoServerView != nullptr, "avsv");
  Q3X_ASSERT(FCommunicationManager != nullptr, "cmsv");
  Q3X_ASSERT(ABrivelStageController != nullptr, "avsv");
  Q3X_ASSERT(AInMeetingRightsManager != nullptr, "rm");
  FBrivelStageController = WeakRef(ABrivelStageController);
  FInMeetingRightsManager = WeakRef(AInMeetingRightsManager);
  FAudioVideoServerView->SetVideoRenderer(FAudioVideoServer->GetVideoRenderer());
  Q3X_ASSERT(FQoSManager != nullptr, "qm");
  Q3X_ASSERT(FObserverInMainThreadFactory != nullptr, "of");
  Q3X_ASSERT(FBus != nullptr, "bus");
  FNoVideoServer = ANoVideoServer;
}

void TQ3XAudioVideoServerSceneController::AfterConstruction() {
  TQ3XFinalizableWeakInterfacedObject::AfterConstruction();
  // What hands this controller to others runs once it is whole.
  FObserverInMainThread =
      FObserverInMainThreadFactory->CreateObserver(IInterfacePtr(Ptr<IQ3XObserver>(this)), false);
  FObserverInMainThreadFactory = nullptr;
  FAudioVideoServer->SetObserver(Query<IQ3XObserver>(IInterfacePtr(FObserverInMainThread)));
  FAudioVideoConfig->AddObserver(Ptr<IQ3XAudioVideoSettingChangeAware>(this));
  FHasAudioVideoFeature = false;
  FWaitingCanTalk = false;
  FConferenceWasPlaying = false;
  FWantToSendVideo = FAudioVideoServer->GetWantToSendVideo();
  FWantToSendAudio = FAudioVideoServer->GetWantToSendAudio();
  FConnectedMeeting = true;
  FIsVideoDeviceSelected = false;
  FAudioPlaying = false;
  FVideoPlaying = false;
  TimerAskTalk = std::make_unique<TQ3XUITimer>();
  TimerAskTalk->SetEnabled(false);
  TimerAskTalk->SetInterval(cAskTalkMs);
  TimerAskTalk->SetOnTimer([this](TObject*) { AskTalkTimerTick(); });
  FHasAudioVideoFeature = FAudioVideoConfig->HasAudioVideoFeature();
  FCurrentVoiceActivity = false;
  FLastVoiceActivity = false;
  FVoiceActivityTimer = std::make_unique<TQ3XUITimer>();
  FVoiceActivityTimer->SetEnabled(false);
  FVoiceActivityTimer->SetInterval(cVoiceActivationDelayMs);
  FVoiceActivityTimer->SetOnTimer([this](TObject*) { VoiceActivityTimerTick(); });
  const Ptr<IQ3XBusReceiver> receiver(this);
  FBus->Subscribe(receiver, cBusChannel_VoiceEngineSender_AudioInfoToShow, true);
  FBus->Subscribe(receiver, cBusChannel_QMDSComMgr_Websocket_IsConnected, true);
  FBus->Subscribe(receiver, cBusChannel_Key_Escape, true);
  FBus->Subscribe(receiver, cBusChannel_SendReaction, true);
  FMeetingKind = cMkStandard;
  if (const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager())
    rights->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
}

TQ3XAudioVideoServerSceneController::~TQ3XAudioVideoServerSceneController() = default;

Ptr<IQ3XBrivelStageController> TQ3XAudioVideoServerSceneController::Stage() {
  Ptr<IQ3XBrivelStageController> stage;
  WeakRefGetAs(FBrivelStageController, stage);
  return stage;
}

Ptr<IQ3XInMeetingRightsManager> TQ3XAudioVideoServerSceneController::RightsManager() {
  Ptr<IQ3XInMeetingRightsManager> rights;
  WeakRefGetAs(FInMeetingRightsManager, rights);
  return rights;
}

void TQ3XAudioVideoServerSceneController::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (!AObserver) return;
  FObserverList.push_back(AObserver);
  AObserver->Update(IInterfacePtr(Ptr<IQ3XAudioVideoServerController>(this)));
}

void TQ3XAudioVideoServerSceneController::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  const auto at = std::find_if(FObserverList.begin(), FObserverList.end(), [&](const Ptr<IQ3XObserver>& o) {
    return Identity(o) == Identity(AObserver);
  });
  if (at != FObserverList.end()) FObserverList.erase(at);
}

void TQ3XAudioVideoServerSceneController::NotifyObservers(const IInterfacePtr&) {
  // A copy: an observer may register or leave while it is told.
  const std::vector<Ptr<IQ3XObserver>> observers = FObserverList;
  const IInterfacePtr self(Ptr<IQ3XAudioVideoServerController>(this));
  for (auto it = observers.rbegin(); it != observers.rend(); ++it) (*it)->Update(self);
}

void TQ3XAudioVideoServerSceneController::SetWantToSendAudio(bool AValue) {
  if (FWantToSendAudio == AValue) return;
  FWantToSendAudio = AValue;
  ApplySendState(true);
}

void TQ3XAudioVideoServerSceneController::SetWantToSendVideo(bool AValue) {
  if (FWantToSendVideo == AValue) return;
  FWantToSendVideo = AValue;
  ApplySendState(true);
}

void TQ3XAudioVideoServerSceneController::StartSending(bool AFastRestart) {
  if (FAudioVideoServer) FAudioVideoServer->Start(AFastRestart);
}

void TQ3XAudioVideoServerSceneController::ApplySendState(bool AForce) {
  if (!FAudioVideoServer) return;
  const bool audio = FWantToSendAudio && FCanSendAudio;
  const bool video = FWantToSendVideo && FCanSendVideo;
  if (!AForce && audio == FAudioPlaying && video == FVideoPlaying) return;
  // The video does not change: the camera capture stays open.
  const bool fast = FAudioVideoServer->PlayingVideo() == video;
  FAudioVideoServer->SetWantToSendAudio(audio);
  FAudioVideoServer->SetWantToSendVideo(video);
  if (!audio && !video) {
    FAudioVideoServer->Stop(fast);
  } else if (FAudioPlaying || FVideoPlaying) {
    FAudioVideoServer->Stop(fast);
    StartSending(fast);
  } else {
    StartSending(false);
  }
}

void TQ3XAudioVideoServerSceneController::SetSettingAudioVideo(bool AValue) {
  if (FSettingAudioVideo == AValue) return;
  FSettingAudioVideo = AValue;
  if (AValue) {
    FConferenceWasPlaying = FAudioPlaying || FVideoPlaying;
    // The settings dialog gets the devices.
    if (FConferenceWasPlaying && FAudioVideoServer) FAudioVideoServer->Stop(false);
  } else {
    if (FConferenceWasPlaying && FConnectedMeeting) StartSending(false);
    FConferenceWasPlaying = false;
  }
}

bool TQ3XAudioVideoServerSceneController::PlayingAudio() {
  return FAudioVideoServer && FAudioVideoServer->PlayingAudio();
}

bool TQ3XAudioVideoServerSceneController::PlayingVideo() {
  return FAudioVideoServer && FAudioVideoServer->PlayingVideo();
}

bool TQ3XAudioVideoServerSceneController::GetWantToBlurring() {
  return FAudioVideoServer && FAudioVideoServer->GetWantToBlurring();
}

void TQ3XAudioVideoServerSceneController::EnableOrDisableBlurring() {
  if (FAudioVideoServer) FAudioVideoServer->EnableOrDisableBlurring();
}

Ptr<IQ3XCrossVideoRenderer> TQ3XAudioVideoServerSceneController::GetVideoRenderer() {
  return FAudioVideoServer ? FAudioVideoServer->GetVideoRenderer() : nullptr;
}

void TQ3XAudioVideoServerSceneController::SetNickName(const std::string& ANickName) {
  FNickName = ANickName;
  UpdateHiddenTag();
  if (FAudioVideoServerView) FAudioVideoServerView->SetNickname(ANickName);
}

void TQ3XAudioVideoServerSceneController::SwitchVideo() {
  if (!FAudioVideoServer) return;
  const TQ3XDeviceNameList devices = FWebcamConfig->GetVideoDevices();
  std::vector<std::string> cameras;
  if (devices) {
    std::vector<std::string>& list = devices->LockList();
    cameras = list;
    devices->UnlockList();
  }
  if (cameras.size() < 2) return;
  const bool was = FAudioPlaying || FVideoPlaying;
  if (was) FAudioVideoServer->Stop(false);
  std::string configured;
  if (const Ptr<IQ3XAudioVideoSettings> settings = FAudioVideoConfig->GetSettings())
    configured = AsciiLowerCopy(settings->GetVideoDevice());
  int32_t index = -1;
  if (!configured.empty()) {
    for (size_t i = 0; i < cameras.size(); ++i)
      if (AsciiLowerCopy(cameras[i]) == configured) {
        index = static_cast<int32_t>(i);
        break;
      }
  }
  FWebcamConfig->SelectWebcamDevice(cameras[static_cast<size_t>(index + 1) % cameras.size()]);
  if (was) StartSending(false);
}

void TQ3XAudioVideoServerSceneController::TogglePodium() {
  if (const Ptr<IQ3XBrivelStageController> stage = Stage())
    stage->SetPodium(Self(), !stage->IsOnPodium(Self()));
}

void TQ3XAudioVideoServerSceneController::ExclusivePodium() {
  if (const Ptr<IQ3XBrivelStageController> stage = Stage()) {
    stage->RemoveAllPodium();
    stage->SetPodium(Self(), true);
  }
}

void TQ3XAudioVideoServerSceneController::QuitApart() {
  if (FCommunicationManager) FCommunicationManager->OutOfAllComm(SessionID());
}

void TQ3XAudioVideoServerSceneController::RequestHandRemoval() {
  if (FBus) FBus->Send(cBusChannel_RequestHandRemoval, nullptr);
}

void TQ3XAudioVideoServerSceneController::SetMeetingKind(TQ3XMeetingKind AMeetingKind) {
  MeetingKindChanged(AMeetingKind);
  if (AMeetingKind == cMkVideoPresence) EnableVideoPresenceMode(-1);
}

void TQ3XAudioVideoServerSceneController::MeetingKindChanged(TQ3XMeetingKind AMeetingKind) {
  FMeetingKind = AMeetingKind;
  UpdateHiddenTag();
}

void TQ3XAudioVideoServerSceneController::EnableVideoPresenceMode(int32_t AGroupId) {
  if (FAudioVideoServerView) FAudioVideoServerView->EnableVideoPresenceMode(AGroupId);
  if (const Ptr<IQ3XBrivelStageController> stage = Stage()) stage->HideStageButtons(Self());
}

void TQ3XAudioVideoServerSceneController::DisableVideoPresenceMode(int32_t AGroupId) {
  if (FAudioVideoServerView) FAudioVideoServerView->DisableVideoPresenceMode(AGroupId);
  if (const Ptr<IQ3XBrivelStageController> stage = Stage()) stage->ShowStageButtons(Self());
}

int32_t TQ3XAudioVideoServerSceneController::SessionID() {
  return FAudioVideoServer ? FAudioVideoServer->GetCommAddress().SiteId() : 0;
}

void TQ3XAudioVideoServerSceneController::OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) {
  if (!AAttendee || AAttendee->GetSessionID() != SessionID()) return;
  const TQ3XInMeetingRights rights = AAttendee->GetRights();
  FCanSendAudio = rights.Contains(crCanSendAudio);
  FCanSendVideo = rights.Contains(crCanSendVideo);
  ApplySendState(false);
  NotifyObservers(nullptr);
  UpdateHiddenTag();
}

void TQ3XAudioVideoServerSceneController::UpdateHiddenTag() {
  const Ptr<IQ3XBrivelStageController> stage = Stage();
  if (!stage) return;
  if (FNoVideoServer) {
    stage->TagScene(Self(), cHiddenTag);
    return;
  }
  if (FNickName == tile::cRecorderNickname) {
    if (FMeetingKind == cMkVideoPresence)
      stage->RemoveTagFromScene(Self(), cHiddenTag);
    else
      stage->TagScene(Self(), cHiddenTag);
    return;
  }
  if (FMeetingKind == cMkWebinar) {
    if (FCanSendAudio)
      stage->RemoveTagFromScene(Self(), cHiddenTag);
    else
      stage->TagScene(Self(), cHiddenTag);
    return;
  }
  stage->RemoveTagFromScene(Self(), cHiddenTag);
  if (const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager()) {
    const TQ3XInMeetingRights mine = rights->GetMyRights();
    if (mine.Contains(crPassiveRemoteRoom) && !mine.Contains(crCanSendAudio) &&
        !mine.Contains(crCanSendVideo))
      stage->TagScene(Self(), cHiddenTag);
  }
}

void TQ3XAudioVideoServerSceneController::UpdateAspectInfos() {
  const Ptr<IQ3XBrivelStageController> stage = Stage();
  if (!stage || !FVideoPlaying || !FAudioVideoServer) return;
  const Ptr<IQ3XCrossVideoRenderer> renderer = FAudioVideoServer->GetVideoRenderer();
  if (!renderer) return;
  int32_t width = 0, height = 0;
  renderer->GetInputFrameSize(width, height);
  // Before the first picture the size is 0 x 0: no ratio yet.
  if (width <= 0 || height <= 0) return;
  stage->SetAspectInfos(Self(), static_cast<float>(width) / static_cast<float>(height), 0);
}

void TQ3XAudioVideoServerSceneController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAudioVideoServerSceneController.Update");
  if (!FAudioVideoServer) return;
  Ptr<IQ3XAudioVideoServer> server;
  if (!Supports(AObservable, server)) return;
  FVideoPlaying = server->PlayingVideo();
  FAudioPlaying = server->PlayingAudio();
  FIsVideoDeviceSelected = server->IsVideoDeviceSelected();
  if (FAudioVideoServerView) {
    TQ3XAudioVideoServerSceneState state = ssUnactiveConference;
    if (FVideoPlaying && FAudioPlaying)
      state = ssVideoAudioSend;
    else if (FAudioPlaying)
      state = ssAudioSendOnly;
    else if (FVideoPlaying)
      state = ssVideoSendOnly;
    FAudioVideoServerView->SetState(state);
  }
  if (!FAudioPlaying) {
    FLastVoiceActivity = false;
    FCurrentVoiceActivity = false;
    FLastAudioLevel = 0;
    if (FVoiceActivityTimer) FVoiceActivityTimer->SetEnabled(false);
    if (FAudioVideoServerView) FAudioVideoServerView->UpdateAudioInfo(false, 0);
  }
  UpdateAspectInfos();
  NotifyObservers(nullptr);
}

void TQ3XAudioVideoServerSceneController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                             const std::string& ASourceChannel) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAudioVideoServerSceneController.BusMessageReceived");
  if (!APayLoad || IsFinalized()) return;
  if (ASourceChannel == cBusChannel_SendReaction) {
    Ptr<IQ3XSceneModelList> model;
    if (!Supports(APayLoad, model)) return;
    Ptr<IQ3XBoolean> visible;
    Ptr<IQ3XInteger> reaction;
    if (!Supports(model->GetSceneModel("reactionValue"), visible) ||
        !Supports(model->GetSceneModel("reaction"), reaction))
      return;
    const int32_t value = reaction->GetValue();
    // Another component's value: only the reactions that exist.
    if (value < 0 || value >= cReactionCount) return;
    if (FAudioVideoServerView)
      FAudioVideoServerView->SetReaction(static_cast<TQ3XReactions>(value), visible->GetValue());
  } else if (ASourceChannel == cBusChannel_Key_Escape) {
    if (FMeetingKind == cMkVideoPresence) QuitApart();
  } else if (ASourceChannel == cBusChannel_QMDSComMgr_Websocket_IsConnected) {
    Ptr<IQ3XBoolean> connected;
    if (Supports(APayLoad, connected)) FConnectedMeeting = connected->GetValue();
  } else {
    Ptr<IQ3XSceneModelList> model;
    if (!Supports(APayLoad, model)) return;
    Ptr<IQ3XBoolean> activity;
    Ptr<IQ3XInteger> level;
    if (!Supports(model->GetSceneModel("VoiceActivity"), activity) ||
        !Supports(model->GetSceneModel("AudioLevel"), level) || !FAudioVideoServerView)
      return;
    FLastVoiceActivity = activity->GetValue();
    FLastAudioLevel = std::clamp(level->GetValue(), 0, 100);
    FVoiceActivityTimer->SetEnabled(FLastVoiceActivity != FCurrentVoiceActivity);
    if (FCurrentVoiceActivity) FAudioVideoServerView->UpdateAudioInfo(true, FLastAudioLevel);
  }
}

void TQ3XAudioVideoServerSceneController::VoiceActivityTimerTick() {
  if (!FAudioVideoServerView) return;
  FCurrentVoiceActivity = FLastVoiceActivity;
  FVoiceActivityTimer->SetEnabled(false);
  FVoiceActivityTimer->SetInterval(FCurrentVoiceActivity ? cVoiceDeactivationDelayMs
                                                         : cVoiceActivationDelayMs);
  FAudioVideoServerView->UpdateAudioInfo(FCurrentVoiceActivity, FLastAudioLevel);
}

void TQ3XAudioVideoServerSceneController::AskTalkTimerTick() {
  FWaitingCanTalk = false;
  TimerAskTalk->SetEnabled(false);
  NotifyObservers(nullptr);
}

uint32_t TQ3XAudioVideoServerSceneController::VoiceActivityInterval() const {
  return FVoiceActivityTimer ? FVoiceActivityTimer->GetInterval() : 0;
}

bool TQ3XAudioVideoServerSceneController::VoiceActivityTimerEnabled() const {
  return FVoiceActivityTimer && FVoiceActivityTimer->GetEnabled();
}

void TQ3XAudioVideoServerSceneController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  const Ptr<IQ3XBusReceiver> receiver(this);
  if (FBus) FBus->UnSubscribe(receiver);
  if (FVoiceActivityTimer) FVoiceActivityTimer->SetEnabled(false);
  if (TimerAskTalk) TimerAskTalk->SetEnabled(false);
  if (const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager())
    rights->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  FAudioVideoServerView = nullptr;
  if (FObserverInMainThread) FObserverInMainThread->Finalize();
  FObserverInMainThread = nullptr;
  if (FQoSManager) FQoSManager->Finalize();
  FQoSManager = nullptr;
  const Ptr<IQ3XAudioVideoServer> server = std::move(FAudioVideoServer);
  if (server) {
    server->SetObserver(nullptr);
    Ptr<IQ3XFinalizable> finalizable;
    if (Supports(server, finalizable)) finalizable->Finalize();
  }
  if (FAudioVideoConfig) FAudioVideoConfig->RemoveObserver(Ptr<IQ3XAudioVideoSettingChangeAware>(this));
  FObserverList.clear();
}

}  // namespace q3x
