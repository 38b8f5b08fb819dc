/*
 * Connects the meeting information scene to the running meeting: user choices go out to the
 * communication manager, settings and keys provider, and changes come back through listener and
 * bus callbacks that update the view. The factory collects the collaborators from the scene model
 * and the application context, builds the view, then constructs the controller and calls
 * Initialize. Activate fills the view with the current state, and Deactivate wipes the key from
 * it. FMeetingKind, FAudioOnly, FIsModerator and FAttendees cache what was last reported, and
 * decisions are made against them. Finalize undoes the registrations and takes down the nested
 * stage before the view.
 */
#include "Client/Src/UI/Scene/InMeetingInfos/Impl/Q3XInMeetingInfosControllerImpl.h"

#include "Client/Src/UI/Scene/InMeetingInfos/Impl/Q3XInMeetingInfosFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x {

// The stage, the host stage and the rights manager are kept weakly, so each use must cope with
// their being gone; the other collaborators are held strongly. The communication manager and the
// bus are joined here, whereas the rights and user list registrations wait for Initialize.
TQ3XInMeetingInfosController::TQ3XInMeetingInfosController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XInMeetingInfosView>& AInMeetingInfosView,
    const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
    const Ptr<IQ3XConnectedUserList>& AConnectedUserList,
    const Ptr<IQ3XLocalCommunicationManager>& ALocalCommunicationManager,
    const Ptr<IQ3XInviteInMeetingHelper>& AInviteInMeetingHelper,
    const Ptr<IQ3XStageController>& AHostStageController, const Ptr<IQ3XKeysProvider>& AKeysProvider,
    const Ptr<IQ3XAudioVideoMeetingSettings>& ASettings) {
  Q3X_ASSERT(AStageController != nullptr, "snn");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AInMeetingInfosView != nullptr, "snv");
  FInMeetingInfosView = AInMeetingInfosView;
  Q3X_ASSERT(AInMeetingRightsManager != nullptr, "imrm");
  FInMeetingRightsManager = WeakRef(AInMeetingRightsManager);
  Q3X_ASSERT(AConnectedUserList != nullptr, "cul");
  FConnectedUserList = AConnectedUserList;
  Q3X_ASSERT(ALocalCommunicationManager != nullptr, "nalcm");
  FLocalCommunicationManager = ALocalCommunicationManager;
  FLocalCommunicationManager->RegisterListener(Ptr<IQ3EventsCommunicationManagerListener>(this));
  Q3X_ASSERT(AHostStageController != nullptr, "sc");
  FHostStageController = WeakRef(AHostStageController);
  Q3X_ASSERT(AInviteInMeetingHelper != nullptr, "iimi");
  FInviteInMeetingHelper = AInviteInMeetingHelper;
  FIsModerator = false;
  FBus = GetBus();
  Q3X_ASSERT(FBus != nullptr, "nabus");
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), cBusChannel_ServerMeetingSettingsUpdated, true);
  Q3X_ASSERT(AKeysProvider != nullptr, "FKeysProvider not assigned in TQ3XInMeetingInfosController ctor");
  FKeysProvider = AKeysProvider;
  // Without settings from the caller, the shared singleton is used, so FSettings needs no null
  // check later.
  FSettings =
      ASettings
          ? ASettings
          : Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
}

TQ3XInMeetingInfosController::~TQ3XInMeetingInfosController() = default;

// Returns null once the stage is gone; callers check the result before each use.
Ptr<IQ3XStageController> TQ3XInMeetingInfosController::Stage() {
  Ptr<IQ3XStageController> s;
  if (FStageController) WeakRefGetAs(FStageController, s);
  return s;
}

Ptr<IQ3XInMeetingRightsManager> TQ3XInMeetingInfosController::RightsManager() {
  Ptr<IQ3XInMeetingRightsManager> r;
  if (FInMeetingRightsManager) WeakRefGetAs(FInMeetingRightsManager, r);
  return r;
}

