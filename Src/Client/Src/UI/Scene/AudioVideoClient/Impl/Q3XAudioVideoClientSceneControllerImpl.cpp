/*
 * Drives one remote participant's tile from three sources: the receiver's observer events, bus
 * messages and callbacks about rights, meeting kind or settings. Receiver events arrive through a
 * main-thread adapter at Update, which copies the playing state into fields that the getters and
 * the aspect ratio code then read. Voice samples take a slower path: AudioInfoReceived stores the
 * latest one and a timer tick decides whether the shown state follows it. Nickname, rights and
 * meeting kind together settle the tile's kind and its "hidden" tag, so a change to one of them
 * re-evaluates the tag. The stage and the rights manager are held weakly and may be gone at any
 * call, while Finalize cuts the links to the other collaborators in a set order.
 */
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientSceneControllerImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererSizeChangeNotifier.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XMeetingActivityLog.h"
#include "Packages/MediaGraph/Q3XVoiceEngine.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

namespace {

// Both are timer intervals in milliseconds. The longer second one bridges short pauses: 600 ms of
// silence between two sentences ends before the 1000 ms are up, so the tile stays lit.
constexpr uint32_t cVoiceActivationDelay = 300;
constexpr uint32_t cVoiceDeactivationDelay = 1000;

// A text shorter than the prefix never matches, and an empty prefix matches every text.
bool StartsWith(const std::string& AText, std::string_view APrefix) {
  return AText.size() >= APrefix.size() && std::string_view(AText).substr(0, APrefix.size()) == APrefix;
}

}  // namespace

// Asserts each required collaborator before its first use, then registers with the rights manager,
// the receiver, the bus and the configuration. The steps at the end depend on the earlier ones:
// the hidden tag needs the stage reference, the session ID, the meeting kind and the rights to be
// in place.
TQ3XAudioVideoClientSceneController::TQ3XAudioVideoClientSceneController(
    const TQ3XAudioVideoClientControllerArgs& A) {
  Q3X_ASSERT(A.AudioVideoClient != nullptr, "avc");
  Q3X_ASSERT(A.View != nullptr, "avc");
  Q3X_ASSERT(A.BrivelStageController != nullptr, "avc");
  FAudioVideoClient = A.AudioVideoClient;
  FAudioVideoClientView = A.View;
  // Only a weak reference is kept, so the tile does not keep the stage alive. Use Stage() for each
  // access and test the result.
  FBrivelStageController = WeakRef(A.BrivelStageController);
  FAudioVideoClientView->SetVideoRenderer(FAudioVideoClient->GetVideoRenderer());

  Q3X_ASSERT(A.InMeetingRightsManager != nullptr, "rm");
  FInMeetingRightsManager = WeakRef(A.InMeetingRightsManager);
  A.InMeetingRightsManager->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  Q3X_ASSERT(A.AudioVideoConfig != nullptr, "avc");
  FAudioVideoConfig = A.AudioVideoConfig;
  Q3X_ASSERT(A.LocalCommunicationManager != nullptr, "lcm");
  FLocalCommunicationManager = A.LocalCommunicationManager;
  FLocalSessionID = A.LocalSessionID;
  FNoGatewayRemoteControls = false;

  Q3X_ASSERT(A.ObserverInMainThreadFactory != nullptr, "of");
  // Update asserts the main thread, while the receiver's frame-size event comes from a media
  // thread. The receiver is therefore given this adapter as its observer and not the controller
  // itself.
  FObserverInMainThread =
      A.ObserverInMainThreadFactory->CreateObserver(IInterfacePtr(Ptr<IQ3XObserver>(this)), false);
  FAudioVideoClient->SetObserver(As<IQ3XObserver>(FObserverInMainThread));

  Q3X_ASSERT(A.QoSManager != nullptr, "qm");
  FQoSManager = A.QoSManager;
  Q3X_ASSERT(A.SubStageGatewayController != nullptr, "ssgc");
  FSubStageGatewayController = A.SubStageGatewayController;
  Q3X_ASSERT(A.Bus != nullptr, "bus");
  FBus = A.Bus;
  FCurrentVoiceActivity = false;
  FLastVoiceActivity = false;
  FLogMeetingActivity = A.LogMeetingActivity;

  FVoiceActivityTimer = std::make_unique<TQ3XUITimer>();
  FVoiceActivityTimer->SetEnabled(false);
  FVoiceActivityTimer->SetInterval(cVoiceActivationDelay);
  // The callback captures a bare this, so the timer must not outlive the controller.
  FVoiceActivityTimer->SetOnTimer([this](TObject*) { VoiceActivityTimerTick(); });
  FIsEncrypted = false;

  FRemoteSessionID = A.RemoteSessionID;
  // The ID completes the channel names: for session 42 the voice channel is
  // "VoiceEngineReceiver.AudioInfoToShow.For_42". Messages about other participants go to other
  // channels.
  const std::string id = std::to_string(FRemoteSessionID);
  const Ptr<IQ3XBusReceiver> self(this);
  FBus->Subscribe(self, cVoiceEngineReceiverAudioInfoPrefix + id, true);
  FBus->Subscribe(self, cEncryptedMediaIsEncryptedPrefix + id, true);
  FBus->Subscribe(self, cWebsocketIsConnectedChannel, true);

  FGatewayRemote = A.GatewayRemote;
  FConferenceWasPlaying = FAudioVideoClient->PlayingAudio() || FAudioVideoClient->PlayingVideo();
  // No connection message has been handled yet, so a receiver that already plays is taken as a
  // sign of being connected.
  FConnectedToMeeting = FConferenceWasPlaying;
  FAudioVideoConfig->AddObserver(Ptr<IQ3XAudioVideoSettingChangeAware>(this));

  FGroupId = 0;
  UpdateSceneKind();
  FAspectRatio = 4.0f / 3.0f;
  FMeetingKind = FLocalCommunicationManager->GetMeetindKind();
  // Must come before MeetingKindChanged, which decides the hidden tag from FRights. If the
  // participant is not in the attendee list yet, the rights are empty and a webinar tile starts
  // hidden until OnRightsChange brings crCanSendAudio.
  FRights = GetRemoteRights();
  MeetingKindChanged(FMeetingKind);
}

