// The factory of "attendeesScene": a view, a controller, a waiting room for
// an organizer and an attendee rights list for every panel, over the
// meeting's objects of the scene model and the program's of the context.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XModerateFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts the context ("mfac").
  explicit TQ3XModerateFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext);

  // The scene model holds "isOrganizer", "inviteInMeetingHelper",
  // "hostStageController", "meetingRightsManager",
  // "localCommunicationManager" and "meetingUID"; the context
  // "QMDSComMgr", "connectInfos", "FeaturesManager",
  // "ConnectedUserListName" and "InternalAppBus".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

}  // namespace q3x
