/*
 * Keeps the video tiles in one list and relays them out to the stage views after a change. Callers
 * name a tile by its root scene, which PushScene returns; the setters look the tile up, leave
 * quietly if it is unknown or already has the value, and otherwise change it and call
 * UpdateBrivelViews. That method empties the views' lists, lets the partitioner fill them from the
 * tile list and then has the views redraw. Finalize must run while the lists are still held, and
 * the destructor calls it if nobody did.
 */
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XFmxStageView.h"

namespace q3x {

namespace {
// The width and height every tile's sub-stage starts with, and the aspect
// ratio of a new tile (4/3 as a 32-bit float).
constexpr int32_t kSubStageWidth = 320, kSubStageHeight = 240;
constexpr float kDefaultAspectRatio = 4.0f / 3.0f;
}  // namespace

TQ3XBrivelStageController::TQ3XBrivelStageController(const Ptr<IQ3XFMXSubStageFactory>& AFMXSubStageFactory,
                                                     const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
                                                     const Ptr<IQ3XBrivelStageViewList>& ABrivelMainViewList,
                                                     const Ptr<IQ3XBrivelPartitioner>& ABrivelPartitioner) {
  Q3X_ASSERT(AFMXSubStageFactory != nullptr, "fssfnn");
  Q3X_ASSERT(ABrivelStageList != nullptr, "fssfnn");
  Q3X_ASSERT(ABrivelMainViewList != nullptr, "fssfnn");
  FWindowableFMXSubStageFactory = AFMXSubStageFactory;
  FBrivelStageList = ABrivelStageList;
  FBrivelMainViewList = ABrivelMainViewList;
  FBrivelPartitioner = ABrivelPartitioner;
}

TQ3XBrivelStageController::~TQ3XBrivelStageController() {
  // Finalize still uses the view list and the tile list, so it has to come before the members are
  // released below.
  if (!IsFinalized()) TQ3XBrivelStageController::Finalize();
  FBrivelPartitioner = nullptr;
  FBrivelMainViewList = nullptr;
  FBrivelStageList = nullptr;
  FWindowableFMXSubStageFactory = nullptr;
}

void TQ3XBrivelStageController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FBrivelMainViewList);
  FlushAllScenes();
}

Ptr<IQ3XBrivelStage> TQ3XBrivelStageController::TileOf(const Ptr<IQ3XSceneController>& ASceneController) {
  return FBrivelStageList->GetByRootScene(ASceneController);
}

// Makes a sub-stage, pushes the scene onto it as its root, wraps both in a tile and relays out.
// The returned root scene is the key for the other calls, so the caller has to keep it to reach
// the tile again.
Ptr<IQ3XSceneController> TQ3XBrivelStageController::PushScene(const std::string& ASceneName,
                                                              const IInterfacePtr& ASceneModel,
                                                              bool AButtonsAtTop) {
  Q3X_ASSERT(IsMainThread(), "TQ3XBrivelStageController.PushScene");
  Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(model != nullptr, "sml");
  // Stays empty when the model list gives no string for the element ID; the push goes on, and the
  // tile then has an empty unique name.
  std::string elementID;
  if (auto id = Query<IQ3XString>(model->GetSceneModel(kBrivelElementIDModel))) elementID = id->GetValue();

  Ptr<IQ3XStageController> subStage =
      FWindowableFMXSubStageFactory->CreateStage(kSubStageWidth, kSubStageHeight, elementID);
  if (!subStage) return nullptr;  // the scene factory is gone (the meeting is ending)
  subStage->SetStackDebugName("Brivel");
  Ptr<IQ3XSceneController> rootScene = subStage->PushScene(ASceneName, ASceneModel, true);
  // Counted only once a sub-stage exists, so a push that returns nil uses up no id. The first tile
  // gets scene id 1.
  ++FNbPushedScene;
  // The 0 and 1 are the additional height and the importance. Importance 1 makes an ordinary tile:
  // the composite layout takes only values above 1 into the podium block.
  FBrivelStageList->CreateStageAndAdd(subStage, rootScene, kDefaultAspectRatio, 0, 1, elementID,
                                      FNbPushedScene, AButtonsAtTop);
  UpdateBrivelViews();
  return rootScene;
}

