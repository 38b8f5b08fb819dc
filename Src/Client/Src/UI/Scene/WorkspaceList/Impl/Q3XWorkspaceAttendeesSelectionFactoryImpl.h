// The workspace invite scene: the generic attendee selection put together
// for a workspace, with the workspace save handler.
#pragma once

#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

inline constexpr const char* kWorkspaceEditionInviteSceneName = "workspaceEditionInviteScene";
inline constexpr const char* kIsAttendeeViewReadOnlyModelName = "IsAttendeeViewReadOnly";

class TQ3XWorkspaceAttendeesSelectionFactoryImpl : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts all but the application context ("acsf", "ausf", "wn", the
  // workspace service factory, "amsf", "acrsf"); the user service factory
  // is kept, not used.
  TQ3XWorkspaceAttendeesSelectionFactoryImpl(
      const Ptr<IQ3XApplicationContext>& AAppCtx,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncWorkspaceServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
      const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory);

  // Reads "ConnectInfos", "AttendeesList", "cWorkspaceHelper",
  // "WorkspaceInfos" and "IsAttendeeViewReadOnly" (false when absent).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncUserServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncWorkspaceServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMessageServiceFactory;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactRESTServiceFactory;
};

}  // namespace q3x