// Has to run after the view knows its controller, because RefreshRights may already call the view.
// The first refresh comes before the registrations, so the attendee list is filled without waiting
// for an event.
void TQ3XInMeetingInfosController::Initialize() {
  CreateQosStage();
  RefreshRights();
  if (const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager())
    rights->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  FConnectedUserList->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
}

// Builds a stage inside the view's own sub-stage area, borrowing the scene factory of the outer
// stage. When the stage, its factory interface or the sub-view is missing, it returns quietly and
// FQOSStageController stays null, which Finalize allows for. A second call keeps the existing
// stage.
void TQ3XInMeetingInfosController::CreateQosStage() {
  if (FQOSStageController) return;
  const Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  const Ptr<IQ3XGenericSceneFactoryAware> aware = Query<IQ3XGenericSceneFactoryAware>(stage);
  if (!aware) return;
  const Ptr<IQ3XFmxStageView> subView = FInMeetingInfosView->GetQOSFMXSubStageView();
  if (!subView) return;
  auto transitioner =
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneTransitionAnimator>(subView),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  FQOSStageController = Make<TQ3XStageController>(Ptr<IQ3XStageView>(subView), Make<TQ3XSceneStack>(),
                                                  aware->GetGenericSceneFactory(), transitioner, true);
  FQOSStageController->SetStackDebugName(kInMeetingInfosQosStageName);
  FQOSStageController->PushScene("QoSScene", nullptr, true);
}

void TQ3XInMeetingInfosController::Activate() {
  // Reuses the listener callback, so the cached kind and the view are set together.
  MeetingKindChanged(FLocalCommunicationManager->GetMeetindKind());
  FAudioOnly = FSettings->GetNoReceiveVideo();
  FInMeetingInfosView->UpdateAudioOnly(FAudioOnly);
  FInMeetingInfosView->SetIsOrganizer(IsOrganizer());
  // The code in force goes from the keys provider to the masked edit as a
  // secure value.
  FInMeetingInfosView->SetEncKeyModifier(FKeysProvider->GetKeyModifier());
}

// The key stays in the edit only while the scene is active; the next Activate reads it again from
// the keys provider.
void TQ3XInMeetingInfosController::Deactivate() { FInMeetingInfosView->WipeEncKeyModifier(); }

