/*
 * Runs modal scenes on sub-stages of their own. ShowModalScene has the item factory build a modal
 * stage, files it in FList beside the scene that opened it, and pushes the requested scene;
 * FindPair later leads from a sub-stage controller back to that entry for the other calls. A
 * scene's wish to leave arrives through Update, which queues CloseModal. The list entry keeps the
 * modal stage alive, so dropping it tears down the sub-stage and then its panel. SetItemFactory
 * has to come before the first ShowModalScene.
 */
#include "Client/Src/impl/Q3XModalStageManagerImpl.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x {

// -- manager

TQ3XModalStageManager::TQ3XModalStageManager() : FList(Make<TQ3XInterfaceList>()) {
  SetModalStageManager(Ptr<IQ3XModalStageManager>(this));
}

void TQ3XModalStageManager::SetItemFactory(const Ptr<IQ3XModalStageFactory>& AFactory) {
  Q3X_ASSERT(AFactory != nullptr, "if");
  FItemFactory = AFactory;
}

Ptr<IQ3XStageController> TQ3XModalStageManager::ShowModalScene(const Ptr<IQ3XSceneController>& ACaller,
                                                               const std::string& ASceneName,
                                                               const IInterfacePtr& ASceneModel,
                                                               const Ptr<IQ3XModalStagePosition>& APosition) {
  // Checked before anything is changed: without a factory no pair is filed and the caller stays
  // active.
  Q3X_ASSERT(FItemFactory != nullptr, "if");
  Ptr<IQ3XModalStage> modal = FItemFactory->CreateItem();
  Ptr<IQ3XStageController> stage = modal->CreateSubStage(APosition);
  // The observer is in place before the first scene is pushed, so a request to leave made during
  // that push already reaches Update.
  stage->SetObserver(Ptr<IQ3XObserver>(this));
  // Filed before the push as well, so IsModal, SetPosition and CloseModal already recognise the
  // stage while its first scene is starting.
  FList->Add(Make<TQ3XModalStagePair>(ACaller, modal));
  // The caller may be null; then nothing is deactivated here and nothing reactivated on closing.
  if (ACaller) ACaller->Deactivate();
  stage->PushScene(ASceneName, ASceneModel, false);
  return stage;
}

// Walks the list comparing object identities, because one controller can be held through different
// interface pointers whose addresses need not match. A null controller or an unknown stage gives
// null, which the callers take as not modal.
Ptr<IQ3XModalStagePair> TQ3XModalStageManager::FindPair(const Ptr<IQ3XStageController>& AStageController) {
  if (!AStageController) return nullptr;
  const IInterfacePtr wanted = Identity(AStageController);
  for (int32_t i = 0; i < FList->GetCount(); ++i) {
    auto pair = As<IQ3XModalStagePair>(FList->Get(i));
    if (!pair) continue;
    Ptr<IQ3XModalStage> modal = pair->GetModalStage();
    if (modal && Identity(modal->GetSubStageController()) == wanted) return pair;
  }
  return nullptr;
}

// Closing the same stage twice is harmless: the second call finds no pair and returns before
// touching the stage or the caller.
void TQ3XModalStageManager::CloseModal(const Ptr<IQ3XStageController>& Value) {
  Ptr<IQ3XModalStagePair> pair = FindPair(Value);
  if (!pair) return;
  // Detached first, so that whatever the scenes report while being flushed does not queue another
  // close.
  Value->SetObserver(nullptr);
  Value->FlushAllScenes();
  FList->Remove(pair);
  // Taken out before the pair is released, since the pair may hold the last reference to the
  // caller as well.
  Ptr<IQ3XSceneController> caller = pair->GetCaller();
  // The last reference to the modal goes with the pair: its panel with it.
  pair.reset();
  // Activated last, when the stage is already out of the list: a caller that opens a new modal
  // from its activation starts from a consistent list.
  if (caller) caller->Activate();
}

bool TQ3XModalStageManager::IsModal(const Ptr<IQ3XStageController>& AStageController) {
  return FindPair(AStageController) != nullptr;
}

