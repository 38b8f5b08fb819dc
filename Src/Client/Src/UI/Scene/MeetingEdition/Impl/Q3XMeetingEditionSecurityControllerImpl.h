// The controller of the meeting security page: the step controller of the
// wizard's pages, pushing the invite page when it stands alone.
#pragma once

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionStepControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionSecurity.h"

namespace q3x {

// Binds the step controller template to the security page's controller interface, view interface
// and state type. It adds nothing but a constructor, so a change to how the page saves or moves on
// belongs in the template, where it also reaches the other pages built on it.
class TQ3XMeetingEditionSecurityController
    : public TQ3XMeetingEditionStepController<IQ3XMeetingEditionSecurityController,
                                              IQ3XMeetingEditionSecurityView,
                                              TQ3XMeetingEditionSecuritySceneState> {
 public:
  // The first entry is the implementing base and the rest are interfaces, among them the page's
  // own, which the factory names when it starts the page.
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XMeetingEditionSecurityController, IQ3XPageSetListener, IQ3XObserver)
  TQ3XMeetingEditionSecurityController(const Ptr<IQ3XStageController>& AStageController,
                                       const Ptr<IQ3XMeetingEditionSecurityView>& AMeetingEditionSecurityView,
                                       const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                                       const IQ3XMeetingEditingInfosPtr& AMeeting,
                                       const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                       const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                       const Ptr<IQ3XNotifiable>& AUpdateNotifiable);
};

}  // namespace q3x