void TQ3XInMeetingInfosController::Back() {
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

// May run twice for one choice, as the dialog answers later through OnCloseMeetingDialog. With one
// attendee more than kInMeetingRecommendedMaxUsers, the first call shows the question and returns;
// on Yes, the second call finds mrYes in FDialogResult and switches. At exactly the maximum no
// question is asked. FMeetingKind is not touched here: it changes when MeetingKindChanged reports
// the new kind.
void TQ3XInMeetingInfosController::ChangeMeetingKind(TQ3XMeetingKind AMeetingKind) {
  if (AMeetingKind == FMeetingKind) return;
  const bool warn = AMeetingKind == cMkStandard && FAttendees.size() > kInMeetingRecommendedMaxUsers;
  if (warn && FDialogResult != mrYes) {
    // A view that offers no dialog manager cannot ask, so the switch then goes ahead without the
    // question.
    if (const Ptr<IQ3XSceneDialogManager> dialogs = Query<IQ3XSceneDialogManager>(FInMeetingInfosView)) {
      dialogs->ShowDialog(Format(GetRSText("RS_DIALOG_MEETING_RECOMMENDED_MAX_USERS"),
                                 static_cast<int32_t>(kInMeetingRecommendedMaxUsers)),
                          sdMessageInformation, TQ3XMessageButtons{sdButtonYes, sdButtonNo},
                          Ptr<IQ3XSceneDialogCallback>(this));
      return;
    }
  }
  // The consent is used up by this switch; if mrYes stayed, the next switch to the standard kind
  // would skip the question.
  FDialogResult = mrNone;
  FLocalCommunicationManager->SwitchMeetingKind(AMeetingKind);
}

void TQ3XInMeetingInfosController::OnCloseMeetingDialog(TModalResult AResult) {
  if (IsFinalized()) return;
  // Must be stored before ChangeMeetingKind is called again, since that call reads it to get past
  // the warning.
  FDialogResult = AResult;
  if (AResult == mrYes)
    ChangeMeetingKind(cMkStandard);
  else if (AResult == mrNo)
    FInMeetingInfosView->UpdateMeetingKind(FMeetingKind);
}

void TQ3XInMeetingInfosController::ChangeAudioOnly(bool AValue) {
  // FAudioOnly is compared but not set here. It follows the settings, which are read again in
  // BusMessageReceived and Activate. One value drives both directions: true stops sending as well
  // as receiving video.
  if (AValue == FAudioOnly) return;
  FSettings->ApplyNoSendVideoToMeeting(AValue);
  FSettings->ApplyNoReceiveVideoToMeeting(AValue);
}

bool TQ3XInMeetingInfosController::IsOrganizer() { return FInviteInMeetingHelper->IsOrganizer(); }

void TQ3XInMeetingInfosController::SetEncryptionKey(const TQ3XSecureString& AEncryptionKey) {
  FKeysProvider->AlterKeys(AEncryptionKey);
}

void TQ3XInMeetingInfosController::MeetingKindChanged(TQ3XMeetingKind AMeetingKind) {
  if (IsFinalized()) return;
  FMeetingKind = AMeetingKind;
  FInMeetingInfosView->UpdateMeetingKind(AMeetingKind);
}

// The arguments are not needed, because each event makes RefreshRights read the whole attendee
// list again. That also keeps the count behind the meeting size warning current.
void TQ3XInMeetingInfosController::UserConnected(int32_t, const std::string&, bool) { RefreshRights(); }
void TQ3XInMeetingInfosController::UserDisconnected(int32_t) { RefreshRights(); }
void TQ3XInMeetingInfosController::OnRightsChange(const Ptr<IQ3XAttendee>&) { RefreshRights(); }

// Works the moderator flag out afresh: it is false unless the attendee with the local session ID
// holds crCanModerate, so losing the right or missing from the list both clear it. If the rights
// manager is gone, the last flag and list are kept.
void TQ3XInMeetingInfosController::RefreshRights() {
  if (IsFinalized()) return;
  const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager();
  if (!rights) return;
  const bool before = FIsModerator;
  FIsModerator = false;
  FAttendees = rights->GetAttendeeList();
  const int32_t me = rights->GetMyID();
  for (const Ptr<IQ3XAttendee>& a : FAttendees)
    if (a && a->GetSessionID() == me) FIsModerator = a->GetRights().Contains(crCanModerate);
  // The view hears of changes only. Since the flag starts as false, a user who cannot moderate
  // causes no call on the first refresh.
  if (FIsModerator != before) FInMeetingInfosView->SetIsModerator(FIsModerator);
}

void TQ3XInMeetingInfosController::BusMessageReceived(const IInterfacePtr&,
                                                      const std::string& ASourceChannel) {
  if (IsFinalized() || ASourceChannel != cBusChannel_ServerMeetingSettingsUpdated) return;
  // The message serves as a signal; the value itself is read from the settings, and from the
  // receive side alone, as in Activate.
  FAudioOnly = FSettings->GetNoReceiveVideo();
  FInMeetingInfosView->UpdateAudioOnly(FAudioOnly);
}

void TQ3XInMeetingInfosController::Finalize() {
  if (IsFinalized()) return;
  // Marking the controller finalized first makes the callbacks that check IsFinalized return early
  // if one arrives while the registrations are being undone.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager())
    rights->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  FLocalCommunicationManager->UnRegisterListener(Ptr<IQ3EventsCommunicationManagerListener>(this));
  FConnectedUserList->UnregisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  // The nested stage draws in a sub-view supplied by FInMeetingInfosView, so its scenes and then
  // the stage itself go before that view is finalized.
  if (FQOSStageController) {
    FQOSStageController->FlushAllScenes();
    FinalizeAndNil(FQOSStageController);
  }
  // Deactivate may not have run before this, so the key is wiped here too, while the view can
  // still be used.
  FInMeetingInfosView->WipeEncKeyModifier();
  FinalizeIntf(FInMeetingInfosView);
}

// ------------------------------------------------------------ TQ3XInMeetingInfosFactory

TQ3XInMeetingInfosFactory::TQ3XInMeetingInfosFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext) {
  Q3X_ASSERT(AApplicationContext != nullptr, "mfac");
  FApplicationContext = AApplicationContext;
}