Ptr<IQ3XModalStagePosition> TQ3XModalStageManager::GetPosition(
    const Ptr<IQ3XStageController>& AStageController) {
  Ptr<IQ3XModalStagePair> pair = FindPair(AStageController);
  return pair ? pair->GetModalStage()->GetPosition() : nullptr;
}

void TQ3XModalStageManager::SetPosition(const Ptr<IQ3XStageController>& AStageController,
                                        const Ptr<IQ3XModalStagePosition>& Value) {
  if (Ptr<IQ3XModalStagePair> pair = FindPair(AStageController)) pair->GetModalStage()->SetPosition(Value);
}

// Reacts only to a property bag that names the sending stage and also contains the leave key. Only
// the presence of that key counts; its value is not read.
void TQ3XModalStageManager::Update(const IInterfacePtr& Subject) {
  auto bag = As<IQ3XProperties>(Subject);
  if (!bag || !bag->ContainsParam(RawByteString(kStageNotifySenderStageController))) return;
  const TQ3XVariant sender = bag->GetParam(RawByteString(kStageNotifySenderStageController));
  const IInterfacePtr* intf = sender.TryGet<IInterfacePtr>();
  auto stage = intf ? As<IQ3XStageController>(*intf) : nullptr;
  if (!stage || !bag->ContainsParam(RawByteString(kStageNotifyAskToLeaveTheStage))) return;
  // The scene asking is still running its handler: close on a later pass.
  Ptr<TQ3XModalStageManager> self(this);
  // The lambda holds references to the manager and the stage, so both live until the queued call
  // runs. If the stage was closed in the meantime, CloseModal finds no pair and does nothing.
  ForceQueue([self, stage] { self->CloseModal(stage); });
}

Ptr<TQ3XModalStageManager> GetModalStageManagerInstance() {
  return TQ3XSingleton<TQ3XModalStageManager>::GetInstance();
}

void ReleaseModalStageManagerInstance() {
  // The published reference first: the instance goes with the last one.
  SetModalStageManager(nullptr);
  TQ3XSingleton<TQ3XModalStageManager>::ReleaseInstance();
}

Ptr<IQ3XModalStagePosition> DefaultModalStagePosition() {
  return Make<TQ3XModalStagePosition>(TQ3XModalStageAlignment::Center, 800.f, 800.f, 8.f, 8.f, 8.f, 8.f);
}

// -- modal stage

TQ3XFMXModalStage::TQ3XFMXModalStage(const Ptr<IQ3XStageView>& AMainStageViewer,
                                     const Ptr<IQ3XStageController>& AMainStageController)
    : FWindowedFMXStageView(As<IQ3XWindowedFmxStageView>(AMainStageViewer)),
      FGenericSceneFactoryAware(As<IQ3XGenericSceneFactoryAware>(AMainStageController)) {
  // The casts in the initialiser list give null when an interface is not supported; stopping here
  // keeps CreateSubStage from dereferencing that null later.
  Q3X_ASSERT(FWindowedFMXStageView != nullptr, "wfsv");
  Q3X_ASSERT(FGenericSceneFactoryAware != nullptr, "gsfa");
}

// The controller is finalized while its view and the panel still exist, and the panel is deleted
// last. If the weak reference is already null, the delete does nothing.
TQ3XFMXModalStage::~TQ3XFMXModalStage() {
  if (FSubStageController) FinalizeIntf(FSubStageController);
  FSubStageController.reset();
  FSubStageViewer.reset();
  delete FBackground.get();
}

