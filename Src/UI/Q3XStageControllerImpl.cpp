#include "UI/Q3XStageControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

Ptr<IQ3XSceneController> AsSceneController(const TQ3XVariant& AValue) {
  const IInterfacePtr* intf = AValue.TryGet<IInterfacePtr>();
  return intf ? Query<IQ3XSceneController>(*intf) : nullptr;
}

Ptr<IQ3XStageController> AsStageController(const TQ3XVariant& AValue) {
  const IInterfacePtr* intf = AValue.TryGet<IInterfacePtr>();
  return intf ? Query<IQ3XStageController>(*intf) : nullptr;
}

TQ3XStageController::TQ3XStageController(const Ptr<IQ3XStageView>& AStageView,
                                         const Ptr<IQ3XSceneStack>& ASceneStack,
                                         const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
                                         const Ptr<IQ3XSceneTransitioner>& ASceneTransitioner,
                                         bool AAllowPushSameScene)
    : FAllowPushSameScene(AAllowPushSameScene) {
  Q3X_ASSERT(AStageView != nullptr, "sv");
  Q3X_ASSERT(ASceneStack != nullptr, "st");
  Q3X_ASSERT(AGenericSceneFactory != nullptr, "gsfna");
  Q3X_ASSERT(ASceneTransitioner != nullptr, "stna");
  FStageView = AStageView;
  FSceneStack = ASceneStack;
  FGenericSceneFactory = AGenericSceneFactory;
  FSceneTransitioner = ASceneTransitioner;
}

TQ3XStageController::~TQ3XStageController() {
  FinalizeIntf(FStageView);
  FStageView.reset();
  FSceneStack.reset();
  FGenericSceneFactory.reset();
  FSceneTransitioner.reset();
  FObserver.reset();
}

void TQ3XStageController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // The scenes stay: an owner that wants them gone flushes the stage first.
  FinalizeIntf(FStageView);
  FStageView.reset();
  FObserver.reset();
}

std::string TQ3XStageController::SceneNameOf(const Ptr<IQ3XSceneController>& AScene) {
  return AScene ? AScene->GetSceneName() : std::string();
}

bool TQ3XStageController::SameSceneRefused(const std::string& ASceneName) {
  return !FAllowPushSameScene && GetLastSceneName() == ASceneName;
}

void TQ3XStageController::Notify(const char* AKind, const Ptr<IQ3XSceneController>& AScene) {
  Ptr<IQ3XProperties> bag(Make<TQ3XProperties>());
  bag->SetParam(RawByteString(AKind), TQ3XVariant(true));
  bag->SetParam(RawByteString(kStageNotifySenderStageController),
                TQ3XVariant(Ptr<IQ3XStageController>(static_cast<IQ3XStageController*>(this))));
  bag->SetParam(RawByteString(kStageNotifySceneController), TQ3XVariant(IInterfacePtr(AScene)));
  SendNotification(bag);
}

void TQ3XStageController::NotifyPushScene(const Ptr<IQ3XSceneController>& AScene) {
  Notify(kStageNotifyPushScene, AScene);
}
void TQ3XStageController::NotifyPopScene(const Ptr<IQ3XSceneController>& AScene) {
  Notify(kStageNotifyPopScene, AScene);
}
void TQ3XStageController::NotifyAskToLeaveTheStage(const Ptr<IQ3XSceneController>& AScene) {
  Notify(kStageNotifyAskToLeaveTheStage, AScene);
}

void TQ3XStageController::InternalPopScene() {
  Ptr<IQ3XSceneController> scene = FSceneStack->Pop();
  NotifyPopScene(scene);
  // The transitioner may still hold the scene until its outgoing show ends.
  FinalizeAndNil(scene);
}

Ptr<IQ3XSceneController> TQ3XStageController::PushScene(const std::string& ASceneName,
                                                        const IInterfacePtr& ASceneModel,
                                                        bool AShowTransition) {
  if (SameSceneRefused(ASceneName)) return nullptr;
  Ptr<IQ3XSceneController> scene = FGenericSceneFactory->CreateScene(
      ASceneName, ASceneModel, Ptr<IQ3XStageController>(static_cast<IQ3XStageController*>(this)));
  Q3X_ASSERT(scene != nullptr, "sn");
  FSceneStack->Push(scene);
  FSceneTransitioner->MakeTransition(scene, AShowTransition ? seIncoming : seSilentIncoming);
  NotifyPushScene(scene);
  LogHook()->LogDebug(nullptr, "Scene pushed: %s", {ASceneName});
  return scene;
}

Ptr<IQ3XSceneController> TQ3XStageController::PopScene() {
  if (FSceneStack->Count() > 1) {
    InternalPopScene();
    Ptr<IQ3XSceneController> top = GetLastScene();
    FSceneTransitioner->MakeTransition(top, seOutcoming);
    return top;
  }
  // The last scene stays: the stage's owner decides whether the stage goes.
  NotifyAskToLeaveTheStage(GetLastScene());
  return nullptr;
}

