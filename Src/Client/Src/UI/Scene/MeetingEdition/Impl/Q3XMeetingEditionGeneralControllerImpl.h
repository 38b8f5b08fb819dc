// The controller of the meeting general page: fetches the user's default
// record when a meeting is created, has the record validated by the server
// before the next page is pushed, and opens the recurrence editor.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionStepControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionGeneral.h"

namespace q3x {

// "Meeting of" and the user's full name (else first and last names).
std::string MeetingDefaultSubject(const Ptr<IQ3XConnectInfos>& AConnectInfos);

class TQ3XMeetingEditionGeneralController
    : public TQ3XMeetingEditionStepController<IQ3XMeetingEditionGeneralController,
                                              IQ3XMeetingEditionGeneralView,
                                              TQ3XMeetingEditionGeneralSceneState> {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XMeetingEditionGeneralController, IQ3XPageSetListener, IQ3XObserver)
  // Asserts "sc", "mc1v", "meeting service", "ci", "apo"; AMeeting is nil
  // when the meeting is to be created.
  TQ3XMeetingEditionGeneralController(const Ptr<IQ3XStageController>& AStageController,
                                      const Ptr<IQ3XMeetingEditionGeneralView>& AMeetingEditionGeneralView,
                                      const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                                      const IQ3XMeetingEditingInfosPtr& AMeeting,
                                      const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                      const Ptr<IQ3XNotifiable>& AUpdateNotifiable);

  void EditRecurrence(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) override;

 protected:
  bool RecordFromViewChecked(const IQ3XMeetingEditingInfosPtr& ARecord) override;
};

}  // namespace q3x
