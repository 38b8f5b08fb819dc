/*
 * Builds the placement value for modal stages and tears down the UI framework's process-wide
 * objects in a fixed order: scene routing and the modal stage manager, then the UI services, then
 * the styles helper.
 */
#include "UI/Q3XModalStage.h"

#include "UI/Q3XModalStageManager.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XUIServicesStart.h"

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

void UIFrameworkShutdown() {
  // Taken out first: the instances' destruction may look the variables up.
  Ptr<IQ3XSceneRouting> routing = SceneRouting();
  SetSceneRouting(nullptr);
  Ptr<IQ3XModalStageManager> manager = ModalStageManager();
  SetModalStageManager(nullptr);
  // Drops just this reference, routing before manager; an object still held elsewhere lives on
  // past this point.
  routing.reset();
  manager.reset();
  detail::FinalizeUIServices();
  detail::FinalizeStylesHelper();
}

}  // namespace q3x