// Builds from the outside in: panel, box, view on the box, then the controller over that view. The
// scene factory is borrowed from the main stage controller, so a modal can show the scenes known
// to the main stage.
Ptr<IQ3XStageController> TQ3XFMXModalStage::CreateSubStage(const Ptr<IQ3XModalStagePosition>& APosition) {
  auto* background = new ui::StyledControl();
  background->setStyleLookup("background_popup_panelstyle");
  background->setAlign(ui::Align::Client);
  // Clicks stop at the panel: the scenes beneath wait for the modal.
  background->setHitTest(true);
  background->setParent(FWindowedFMXStageView->GetFmxRoot());
  FBackground = background;
  auto* layout = new ui::Layout();
  layout->setParent(background);
  FSceneLayout = layout;
  FPosition = APosition ? APosition : DefaultModalStagePosition();
  ApplyPosition();

  auto subView = Make<TQ3XFMXSubStageView>(layout);
  FSubStageViewer = subView;
  auto queue = Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>());
  auto transitioner = Make<TQ3XSimpleSceneTransitioner>(
      Make<TQ3XFmxSceneTransitionAnimator>(Ptr<IQ3XFmxStageView>(subView)), queue);
  FSubStageController =
      Make<TQ3XStageController>(FSubStageViewer, Make<TQ3XSceneStack>(),
                                FGenericSceneFactoryAware->GetGenericSceneFactory(), transitioner, true);
  // The handler captures a bare this, which holds because the destructor deletes the panel and the
  // handler goes with it.
  background->onResize = [this](ui::Control*) { ApplySize(); };
  ApplySize();
  background->realign();
  return FSubStageController;
}

void TQ3XFMXModalStage::SetPosition(const Ptr<IQ3XModalStagePosition>& Value) {
  FPosition = Value ? Value : DefaultModalStagePosition();
  ApplyPosition();
}

void TQ3XFMXModalStage::ApplyPosition() {
  ui::Control* layout = FSceneLayout.get();
  // With the box gone only the stored position changes, and there is nothing to lay out.
  if (!layout) return;
  switch (FPosition->GetAlign()) {
    case TQ3XModalStageAlignment::Client:
      layout->setAlign(ui::Align::Client);
      break;
    case TQ3XModalStageAlignment::Center:
      layout->setAlign(ui::Align::Center);
      break;
    case TQ3XModalStageAlignment::HorzCenter:
      layout->setAlign(ui::Align::HorzCenter);
      break;
    case TQ3XModalStageAlignment::VertCenter:
      layout->setAlign(ui::Align::VertCenter);
      break;
  }
  layout->setMargins({FPosition->GetMarginLeft(), FPosition->GetMarginTop(), FPosition->GetMarginRight(),
                      FPosition->GetMarginBottom()});
  // The size depends on the margins and maximum of the position, so a new position needs it
  // computed again.
  ApplySize();
}

// Width and height are limited independently. With the default position on a 1000 x 600
// background, 800 fits the width and stays, while 800 exceeds the height and becomes 600 - 8 - 8 =
// 584. It runs again on each resize of the panel, so the box grows back when there is room.
void TQ3XFMXModalStage::ApplySize() {
  ui::Control* layout = FSceneLayout.get();
  ui::Control* background = FBackground.get();
  if (!layout || !background || !FPosition) return;
  float width = FPosition->GetMaxWidth();
  if (width > background->width())
    width = background->width() - FPosition->GetMarginLeft() - FPosition->GetMarginRight();
  float height = FPosition->GetMaxHeight();
  if (height > background->height())
    height = background->height() - FPosition->GetMarginTop() - FPosition->GetMarginBottom();
  layout->setWidth(width);
  layout->setHeight(height);
}

// -- factory

TQ3XFMXModalStageFactory::TQ3XFMXModalStageFactory(const Ptr<IQ3XStageView>& AMainStageViewer,
                                                   const Ptr<IQ3XStageController>& AMainStageController)
    : FMainStageViewer(AMainStageViewer), FMainStageController(AMainStageController) {
  Q3X_ASSERT(FMainStageViewer != nullptr, "msv");
  Q3X_ASSERT(FMainStageController != nullptr, "msc");
}

// Each call gives a new stage, so modals opened on top of each other do not share a panel or a
// scene stack.
Ptr<IQ3XModalStage> TQ3XFMXModalStageFactory::CreateItem() {
  return Make<TQ3XFMXModalStage>(FMainStageViewer, FMainStageController);
}

}  // namespace q3x
