// The modal stage manager opens and closes modal stages over caller scenes;
// it observes the stages it opens ("AskToLeaveTheStage" reaches it). One
// instance serves the process: its constructor stores it with
// SetModalStageManager, and the UI framework's shutdown clears it.
#pragma once

#include <string>

#include "UI/Q3XModalStage.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"

namespace q3x {

struct IQ3XModalStageManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XModalStageManager, IInterface, "{E2B8D4F6-9A1C-4E37-B5D9-6C2A8F4E1B93}")
  // Opens a modal stage over the caller scene, pushes the named scene on it
  // and returns the modal stage's controller.
  virtual Ptr<IQ3XStageController> ShowModalScene(const Ptr<IQ3XSceneController>& ACaller,
                                                  const std::string& ASceneName,
                                                  const IInterfacePtr& ASceneModel,
                                                  const Ptr<IQ3XModalStagePosition>& APosition) = 0;
  virtual void CloseModal(const Ptr<IQ3XStageController>& Value) = 0;
  virtual bool IsModal(const Ptr<IQ3XStageController>& AStageController) = 0;
  virtual Ptr<IQ3XModalStagePosition> GetPosition(const Ptr<IQ3XStageController>& AStageController) = 0;
  virtual void SetPosition(const Ptr<IQ3XStageController>& AStageController,
                           const Ptr<IQ3XModalStagePosition>& Value) = 0;
};

// The process's modal stage manager (nil when none exists). Main thread.
Ptr<IQ3XModalStageManager> ModalStageManager();
void SetModalStageManager(const Ptr<IQ3XModalStageManager>& AManager);

}  // namespace q3x