// Writes the leave line with the last nickname. Exceptions are swallowed because one that escapes
// a destructor ends the program.
TQ3XAudioVideoClientSceneController::~TQ3XAudioVideoClientSceneController() {
  if (FLogMeetingActivity) {
    try {
      Activity(cActivityLeaveMeeting);
    } catch (...) {
    }
  }
  FVoiceActivityTimer.reset();
}

// Returns null once the stage is gone, so callers keep the result in a local and test it before
// use.
Ptr<IQ3XBrivelStageController> TQ3XAudioVideoClientSceneController::Stage() {
  Ptr<IQ3XBrivelStageController> stage;
  WeakRefGetAs(FBrivelStageController, stage);
  return stage;
}

Ptr<IQ3XInMeetingRightsManager> TQ3XAudioVideoClientSceneController::RightsManager() {
  Ptr<IQ3XInMeetingRightsManager> rights;
  WeakRefGetAs(FInMeetingRightsManager, rights);
  return rights;
}

void TQ3XAudioVideoClientSceneController::Activity(const char* AActivity) {
  LogMeetingActivity(FLogMeetingActivity, this, FNickName, AActivity, "");
}

void TQ3XAudioVideoClientSceneController::SetNickName(const std::string& ANickName) {
  // Set first: the join line, IsRecorder and the scene kind below all read this field.
  FNickName = ANickName;
  Activity(cActivityJoinMeeting);
  UpdateHiddenTag(FRights);
  UpdateSceneKind();
  if (FAudioVideoClientView) FAudioVideoClientView->SetNickname(ANickName);
}

void TQ3XAudioVideoClientSceneController::SetReaction(TQ3XReactions AReaction, bool AVisible) {
  if (FAudioVideoClientView) FAudioVideoClientView->SetReaction(AReaction, AVisible);
}

void TQ3XAudioVideoClientSceneController::TogglePodium() {
  if (const auto stage = Stage()) stage->SetPodium(Scene(), !stage->IsOnPodium(Scene()));
}