Ptr<IQ3XSceneController> TQ3XStageController::PopAllAndPush(const std::string& ASceneName,
                                                            const IInterfacePtr& ASceneModel,
                                                            bool AShowTransition) {
  if (SameSceneRefused(ASceneName)) return nullptr;
  while (FSceneStack->Count() > 0) InternalPopScene();
  return PushScene(ASceneName, ASceneModel, AShowTransition);
}

Ptr<IQ3XSceneController> TQ3XStageController::PopToFirstAndPush(const std::string& ASceneName,
                                                                const IInterfacePtr& ASceneModel,
                                                                bool AShowTransition) {
  if (SameSceneRefused(ASceneName)) return nullptr;
  while (FSceneStack->Count() > 1) InternalPopScene();
  return PushScene(ASceneName, ASceneModel, AShowTransition);
}

Ptr<IQ3XSceneController> TQ3XStageController::PopUntil(const std::string& ASceneToName,
                                                       bool AShowTransition) {
  bool popped = false;
  while (FSceneStack->Count() > 1 && GetLastSceneName() != ASceneToName) {
    InternalPopScene();
    popped = true;
  }
  if (!popped) {
    // The top scene is shown already: the stage stays as it is, so its view
    // is never attached twice.
    return FSceneStack->Count() > 1 ? GetLastScene() : nullptr;
  }
  Ptr<IQ3XSceneController> top = GetLastScene();
  FSceneTransitioner->MakeTransition(top, AShowTransition ? seIncoming : seSilentIncoming);
  return top;
}

Ptr<IQ3XSceneController> TQ3XStageController::PopUntilAndPush(const std::string& ASceneName,
                                                              const IInterfacePtr& ASceneModel,
                                                              const std::string& ASceneToName,
                                                              bool AShowTransition) {
  if (SameSceneRefused(ASceneName)) return nullptr;
  while (FSceneStack->Count() > 0 && GetLastSceneName() != ASceneToName) InternalPopScene();
  return PushScene(ASceneName, ASceneModel, AShowTransition);
}

Ptr<IQ3XSceneController> TQ3XStageController::PopToFirst() {
  if (FSceneStack->Count() <= 1) return nullptr;
  while (FSceneStack->Count() > 1) InternalPopScene();
  Ptr<IQ3XSceneController> bottom = GetLastScene();
  FSceneTransitioner->MakeTransition(bottom, seOutcoming);
  return bottom;
}

void TQ3XStageController::FlushAllScenes() {
  while (FSceneStack->Count() > 0) {
    if (Ptr<IQ3XSceneController> top = GetLastScene()) top->Deactivate();
    InternalPopScene();
  }
  FSceneTransitioner->CancelAllTransitions();
}

Ptr<IQ3XSceneController> TQ3XStageController::GetLastScene() {
  const int32_t n = FSceneStack->Count();
  return n > 0 ? FSceneStack->GetItem(n - 1) : nullptr;
}

std::string TQ3XStageController::GetLastSceneName() { return SceneNameOf(GetLastScene()); }

std::string TQ3XStageController::GetBehindSceneName() {
  const int32_t n = FSceneStack->Count();
  return n >= 2 ? SceneNameOf(FSceneStack->GetItem(n - 2)) : std::string();
}

Ptr<IQ3XStageView> TQ3XStageController::GetStageView() { return FStageView; }

void TQ3XStageController::Showing() {
  if (Ptr<IQ3XSceneController> top = GetLastScene()) top->StageShow();
}

void TQ3XStageController::Hidden() {
  if (Ptr<IQ3XSceneController> top = GetLastScene()) top->StageHide();
}

void TQ3XStageController::SetObserver(const Ptr<IQ3XObserver>& AObserver) { FObserver = AObserver; }

void TQ3XStageController::SendNotification(const IInterfacePtr& AObservable) {
  // A copy: the observer may replace itself while it is told.
  if (Ptr<IQ3XObserver> observer = FObserver) observer->Update(AObservable);
}

Ptr<IQ3XPageSet> TQ3XStageController::GetPageset() { return FPageset; }
void TQ3XStageController::SetPageset(const Ptr<IQ3XPageSet>& Value) { FPageset = Value; }

void TQ3XStageController::AskToLeaveTheStage() { NotifyAskToLeaveTheStage(GetLastScene()); }

int32_t TQ3XStageController::GetStackCount() { return FSceneStack->Count(); }

void TQ3XStageController::SetStackDebugName(const std::string& AName) { FSceneStack->SetDebugName(AName); }

bool TQ3XStageController::IsSceneExists(const std::string& ASceneName) {
  const int32_t n = FSceneStack->Count();
  for (int32_t i = 0; i < n; ++i)
    if (SceneNameOf(FSceneStack->GetItem(i)) == ASceneName) return true;
  return false;
}

Ptr<IQ3XGenericSceneFactory> TQ3XStageController::GetGenericSceneFactory() { return FGenericSceneFactory; }

}  // namespace q3x
