// The controller of the recurrence editor: hands the record's start date
// and rule to the view, stores the confirmed rule and pops the scene.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceView.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// Owns the view while the view points back weakly, so the two form no reference cycle. The factory
// connects them and then calls Initialize once; the activation and stage events need no work here.
class TQ3XMeetingRecurrenceController : public TQ3XFinalizableWeakInterfacedObject,
                                        public IQ3XMeetingRecurrenceController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XMeetingRecurrenceController)
  // Asserts each: "sc", "mc1v", "mi".
  TQ3XMeetingRecurrenceController(const Ptr<IQ3XStageController>& AStageController,
                                  const Ptr<IQ3XMeetingRecurrenceView>& AMeetingRecurrenceView,
                                  const IQ3XMeetingEditingInfosPtr& AMeeting);
  ~TQ3XMeetingRecurrenceController() override;

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FMeetingRecurrenceView; }
  std::string GetSceneName() override { return kMeetingRecurrenceSceneName; }
  // Stores ARRule unchecked and unchanged, an empty text included, then closes the scene.
  void Validate(const std::string& ARRule) override;
  void Back() override { CloseScene(); }
  void Finalize() override;

 private:
  void CloseScene();

  // Weak, so an open editor does not keep the stage alive; CloseScene does nothing once it is
  // gone.
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMeetingRecurrenceView> FMeetingRecurrenceView;
  // The same object as in the scene model, not a copy, so Validate changes the meeting that the
  // other scenes edit.
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
};

}  // namespace q3x