void TQ3XAudioVideoClientSceneController::ExclusivePodium() {
  if (const auto stage = Stage()) {
    // Clearing comes first, since it would otherwise take this tile off the podium again.
    stage->RemoveAllPodium();
    stage->SetPodium(Scene(), true);
  }
}

void TQ3XAudioVideoClientSceneController::DisconnectUser() {
  if (const auto rights = RightsManager()) rights->DisconnectAttendee(FRemoteSessionID);
}

void TQ3XAudioVideoClientSceneController::ApartCommunication() {
  if (FLocalCommunicationManager) FLocalCommunicationManager->EnterInComm(FLocalSessionID, FRemoteSessionID);
}

void TQ3XAudioVideoClientSceneController::OutOfAllComm() {
  if (FLocalCommunicationManager) FLocalCommunicationManager->OutOfAllComm(FRemoteSessionID);
}

void TQ3XAudioVideoClientSceneController::SetNoGatewayRemoteControls(bool AEnabled) {
  FNoGatewayRemoteControls = AEnabled;
  UpdateGatewayRemoteButton();
}

// Without a gateway remote or a sub-stage nothing is pushed. The model carries the tile's view
// beside the remote, so the pushed scene can reach both.
void TQ3XAudioVideoClientSceneController::Initialize() {
  if (!FGatewayRemote || !FSubStageGatewayController) return;
  auto model = Make<TQ3XSceneModelList>();
  model->AddSceneModel("GatewayRemote", IInterfacePtr(FGatewayRemote));
  model->AddSceneModel("AudioVideoClientView", IInterfacePtr(FAudioVideoClientView));
  FSubStageGatewayController->PushScene("gatewayRemoteScene", IInterfacePtr(Ptr<IQ3XSceneModelList>(model)),
                                        true);
}

void TQ3XAudioVideoClientSceneController::Deactivate() {
  if (FSubStageGatewayController) FSubStageGatewayController->FlushAllScenes();
}

void TQ3XAudioVideoClientSceneController::Update(const IInterfacePtr&) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAudioVideoClientSceneController.Update");
  Q3X_ASSERT(FAudioVideoClient != nullptr);
  // PlayingVideo() and IsIgnoringConference() of the controller answer from these copies, so
  // between two updates they give the state of the last one.
  FPlayingVideo = FAudioVideoClient->PlayingVideo();
  FPlayingAudio = FAudioVideoClient->PlayingAudio();
  FIsIgnoringConference = FAudioVideoClient->IsIgnoringConference();
  if (FPlayingVideo) FBus->Send(cRefreshVideoRendererChannel, Make<TQ3XString>(std::string()));
  if (FAudioVideoClientView) {
    // Stays in force when neither sound nor video plays.
    TQ3XAudioVideoClientSceneState state = ssUnactiveConference;
    if (FPlayingVideo && FPlayingAudio)
      state = ssVideoAudioSend;
    else if (FPlayingVideo)
      state = ssVideoSendOnly;
    else if (FPlayingAudio)
      state = ssAudioSendOnly;
    FAudioVideoClientView->SetState(state);
  }
  // Without sound the debounce is skipped: the tile goes dark at once, a pending tick is cancelled
  // so that it cannot light the tile later, and a participant shown as speaking gets the closing
  // activity line.
  if (!FPlayingAudio) {
    if (FCurrentVoiceActivity) Activity(cActivityStopSpeaking);
    FLastVoiceActivity = false;
    FLastAudioLevel = 0;
    FCurrentVoiceActivity = false;
    FVoiceActivityTimer->SetEnabled(false);
    if (FAudioVideoClientView) FAudioVideoClientView->UpdateAudioInfo(false, 0);
  }
  UpdateGatewayRemoteButton();
  // Hang-up needs both conditions: the local user may moderate and the remote site is a special
  // gateway user. If the rights manager is gone, the button keeps its last state.
  if (const auto rights = RightsManager()) {
    if (FAudioVideoClientView)
      FAudioVideoClientView->CanHangUp(rights->GetMyRights().Contains(crCanModerate) &&
                                       rights->IsSpecialGatewayUser(FRemoteSessionID));
  }
  UpdateAspectRatio();
}