// An unknown scene removes nothing, but the views are still laid out again.
void TQ3XBrivelStageController::RemoveScene(const Ptr<IQ3XSceneController>& ASceneController) {
  FBrivelStageList->RemoveByRootScene(ASceneController);
  UpdateBrivelViews();
}

// AIndex must be that of a held tile, from 0 to Count() - 1, because the result is used without a
// null test.
Ptr<IQ3XSceneController> TQ3XBrivelStageController::GetSceneByIndex(int32_t AIndex) {
  return FBrivelStageList->GetByIndex(AIndex)->GetRootScene();
}

int32_t TQ3XBrivelStageController::Count() { return FBrivelStageList->Count(); }

void TQ3XBrivelStageController::SetAspectInfos(const Ptr<IQ3XSceneController>& ASceneController,
                                               float AAspectRatio, float AAdditionalHeight) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  if (!tile) return;
  // Both values are compared before either is set, so a change of both costs one relayout and a
  // repeated report costs none.
  if (tile->GetAspectRatio() == AAspectRatio && tile->GetAdditionalHeight() == AAdditionalHeight) return;
  tile->SetAspectRatio(AAspectRatio);
  tile->SetAdditionalHeight(AAdditionalHeight);
  UpdateBrivelViews();
}

void TQ3XBrivelStageController::SetImportance(const Ptr<IQ3XSceneController>& ASceneController,
                                              float AImportance) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  if (!tile || tile->GetImportance() == AImportance) return;
  tile->SetImportance(AImportance);
  UpdateBrivelViews();
}

// Changes the podium flag only; the importance stays as it was and has to be set with
// SetImportance.
void TQ3XBrivelStageController::SetPodium(const Ptr<IQ3XSceneController>& ASceneController, bool APodium) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  if (!tile || tile->GetPodium() == APodium) return;
  tile->SetPodium(APodium);
  UpdateBrivelViews();
}

// Steps the podium through the tiles in list order, with one stop where no tile has it. With three
// tiles and a start at -1, successive calls give 0, 1, 2, -1, 0. With no tiles it stays at -1.
void TQ3XBrivelStageController::CarouselNext() {
  ++FCurrentCarousel;
  if (FCurrentCarousel >= Count()) FCurrentCarousel = -1;
  LogHook()->LogDebug(nullptr, "CarouselNext: %d", {FCurrentCarousel});
  const int32_t n = Count();
  // Every tile is written, so a podium flag set by SetPodium or by the tile's own button is
  // cleared too. At -1 no index matches and all flags go off.
  for (int32_t i = 0; i < n; ++i) FBrivelStageList->GetByIndex(i)->SetPodium(i == FCurrentCarousel);
  UpdateBrivelViews();
}

bool TQ3XBrivelStageController::IsOnPodium(const Ptr<IQ3XSceneController>& ASceneController) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  return tile && tile->GetPodium();
}

// FCurrentCarousel is left alone, so the next CarouselNext goes on from the old position.
void TQ3XBrivelStageController::RemoveAllPodium() {
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) FBrivelStageList->GetByIndex(i)->SetPodium(false);
  UpdateBrivelViews();
}

void TQ3XBrivelStageController::SetIsToolbar(const Ptr<IQ3XSceneController>& ASceneController,
                                             bool AIsToolbar) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  if (!tile || tile->IsToolbar() == AIsToolbar) return;
  tile->SetIsToolbar(AIsToolbar);
  UpdateBrivelViews();
}

