// The controller of the meeting mode page. On a wizard whose security page
// is disabled the page lays itself out for the wider place it then has.
#pragma once

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionStepControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionMode.h"

namespace q3x {

class TQ3XMeetingEditionModeController
    : public TQ3XMeetingEditionStepController<IQ3XMeetingEditionModeController, IQ3XMeetingEditionModeView,
                                              TQ3XMeetingEditionModeSceneState> {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XMeetingEditionModeController,
                 IQ3XPageSetListener, IQ3XObserver)
  TQ3XMeetingEditionModeController(const Ptr<IQ3XStageController>& AStageController,
                                   const Ptr<IQ3XMeetingEditionModeView>& AMeetingEditionModeView,
                                   const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                                   const IQ3XMeetingEditingInfosPtr& AMeeting,
                                   const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                   const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                   const Ptr<IQ3XNotifiable>& AUpdateNotifiable);

  // The security page's item changed: landscape while it is disabled.
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex, bool AOldEnabled,
                             bool ANewEnabled) override;

 protected:
  void InitializeOnPageset(const Ptr<IQ3XPageSet>& APageset) override;
  bool RecordFromViewChecked(const IQ3XMeetingEditingInfosPtr& ARecord) override;
};

}  // namespace q3x