void TQ3XAudioVideoClientSceneController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                             const std::string& ASourceChannel) {
  Q3X_ASSERT(IsMainThread());
  if (!APayLoad) return;
  if (ASourceChannel == cWebsocketIsConnectedChannel) {
    // EndSetup reads this flag, so the last message received during a setup decides: lost and then
    // connected again counts as connected.
    if (const auto connected = Query<IQ3XBoolean>(APayLoad)) FConnectedToMeeting = connected->GetValue();
    return;
  }
  // The prefix is enough to tell the channels apart, because only this participant's own channels
  // were subscribed to.
  if (StartsWith(ASourceChannel, cVoiceEngineReceiverAudioInfoPrefix)) {
    AudioInfoReceived(APayLoad);
  } else if (StartsWith(ASourceChannel, cEncryptedMediaIsEncryptedPrefix)) {
    const auto encrypted = Query<IQ3XBoolean>(APayLoad);
    // The view is told only when the value differs from the last one.
    if (encrypted && encrypted->GetValue() != FIsEncrypted) {
      FIsEncrypted = encrypted->GetValue();
      if (FAudioVideoClientView) FAudioVideoClientView->UpdateEncryptionState(FIsEncrypted);
    }
  }
}

// Ignores a payload that lacks either entry, so activity and level are always stored as a pair
// from the same message.
void TQ3XAudioVideoClientSceneController::AudioInfoReceived(const IInterfacePtr& APayLoad) {
  const auto list = Query<IQ3XSceneModelList>(APayLoad);
  if (!list || !FAudioVideoClientView) return;
  const auto activity = Query<IQ3XBoolean>(list->GetSceneModel("VoiceActivity"));
  const auto level = Query<IQ3XInteger>(list->GetSceneModel("AudioLevel"));
  if (!activity || !level) return;
  FLastVoiceActivity = activity->GetValue();
  FLastAudioLevel = level->GetValue();
  // The timer runs only while the latest sample disagrees with what is shown. While the tile is
  // lit, a silent sample enables it; a speaking sample before the tick disables it again and
  // nothing changes on screen.
  FVoiceActivityTimer->SetEnabled(FLastVoiceActivity != FCurrentVoiceActivity);
  // While the tile is dark the level is only stored; the tick that lights the tile passes it on.
  if (FCurrentVoiceActivity) FAudioVideoClientView->UpdateAudioInfo(true, FLastAudioLevel);
}

// Reached when samples have disagreed with the shown state for the whole interval. It adopts the
// latest sample, logs the change and stops the timer until the next disagreement.
void TQ3XAudioVideoClientSceneController::VoiceActivityTimerTick() {
  if (!FAudioVideoClientView) return;
  FCurrentVoiceActivity = FLastVoiceActivity;
  Activity(FCurrentVoiceActivity ? cActivityStartSpeaking : cActivityStopSpeaking);
  FVoiceActivityTimer->SetEnabled(false);
  // Sets the delay for the opposite change: after lighting up, the next wait is 1000 ms; after
  // going dark, it is 300 ms.
  FVoiceActivityTimer->SetInterval(FCurrentVoiceActivity ? cVoiceDeactivationDelay : cVoiceActivationDelay);
  FAudioVideoClientView->UpdateAudioInfo(FCurrentVoiceActivity, FLastAudioLevel);
}

// Answers false when the rights manager is gone, so the name alone is never enough.
bool TQ3XAudioVideoClientSceneController::IsRecorder() {
  if (FNickName != cRecorderNickname) return false;
  const auto rights = RightsManager();
  return rights && rights->IsSpecialGatewayUser(FRemoteSessionID);
}

void TQ3XAudioVideoClientSceneController::UpdateSceneKind() {
  TQ3XAudioVideoClientSceneKind kind = SceneKindOfNickname(FNickName);
  // A participant that only calls itself the recorder is shown as what it
  // is: the name alone must not hide its tile.
  if (kind == skRecorder && !IsRecorder()) kind = skUser;
  if (FAudioVideoClientView) FAudioVideoClientView->SetKind(kind);
}

