/*
 * Opens a workspace's infos scene on the stage, and joins or leaves its meeting. A join takes two
 * steps: the REST service is asked for the meeting, and the answer comes back to
 * OnWorkspaceMeetingInitiated, which leaves a different meeting if need be and then connects. The
 * pending operation list ties the lookups to this object: it is unlinked at Finalize and again at
 * destruction.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceHelperImpl.h"

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XMeetingConnectionEssentialInfosImpl.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

namespace {

// The user's audio/video settings ask to join without video.
bool ConfiguredAudioOnly() {
  const Ptr<IQ3XClientConfig> config = ClientConfig();
  // Without a client config or without audio/video settings the answer is false, so video is not
  // held back.
  const Ptr<IQ3XAudioVideoSettings> av = config ? config->GetAudioVideoSettings() : nullptr;
  return av && av->GetAudioOnly();
}

}  // namespace

TQ3XWorkspaceHelper::TQ3XWorkspaceHelper(const Ptr<IQ3XStageController>& AStageController,
                                         const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                         const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                         const Ptr<IQ3XAsyncWorkspaceRESTService>& AAsyncWorkspaceService,
                                         const Ptr<IQ3XStageController>& AMainStageController) {
  Q3X_ASSERT(APendingOperations != nullptr, "Assertion failure");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AConnectInfos != nullptr, "Assertion failure");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "Assertion failure");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AAsyncWorkspaceService != nullptr, "Assertion failure");
  FWorkspaceRestService = AAsyncWorkspaceService;
  // Must stay last: Initialize uses both the REST service and the connect infos stored above.
  Initialize(AStageController, AMainStageController);
}

TQ3XWorkspaceHelper::~TQ3XWorkspaceHelper() {
  // The observer started in JoinWorkspaceMeeting captures a bare this, so the list is unlinked
  // here too, for a helper destroyed without Finalize.
  if (FPendingOperations) FPendingOperations->Unlink();
}

void TQ3XWorkspaceHelper::Initialize(const Ptr<IQ3XStageController>& AStageController,
                                     const Ptr<IQ3XStageController>& AMainStageController) {
  // Only weak references are kept, so the helper does not hold the stages alive; each use has to
  // check that the stage is still there. A null argument clears the reference.
  FStageController = AStageController ? WeakRef(AStageController) : nullptr;
  FMainStageCtrl = AMainStageController ? WeakRef(AMainStageController) : nullptr;
  FWorkspaceRestService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TQ3XWorkspaceHelper::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  if (FPendingOperations) FPendingOperations->Unlink();
}

void TQ3XWorkspaceHelper::ViewWorkspace(const Ptr<IWorkspace>& AWorkspace) {
  OpenWorkspaceInfos(AWorkspace, TQ3XWorkspaceInfosViewTabs::Details);
}

void TQ3XWorkspaceHelper::ViewWorkspaceDiscussions(const Ptr<IWorkspace>& AWorkspace) {
  OpenWorkspaceInfos(AWorkspace, TQ3XWorkspaceInfosViewTabs::Messages);
}

void TQ3XWorkspaceHelper::ViewWorkspaceDetails(const Ptr<IWorkspace>& AWorkspace) {
  OpenWorkspaceInfos(AWorkspace, TQ3XWorkspaceInfosViewTabs::Details);
}

// Packs everything the infos scene needs into a model list and pushes it on the stage. When the
// stage is gone nothing happens, and the caller is not told.
void TQ3XWorkspaceHelper::OpenWorkspaceInfos(const Ptr<IWorkspace>& AWorkspace,
                                             TQ3XWorkspaceInfosViewTabs ATab) {
  Ptr<IQ3XStageController> stage;
  if (!WeakRefGetAs(FStageController, stage)) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kConnectInfosModelName, FConnectInfos);
  model->AddSceneModel(kWorkspaceHelperModelName, IInterfacePtr(static_cast<IQ3XWorkspaceHelper*>(this)));
  model->AddSceneModel(kWorkspaceSummaryModelName, AWorkspace);
  // The tab travels as a plain integer, so its reader must turn it back into
  // TQ3XWorkspaceInfosViewTabs.
  model->AddSceneModel(kWorkspaceInfosTabModelName,
                       MakeAs<IQ3XInteger, TQ3XInteger>(static_cast<int32_t>(ATab)));
  model->AddSceneModel(kPrevPossibleModelName, MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  Ptr<IQ3XStageController> main;
  // The main stage is optional: when it is gone its entry is left out and the scene is still
  // pushed.
  if (WeakRefGetAs(FMainStageCtrl, main)) model->AddSceneModel(kMainStageControllerModelName, main);
  stage->PushScene(kWorkspaceInfosSceneName, model, true);
}

void TQ3XWorkspaceHelper::JoinWorkspaceMeeting(const Ptr<IWorkspace>& AWorkspace) {
  // The finalized check keeps a lookup from being started on a list that Finalize has unlinked.
  if (!AWorkspace || IsFinalized()) return;
  FPendingOperations->Start(
      FWorkspaceRestService->GetWorkspaceMeeting(AWorkspace->GetWorkspaceUID()),
      closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { OnWorkspaceMeetingInitiated(AAnswer); }));
}

void TQ3XWorkspaceHelper::OnWorkspaceMeetingInitiated(const IInterfacePtr& AAnswer) {
  // An error, or nothing: the user stays where they are.
  Ptr<IWorkspaceMeeting> meeting;
  if (!Supports<IWorkspaceMeeting>(AAnswer, meeting)) return;
  IQ3XMeetingConnectionService& service = *FMeetingConnectionService;
  const std::string uid = meeting->GetUniqueMeetingID();
  // Example: while connected to meeting A, an answer for B leaves A first, and an answer for A
  // skips the leave. While A is still connecting, an answer for B only gets an error logged, as
  // LeaveWorkspaceMeeting refuses.
  if ((service.GetConnected() || service.GetConnecting()) && service.GetUniqueMeetingId() != uid)
    LeaveWorkspaceMeeting();
  // The state is read again because the leave above returns no result. A meeting that is still up,
  // whether it is the one asked for or one that could not be left, ends the join here.
  if (service.GetConnected() || service.GetConnecting()) return;
  auto infos = MakeAs<IQ3XMeetingConnectionEssentialInfos, TQ3XMeetingConnectionEssentialInfos>();
  infos->SetMeetingUid(uid);
  infos->SetPinCode("");
  infos->SetMeetingId(meeting->GetMeetingID());
  infos->SetMeetingName(meeting->GetName());
  infos->SetMeetingCreator(meeting->GetMeetingCreator());
  infos->SetLoggedUserIsOrganizer(meeting->GetLoggedUserIsOrganizer());
  infos->SetServerAddress(meeting->GetServerAddress());
  infos->SetServerRelayAddress(meeting->GetServerRelayAddress());
  infos->SetIsCall(meeting->GetIsCall());
  // Either side can rule out video: a meeting with video is joined audio only when the settings
  // say so, but the settings cannot bring video to an audio only meeting.
  infos->SetAudioOnly(meeting->GetAudioOnly() || ConfiguredAudioOnly());
  service.AsyncConnect(infos);
}

void TQ3XWorkspaceHelper::LeaveWorkspaceMeeting() {
  IQ3XMeetingConnectionService& service = *FMeetingConnectionService;
  // A connection still being set up cannot be disconnected: its listeners
  // must not hear of an end while the meeting goes on.
  if (service.GetConnecting()) {
    LogHook()->LogError(this, kWorkspaceHelperDisconnectionFailed);
    return;
  }
  if (!service.GetConnected()) return;
  // The meeting is stopped while the connection still stands; without a connector only the
  // disconnection remains to be done.
  if (const Ptr<IQ3XMeetingConnector> connector = service.GetMeetingConnector()) connector->StopMeeting();
  if (!service.Disconnect()) LogHook()->LogError(this, kWorkspaceHelperDisconnectionFailed);
}

}  // namespace q3x
