// The controller of the meeting edition wizard: builds the wizard's own
// stage and page set, turns the page set's requests into pushes and pops on
// that stage, follows the stage to keep the selection, and leaves.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XPageSet.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XMeetingEditionController : public TQ3XFinalizableWeakInterfacedObject,
                                     public IQ3XMeetingEditionController,
                                     public IQ3XPageSetListener,
                                     public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XMeetingEditionController,
                 IQ3XPageSetListener, IQ3XObserver)
  // Asserts the stage ("sc"), the view ("mc1v") and the scene model
  // ("smv"); a scene-model list gives the record of "MeetingEditingInfos".
  TQ3XMeetingEditionController(const Ptr<IQ3XStageController>& AStageController,
                               const Ptr<IQ3XMeetingEditionView>& AMeetingEditionView,
                               const IInterfacePtr& ASceneModel, bool AAllowAdvancedCollaboration,
                               bool AAllowWebinar, bool APinCodeEnabled, bool AAllowWebrtc);
  ~TQ3XMeetingEditionController() override;

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FMeetingEditionView; }
  std::string GetSceneName() override { return kMeetingEditionSceneName; }
  void ChangePage(const std::string& AKey) override;
  void SetPagesetPortrait(bool Value) override;
  void Close() override { Leave(); }

  void PagesetItemsChanged(const Ptr<IQ3XPageSet>& ASender) override;
  void PagesetNeedSelected(const Ptr<IQ3XPageSet>& ASender, int32_t AOldSelectedIndex,
                           int32_t ANewSelectedIndex) override;
  void PagesetSelectedChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AOldSelectedIndex,
                              int32_t ANewSelectedIndex) override;
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex, bool AOldEnabled,
                             bool ANewEnabled) override;
  void PagesetPushScene(const Ptr<IQ3XPageSet>&, const std::string&) override {}
  void PagesetPopScene(const Ptr<IQ3XPageSet>&, const std::string&) override {}

  void Update(const IInterfacePtr& AObservable) override;
  void Finalize() override;

  // The wizard's own stage; nil before Initialize and after Finalize.
  Ptr<IQ3XStageController> SubStage() const { return FSubStageController; }

 private:
  void BuildPages();
  bool SecurityEnabled() const { return FNOTStarted && (FPinCodeEnabled || FAllowWebrtc); }
  Ptr<IQ3XPageSet> Pageset() const;
  Ptr<IQ3XStageController> Stage() const;
  void Leave();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMeetingEditionView> FMeetingEditionView;
  IInterfacePtr FSceneModel;
  Ptr<IQ3XStageController> FSubStageController;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  bool FNOTStarted = true;
  bool FAllowAdvancedCollaboration;
  bool FAllowWebinar;
  bool FPinCodeEnabled;
  bool FAllowWebrtc;
  // A leave is queued and not run yet: further requests add nothing.
  bool FLeaveQueued = false;
};

}  // namespace q3x
