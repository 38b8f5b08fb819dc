#include "UI/Q3XModalStage.h"

#include "UI/Q3XModalStageManager.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

TQ3XModalStagePosition::TQ3XModalStagePosition(TQ3XModalStageAlignment AAlign, float AMaxWidth,
                                               float AMaxHeight, float AMarginLeft, float AMarginTop,
                                               float AMarginRight, float AMarginBottom)
    : FAlign(AAlign),
      FMaxWidth(AMaxWidth),
      FMaxHeight(AMaxHeight),
      FMarginLeft(AMarginLeft),
      FMarginTop(AMarginTop),
      FMarginRight(AMarginRight),
      FMarginBottom(AMarginBottom) {}

namespace {
// The process-wide instances, main thread only.
Ptr<IQ3XModalStageManager>& ModalStageManagerVar() {
  static Ptr<IQ3XModalStageManager>* v = new Ptr<IQ3XModalStageManager>;
  return *v;
}
Ptr<IQ3XSceneRouting>& SceneRoutingVar() {
  static Ptr<IQ3XSceneRouting>* v = new Ptr<IQ3XSceneRouting>;
  return *v;
}
}  // namespace

Ptr<IQ3XModalStageManager> ModalStageManager() { return ModalStageManagerVar(); }
void SetModalStageManager(const Ptr<IQ3XModalStageManager>& AManager) { ModalStageManagerVar() = AManager; }
Ptr<IQ3XSceneRouting> SceneRouting() { return SceneRoutingVar(); }
void SetSceneRouting(const Ptr<IQ3XSceneRouting>& ARouting) { SceneRoutingVar() = ARouting; }

void UIFrameworkShutdown() {
  // Moved out first: the instances' destruction may look the variables up.
  Ptr<IQ3XSceneRouting> routing = std::move(SceneRoutingVar());
  Ptr<IQ3XModalStageManager> manager = std::move(ModalStageManagerVar());
  routing.reset();
  manager.reset();
  detail::FinalizeStylesHelper();
}

}  // namespace q3x
