#include "UI/Q3XFMXSubStageFactoryImpl.h"

#include <memory>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XInterfacedForm.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowableFMXSubStageViewImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x {

namespace {

// An embedded view that owns the layout it shows its scenes in.
class TOwnedLayoutSubStageView : public TQ3XFMXSubStageView {
 public:
  explicit TOwnedLayoutSubStageView(std::unique_ptr<ui::Layout> ALayout)
      : TQ3XFMXSubStageView(ALayout.get()), FLayout(std::move(ALayout)) {}

 private:
  std::unique_ptr<ui::Layout> FLayout;
};

Ptr<IQ3XFmxStageView> NewEmbeddedView() {
  return MakeAs<IQ3XFmxStageView, TOwnedLayoutSubStageView>(std::make_unique<ui::Layout>());
}

// The stage controller over AView, or nil when the scene factory is gone.
Ptr<IQ3XStageController> NewSubStage(const Ptr<IQ3XWeakRef>& AGenericSceneFactory,
                                     const Ptr<IQ3XFmxStageView>& AView, int32_t AWidth, int32_t AHeigth) {
  Ptr<IQ3XGenericSceneFactory> sceneFactory;
  if (!WeakRefGetAs(AGenericSceneFactory, sceneFactory) || !sceneFactory) return nullptr;
  auto transitioner = MakeAs<IQ3XSceneTransitioner, TQ3XSimpleSceneTransitioner>(
      MakeAs<IQ3XSceneTransitionAnimator, TQ3XFmxSceneTransitionAnimator>(AView),
      MakeAs<IQ3XSceneToShowQueue, TQ3XSceneToShowQueue>(
          MakeAs<IQ3XSceneToShowFactory, TQ3XSceneToShowFactory>()));
  Ptr<IQ3XStageController> stage = MakeAs<IQ3XStageController, TQ3XStageController>(
      AView, MakeAs<IQ3XSceneStack, TQ3XSceneStack>(), sceneFactory, transitioner, true);
  ui::Control* root = AView->GetFmxRoot();
  root->setWidth(static_cast<float>(AWidth));
  root->setHeight(static_cast<float>(AHeigth));
  return stage;
}

}  // namespace

TQ3XFMXSubStageFactory::TQ3XFMXSubStageFactory(const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory) {
  FGenericSceneFactory = AGenericSceneFactory ? WeakRef(AGenericSceneFactory) : nullptr;
  Q3X_ASSERT(FGenericSceneFactory != nullptr, "gfna");
}

Ptr<IQ3XStageController> TQ3XFMXSubStageFactory::CreateStage(int32_t AWidth, int32_t AHeigth,
                                                             const std::string&) {
  return NewSubStage(FGenericSceneFactory, NewEmbeddedView(), AWidth, AHeigth);
}

TQ3XWindowableFMXSubStageFactory::TQ3XWindowableFMXSubStageFactory(
    const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
    const Ptr<IQ3XFullScreenManager>& AFullScreenManager) {
  FGenericSceneFactory = AGenericSceneFactory ? WeakRef(AGenericSceneFactory) : nullptr;
  Q3X_ASSERT(FGenericSceneFactory != nullptr, "gfna");
  FFullScreenManager = AFullScreenManager;
}

Ptr<IQ3XStageController> TQ3XWindowableFMXSubStageFactory::CreateStage(int32_t AWidth, int32_t AHeigth,
                                                                       const std::string& AID) {
  Ptr<IQ3XWindowedFmxStageView> window(
      TInterfacedForm::Create<TQ3XWindowedFmxStageViewerTaskbar>(1.0f, 1.0f, AID));
  auto view = Make<TQ3XWindowableFMXSubStageView>(NewEmbeddedView(), window, GetBus());
  view->StayOnTop(false);
  view->SetFullScreenManager(FFullScreenManager);
  Ptr<IQ3XStageController> stage =
      NewSubStage(FGenericSceneFactory, Ptr<IQ3XFmxStageView>(view), AWidth, AHeigth);
  // Without a stage nothing finalizes the view: it leaves the bus and the
  // full-screen manager here.
  if (!stage) view->Finalize();
  return stage;
}

}  // namespace q3x