// The scene model must be a list that carries "inviteInMeetingHelper", "hostStageController",
// "meetingRightsManager" and "localCommunicationManager"; the keys provider and the connected user
// list come from the application context.
Ptr<IQ3XSceneController> TQ3XInMeetingInfosFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(model != nullptr, "sm");
  // Both options stay off when there is no features manager. The comparison is exact, so "True" or
  // "1" also leaves an option off.
  bool allowFusion = false, allowWebinar = false;
  if (const Ptr<IQ3XUserFeaturesManager> features =
          Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager))) {
    allowFusion = features->GetFeatureOption("AdvancedCollaboration") == "true";
    allowWebinar = features->GetFeatureOption("Webinar") == "true";
  }
  const auto dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  std::string layer;
  if (const Ptr<IQ3XString> l =
          Query<IQ3XString>(FApplicationContext->GetContextObjectIntf(cCtxNetworkLayer)))
    layer = l->GetValue();
  // Has to be added before the view is created, as the view receives this model. With no layer in
  // the context, the entry is an empty string.
  model->AddSceneModel("NetworkLayer", MakeAs<IQ3XString, TQ3XString>(layer));
  auto* viewObject = TInterfacedFrame::Create<TQ3XInMeetingInfosFmxSceneView>(
      FApplicationContext, dialogs, allowFusion, allowWebinar, model);
  Ptr<IQ3XInMeetingInfosView> view(static_cast<IQ3XInMeetingInfosView*>(viewObject));
  // The dialog manager and the view need each other: the manager is passed to the view on
  // creation, and gets its parent once the view's background exists.
  dialogs->SetParent(viewObject->Background);
  const Ptr<IQ3XInviteInMeetingHelper> invite =
      Query<IQ3XInviteInMeetingHelper>(model->GetSceneModel("inviteInMeetingHelper"));
  Q3X_ASSERT(invite != nullptr, "iimh");
  const Ptr<IQ3XStageController> host =
      Query<IQ3XStageController>(model->GetSceneModel("hostStageController"));
  Q3X_ASSERT(host != nullptr, "hsc");
  const Ptr<IQ3XKeysProvider> keys =
      Query<IQ3XKeysProvider>(FApplicationContext->GetContextObjectIntf(cCtxKeysProvider));
  Q3X_ASSERT(keys != nullptr, "LKeysProvider not assigned in TQ3XInMeetingInfosFactory.CreateScene");
  // Not asserted here, like the user list and the communication manager below; the controller's
  // constructor asserts all three.
  const Ptr<IQ3XInMeetingRightsManager> rights =
      Query<IQ3XInMeetingRightsManager>(model->GetSceneModel("meetingRightsManager"));
  const Ptr<IQ3XConnectedUserList> users =
      Query<IQ3XConnectedUserList>(FApplicationContext->GetContextObjectIntf(cCtxConnectedUserList));
  const Ptr<IQ3XLocalCommunicationManager> lcm =
      Query<IQ3XLocalCommunicationManager>(model->GetSceneModel("localCommunicationManager"));
  auto controller =
      Make<TQ3XInMeetingInfosController>(AStageController, view, rights, users, lcm, invite, host, keys);
  // The controller goes to the view before Initialize, which can already update the view and
  // starts the rights and connection callbacks.
  viewObject->SetController(Ptr<IQ3XInMeetingInfosController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
