// The factory of the meeting invite page ("meetingEditionInviteScene"): a
// new view, helper and controller each time the page is pushed.
#pragma once

#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XMeetingEditionAttendeesFactoryImpl : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts every argument ("ac", "mlmf", "acsf", "acrsf", "ausf", "wn").
  TQ3XMeetingEditionAttendeesFactoryImpl(const Ptr<IQ3XApplicationContext>& AAppContext,
                                         const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingsServiceFactory,
                                         const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
                                         const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory,
                                         const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
                                         const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier);
  // A scene-model list with "ConnectInfos", "MeetingEditingInfos" ("mei"),
  // "AvailableSeats", "PrevPossible" ("pp") and optionally
  // "UpdateNotifiable" (the notifiable or a weak reference to it).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingsServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactRESTServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncUserServiceFactory;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XApplicationContext> FAppContext;
};

}  // namespace q3x