// The recorder is tested first, so its tile stays hidden in a webinar whatever its rights; only
// the video presence kind shows it. The rights are a parameter, but the nickname and meeting kind
// come from the fields, which must be current.
void TQ3XAudioVideoClientSceneController::UpdateHiddenTag(TQ3XInMeetingRights ARights) {
  const auto stage = Stage();
  if (!stage) return;
  if (IsRecorder()) {
    if (FMeetingKind == cMkVideoPresence)
      stage->RemoveTagFromScene(Scene(), "hidden");
    else
      stage->TagScene(Scene(), "hidden");
  } else if (FMeetingKind == cMkWebinar) {
    // The right to send audio alone decides here: a webinar attendee with only crCanSendVideo
    // stays hidden.
    if (ARights.Contains(crCanSendAudio))
      stage->RemoveTagFromScene(Scene(), "hidden");
    else
      stage->TagScene(Scene(), "hidden");
  } else {
    // The tag is removed first and set again only for a passive remote room that may send neither
    // sound nor video. A room that gains crCanSendVideo thus becomes visible on the next call.
    stage->RemoveTagFromScene(Scene(), "hidden");
    if (ARights.Contains(crPassiveRemoteRoom) && !ARights.Contains(crCanSendAudio) &&
        !ARights.Contains(crCanSendVideo))
      stage->TagScene(Scene(), "hidden");
  }
}

// Looks the participant up by session ID. Not being listed, or having no rights manager, gives an
// empty set, which grants nothing.
TQ3XInMeetingRights TQ3XAudioVideoClientSceneController::GetRemoteRights() {
  if (const auto rights = RightsManager())
    for (const Ptr<IQ3XAttendee>& a : rights->GetAttendeeList())
      if (a && a->GetSessionID() == FRemoteSessionID) return a->GetRights();
  return {};
}

void TQ3XAudioVideoClientSceneController::UpdateGatewayRemoteButton() {
  const auto rights = RightsManager();
  if (!rights || !FAudioVideoClientView) return;
  FAudioVideoClientView->EnableGatewayRemote(FGatewayRemote != nullptr &&
                                             rights->GetMyRights().Contains(crCanModerate) && !IsRecorder() &&
                                             !FNoGatewayRemoteControls);
}

// Relies on FPlayingVideo, so Update must refresh that field before calling it.
void TQ3XAudioVideoClientSceneController::UpdateAspectRatio() {
  const auto stage = Stage();
  if (!stage || !FPlayingVideo || !FAudioVideoClient) return;
  const Ptr<IQ3XCrossVideoRenderer> renderer = FAudioVideoClient->GetVideoRenderer();
  if (!renderer) return;
  int32_t width = 0, height = 0;
  renderer->GetInputFrameSize(width, height);
  // No usable frame size yet. This also keeps the division below from a zero height.
  if (width <= 0 || height <= 0) return;
  const float ratio = float(width) / float(height);
  // An exact comparison works because the same size gives the same quotient. A 640x480 video
  // equals the initial 4:3 and causes no call; a change to 1280x720 gives about 1.78 and tells the
  // stage once.
  if (ratio != FAspectRatio) {
    FAspectRatio = ratio;
    stage->SetAspectInfos(Scene(), ratio, 0);
  }
}

// Uses the rights stored last; it does not ask the rights manager again.
void TQ3XAudioVideoClientSceneController::MeetingKindChanged(TQ3XMeetingKind AMeetingKind) {
  FMeetingKind = AMeetingKind;
  UpdateHiddenTag(FRights);
}

void TQ3XAudioVideoClientSceneController::OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) {
  // The callback can concern any attendee, so those with another session ID are ignored.
  if (!AAttendee || AAttendee->GetSessionID() != FRemoteSessionID) return;
  Update(IInterfacePtr(Ptr<IQ3XObserver>(this)));
  FRights = AAttendee->GetRights();
  UpdateHiddenTag(FRights);
  // The server may mark the site as a special gateway user after its
  // nickname came: the recorder is known only then.
  UpdateSceneKind();
}