// Also the last step of Finalize, so it has to work when the view list is already finalized.
void TQ3XBrivelStageController::FlushAllScenes() {
  FBrivelStageList->Clear();
  UpdateBrivelViews();
}

// The one route from the tile list to the screen. Without a view it returns at once, so tiles may
// be pushed before the first view is added.
void TQ3XBrivelStageController::UpdateBrivelViews() {
  if (FBrivelMainViewList->Count() == 0) return;
  FBrivelMainViewList->ClearAllBrivelStageList();
  // The views' lists were emptied just above, so without a partitioner the views are updated with
  // nothing assigned to them here.
  if (FBrivelPartitioner) FBrivelPartitioner->Execute(FBrivelStageList, FBrivelMainViewList);
  FBrivelMainViewList->UpdateBrivelViews(FAnimationEnabled);
}

void TQ3XBrivelStageController::TagScene(const Ptr<IQ3XSceneController>& ASceneController,
                                         const std::string& ATag) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  // The test is the tile's own tag comparison, SameTextAscii, so a tag it counts as equal to a
  // held one brings no relayout.
  if (!tile || tile->IsTagged(ATag)) return;
  tile->AddTag(ATag);
  UpdateBrivelViews();
}

void TQ3XBrivelStageController::RemoveTagFromScene(const Ptr<IQ3XSceneController>& ASceneController,
                                                   const std::string& ATag) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  if (!tile || !tile->IsTagged(ATag)) return;
  tile->RemoveTag(ATag);
  UpdateBrivelViews();
}

// Starts no relayout itself; call UpdateBrivelViews afterwards to share the tiles out to the new
// view.
void TQ3XBrivelStageController::AddView(const Ptr<IQ3XBrivelStageView>& AView) {
  FBrivelMainViewList->AddView(AView);
}

void TQ3XBrivelStageController::Remove(const Ptr<IQ3XBrivelStageView>& AView) {
  FBrivelMainViewList->Remove(AView);
}

Ptr<IQ3XBrivelStageViewList> TQ3XBrivelStageController::GetViewList(TQ3XBrivelKindOfView AKindOfView) {
  return FBrivelMainViewList->GetAllViewsFromKind(AKindOfView);
}

// Swaps two views on screen by exchanging the parents of their root controls. Their places in the
// view list do not change, so the indexes still name the same views. Both indexes must be valid.
void TQ3XBrivelStageController::SwitchViewsLocations(int32_t AViewIndex1, int32_t AViewIndex2) {
  ui::Control* root1 =
      As<IQ3XFmxStageView>(FBrivelMainViewList->Get(AViewIndex1)->GetStageView())->GetFmxRoot();
  ui::Control* root2 =
      As<IQ3XFmxStageView>(FBrivelMainViewList->Get(AViewIndex2)->GetStageView())->GetFmxRoot();
  // Both parents are read before either root moves: read after the first setParent, root1's parent
  // would already be parent2, and root2 would stay where it is.
  ui::Object* parent1 = root1->parent();
  ui::Object* parent2 = root2->parent();
  root1->setParent(parent2);
  root2->setParent(parent1);
}

// Button visibility takes no part in the layout, so showing or hiding them skips
// UpdateBrivelViews.
void TQ3XBrivelStageController::ShowStageButtons(const Ptr<IQ3XSceneController>& ASceneController) {
  if (Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController)) tile->ShowButtons();
}

void TQ3XBrivelStageController::HideStageButtons(const Ptr<IQ3XSceneController>& ASceneController) {
  if (Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController)) tile->HideButtons();
}

void TQ3XBrivelStageController::SetGroupID(const Ptr<IQ3XSceneController>& ASceneController,
                                           int32_t AGroupID) {
  Ptr<IQ3XBrivelStage> tile = TileOf(ASceneController);
  if (!tile || tile->GetGroupID() == AGroupID) return;
  tile->SetGroupID(AGroupID);
  UpdateBrivelViews();
}

}  // namespace q3x
