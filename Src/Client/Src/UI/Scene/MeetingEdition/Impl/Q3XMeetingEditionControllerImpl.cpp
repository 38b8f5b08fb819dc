/*
 * Runs the wizard as a stage nested in a scene of the outer stage, with a page set that holds the
 * steps and the current one. Going back changes the selection and then broadcasts a pop, while
 * going on only broadcasts a push: the selection follows when the nested stage reports its last
 * scene to Update. The page methods reach the page set through the nested stage, so they have no
 * effect before Initialize or after Finalize. Leaving is a pop on the outer stage, queued for the
 * main loop.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionControllerImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XPageSetImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x {

TQ3XMeetingEditionController::TQ3XMeetingEditionController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XMeetingEditionView>& AMeetingEditionView,
    const IInterfacePtr& ASceneModel, bool AAllowAdvancedCollaboration, bool AAllowWebinar,
    bool APinCodeEnabled, bool AAllowWebrtc)
    : FAllowAdvancedCollaboration(AAllowAdvancedCollaboration),
      FAllowWebinar(AAllowWebinar),
      FPinCodeEnabled(APinCodeEnabled),
      FAllowWebrtc(AAllowWebrtc) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMeetingEditionView != nullptr, "mc1v");
  FMeetingEditionView = AMeetingEditionView;
  Q3X_ASSERT(ASceneModel != nullptr, "smv");
  FSceneModel = ASceneModel;
  // If the model is no scene-model list, FMeetingInfos stays null, which BuildPages takes as a
  // meeting that has not started.
  if (Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel))
    FMeetingInfos = Query<IQ3XMeetingEditingInfos>(models->GetSceneModel(kMeetingEditingInfosModelName));
  FMeetingEditionView->SetState(TQ3XMeetingEditionSceneState::megssWaiting);
}

TQ3XMeetingEditionController::~TQ3XMeetingEditionController() {
  FMeetingInfos.reset();
  FSceneModel.reset();
  FStageController.reset();
  FMeetingEditionView.reset();
  FSubStageController.reset();
}

Ptr<IQ3XStageController> TQ3XMeetingEditionController::Stage() const {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

Ptr<IQ3XPageSet> TQ3XMeetingEditionController::Pageset() const {
  return FSubStageController ? FSubStageController->GetPageset() : nullptr;
}

void TQ3XMeetingEditionController::Initialize() {
  // A second call keeps the existing nested stage and its pages. If the outer stage is already
  // gone, the return below leaves FSubStageController null.
  if (FSubStageController) return;
  FMeetingEditionView->SetMeetingInfos(FMeetingInfos);
  const Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  const Ptr<IQ3XGenericSceneFactoryAware> aware = Query<IQ3XGenericSceneFactoryAware>(stage);
  Q3X_ASSERT(aware != nullptr, "gsfa");
  const Ptr<IQ3XFmxStageView> subView = FMeetingEditionView->GetFMXSubStageView();
  auto transitioner =
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneTransitionAnimator>(subView),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  FSubStageController = Make<TQ3XStageController>(Ptr<IQ3XStageView>(subView), Make<TQ3XSceneStack>(),
                                                  aware->GetGenericSceneFactory(), transitioner, true);
  FSubStageController->SetStackDebugName(kMeetingEditionSceneName);
  const Ptr<IQ3XPageSet> pageset = MakeAs<IQ3XPageSet, TQ3XPageSet>();
  // Listener and observer are attached before BuildPages, so the controller is in place for what
  // the page set reports while items are added and for the first scene's notification.
  pageset->AddListener(Ptr<IQ3XPageSetListener>(this));
  FSubStageController->SetPageset(pageset);
  FSubStageController->SetObserver(Ptr<IQ3XObserver>(this));
  BuildPages();
  // This has to follow BuildPages: the first scene is pushed by PagesetNeedSelected, in its branch
  // for a negative old index, and that needs an item to select.
  pageset->NeedNextEnabled();
}

// A meeting that has not started, with only the webinar switch on, gets general, mode and invite,
// since SecurityEnabled wants the pin code or WebRTC switch. A started meeting gets just general
// and invite. Pages that are off are still added, as disabled items, so the index of a page does
// not depend on the switches.
void TQ3XMeetingEditionController::BuildPages() {
  const Ptr<IQ3XPageSet> pageset = Pageset();
  if (!pageset) return;
  FNOTStarted = !FMeetingInfos || !FMeetingInfos->GetStarted();
  const bool anySwitch = FAllowAdvancedCollaboration || FAllowWebinar || FPinCodeEnabled || FAllowWebrtc;
  const std::pair<const char*, bool> pages[] = {
      {kMeetingEditionGeneralSceneName, true},
      {kMeetingEditionModeSceneName, FNOTStarted && anySwitch},
      {kMeetingEditionSecuritySceneName, SecurityEnabled()},
      {kMeetingEditionInviteSceneName, true},
  };
  pageset->BeginItemsChange();
  for (const auto& [key, enabled] : pages)
    pageset->AddItem(MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(pageset, key, enabled));
  pageset->EndItemsChange();
}

void TQ3XMeetingEditionController::ChangePage(const std::string& AKey) {
  if (const Ptr<IQ3XPageSet> pageset = Pageset()) pageset->SetSelectedKey(AKey);
}

// Value can take the security page away but not grant it: with true the result is still
// SecurityEnabled(), so the page stays disabled for a started meeting.
void TQ3XMeetingEditionController::SetPagesetPortrait(bool Value) {
  const Ptr<IQ3XPageSet> pageset = Pageset();
  if (!pageset) return;
  const int32_t index = pageset->GetItemIndex(kMeetingEditionSecuritySceneName);
  if (index < 0) return;
  if (const Ptr<IQ3XPageSetItem> item = pageset->GetItem(index)) item->SetEnabled(SecurityEnabled() && Value);
}

void TQ3XMeetingEditionController::PagesetItemsChanged(const Ptr<IQ3XPageSet>& ASender) {
  FMeetingEditionView->BuildTabset(ASender);
}

// A negative old index means no page was selected yet. From 1 to 0 the selection changes at once;
// from 0 to 1 it stays at 0 until the page has pushed its successor and Update has seen it. Equal
// indexes do nothing.
void TQ3XMeetingEditionController::PagesetNeedSelected(const Ptr<IQ3XPageSet>& ASender,
                                                       int32_t AOldSelectedIndex, int32_t ANewSelectedIndex) {
  if (ANewSelectedIndex < 0 || !ASender || ANewSelectedIndex >= ASender->GetItemsCount()) return;
  const Ptr<IQ3XPageSetItem> item = ASender->GetItem(ANewSelectedIndex);
  if (!item) return;
  const std::string key = item->GetKey();
  if (AOldSelectedIndex < 0) {
    ASender->SetSelectedKey(key);
    if (FSubStageController) FSubStageController->PushScene(key, FSceneModel, true);
  } else if (ANewSelectedIndex < AOldSelectedIndex) {
    ASender->SetSelectedKey(key);
    ASender->BroadcastPopScene(ASender, key);
  } else if (ANewSelectedIndex > AOldSelectedIndex) {
    // The current page checks its input and pushes the next one itself.
    ASender->BroadcastPushScene(ASender, key);
  }
}

void TQ3XMeetingEditionController::PagesetSelectedChanged(const Ptr<IQ3XPageSet>& ASender, int32_t, int32_t) {
  FMeetingEditionView->ChangeSelectedTab(ASender);
}

void TQ3XMeetingEditionController::PagesetEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex,
                                                         bool, bool) {
  if (!ASender || AIndex < 0 || AIndex >= ASender->GetItemsCount()) return;
  FMeetingEditionView->ChangeEnabledTab(ASender, ASender->GetItem(AIndex));
}

void TQ3XMeetingEditionController::Update(const IInterfacePtr& AObservable) {
  const Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AObservable);
  if (!bag || !FSubStageController) return;
  if (!bag->ContainsParam(RawByteString(kStageNotifySenderStageController))) return;
  const Ptr<IQ3XStageController> sender =
      AsStageController(bag->GetParam(RawByteString(kStageNotifySenderStageController)));
  // Only the nested stage counts here, because the name of the sender's last scene becomes the
  // selected page key below.
  if (!sender || !SameObject(sender, FSubStageController)) return;
  if (bag->ContainsParam(RawByteString(kStageNotifyAskToLeaveTheStage))) {
    Leave();
    return;
  }
  // A scene that is no page (the recurrence editor) leaves the selection.
  if (const Ptr<IQ3XPageSet> pageset = Pageset()) pageset->SetSelectedKey(sender->GetLastSceneName());
}

void TQ3XMeetingEditionController::Leave() {
  // The pop runs from the main loop, after the notification or click that
  // asked for it has returned. One pop at most: a second request before it
  // ran would pop the scene under the wizard.
  if (FLeaveQueued) return;
  FLeaveQueued = true;
  // The strong reference keeps the controller alive until the queued closure has run.
  Ptr<IQ3XMeetingEditionController> self(this);
  ForceQueue([self] {
    auto* wizard = dynamic_cast<TQ3XMeetingEditionController*>(self.get());
    if (!wizard) return;
    // Cleared before the checks that may return, so that a wizard that stays because another scene
    // lies above it can be asked to leave again.
    wizard->FLeaveQueued = false;
    const Ptr<IQ3XStageController> stage = wizard->Stage();
    // A scene pushed above the wizard meanwhile stays where it is, and so
    // does the wizard.
    if (stage && !SameObject(stage->GetLastScene(), self)) return;
    // Detached before the pop, so that the teardown of the nested stage does not come back through
    // Update.
    if (wizard->FSubStageController) wizard->FSubStageController->SetObserver(nullptr);
    if (stage) stage->PopScene();
  });
}

// The observer goes first, so that flushing the scenes cannot move the selection or queue a leave
// through Update. The page set is fetched before the stage is finalized because it is still needed
// to remove this listener. A second call skips the nested part, as FSubStageController is null by
// then.
void TQ3XMeetingEditionController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FMeetingEditionView);
  if (FSubStageController) {
    FSubStageController->SetObserver(nullptr);
    FSubStageController->FlushAllScenes();
    const Ptr<IQ3XPageSet> pageset = FSubStageController->GetPageset();
    FinalizeIntf(FSubStageController);
    if (pageset) pageset->RemoveListener(Ptr<IQ3XPageSetListener>(this));
    FSubStageController->SetPageset(nullptr);
    FSubStageController = nullptr;
  }
}

}  // namespace q3x