void TQ3XAudioVideoClientSceneController::EnableVideoPresenceMode(int32_t AGroupId) {
  // Only the view is spared a repeat for the same group; the receiver and the stage are set on
  // each call. DisableVideoPresenceMode resets the ID to 0, so entering group 3 again afterwards
  // does reach the view.
  if (AGroupId != FGroupId) {
    if (FAudioVideoClientView) FAudioVideoClientView->EnableVideoPresenceMode(AGroupId);
    FGroupId = AGroupId;
  }
  // Bubbles show the video; their sound is not played.
  if (FAudioVideoClient) FAudioVideoClient->IgnoreAudioOnly();
  if (const auto stage = Stage()) {
    stage->SetAspectInfos(Scene(), 4.0f / 3.0f, 0);
    stage->TagScene(Scene(), "bubble");
    stage->HideStageButtons(Scene());
    stage->SetGroupID(Scene(), AGroupId);
  }
}

void TQ3XAudioVideoClientSceneController::DisableVideoPresenceMode(int32_t AGroupId) {
  FGroupId = 0;
  if (FAudioVideoClient) FAudioVideoClient->DisableIgnoreAudioOnly();
  if (FAudioVideoClientView) FAudioVideoClientView->DisableVideoPresenceMode(AGroupId);
  if (const auto stage = Stage()) {
    // Entering the bubble passed 4:3 to the stage but left FAspectRatio untouched, so the video's
    // own ratio can be restored from it.
    stage->SetAspectInfos(Scene(), FAspectRatio, 0);
    stage->RemoveTagFromScene(Scene(), "bubble");
    stage->ShowStageButtons(Scene());
    stage->SetGroupID(Scene(), AGroupId);
  }
}

void TQ3XAudioVideoClientSceneController::BeginSetup() {
  if (!FAudioVideoClient) return;
  // Must be read before reception is stopped below; afterwards it would be false and EndSetup
  // would not restart anything.
  FConferenceWasPlaying = FAudioVideoClient->PlayingAudio() || FAudioVideoClient->PlayingVideo();
  FConnectedToMeeting = FConferenceWasPlaying;
  SetSettingAudioVideo(false);
  GetVoiceEngine()->StopAudio();
}

// Restarts only what BeginSetup found playing: if reception was already off, a connection message
// during the setup does not turn it on.
void TQ3XAudioVideoClientSceneController::EndSetup() {
  // A push channel lost during the setup keeps reception stopped.
  if (FConferenceWasPlaying && FConnectedToMeeting) SetSettingAudioVideo(true);
}

void TQ3XAudioVideoClientSceneController::SetSettingAudioVideo(bool AValue) {
  if (!FAudioVideoClient) return;
  Q3XUtilsLogHook* hook = LogHook();
  if (AValue) {
    if (FAudioVideoClient->PlayingAudio() && !FAudioVideoClient->PlayingVideo()) return;
    if (hook) hook->LogInfo(this, "TQ3XAudioVideoClientSceneController.SetSettingAudioVideo Start");
    FAudioVideoClient->Start();
  } else if (FAudioVideoClient->PlayingAudio() || FAudioVideoClient->PlayingVideo()) {
    if (hook) hook->LogInfo(this, "TQ3XAudioVideoClientSceneController.SetSettingAudioVideo Stop");
    FAudioVideoClient->IgnoreConference();
  }
}

// Incoming calls are cut off first (bus, timer, rights), and only then are the objects they use
// released. Deactivate has to run while the sub-stage still exists, because it flushes the scenes
// through it.
void TQ3XAudioVideoClientSceneController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  if (FVoiceActivityTimer) FVoiceActivityTimer->SetEnabled(false);
  if (const auto rights = RightsManager())
    rights->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  Deactivate();
  if (FAudioVideoConfig) FAudioVideoConfig->RemoveObserver(Ptr<IQ3XAudioVideoSettingChangeAware>(this));
  // From here on the null tests on the view turn late calls into no-ops for the display, and
  // GetSceneView returns null.
  FAudioVideoClientView = nullptr;
  FinalizeAndNil(FObserverInMainThread);
  if (FAudioVideoClient) {
    // The receiver tells its observer a last time when it is finalized. Detaching first keeps that
    // call away from this controller, whose Update asserts that a receiver exists.
    FAudioVideoClient->SetObserver(nullptr);
    FinalizeAndNil(FAudioVideoClient);
  }
  FinalizeAndNil(FQoSManager);
  FinalizeAndNil(FSubStageGatewayController);
}

}  // namespace q3x
