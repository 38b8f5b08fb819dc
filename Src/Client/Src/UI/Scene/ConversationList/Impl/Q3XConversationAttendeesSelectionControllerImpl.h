// The controller of a discussion group's participants
// ("conversationEditionInviteScene"): who belongs to the group and who
// moderates it, then Save, which creates the group, greets it and opens it,
// or updates the members of an existing group.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionController.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionControllerHelper.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionView.h"
#include "Client/Src/UI/Scene/Q3XConversationHelper.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncConversationService.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

// The most directory entries a search of the group's participants asks for.
inline constexpr int32_t kConversationDirectorySearchMax = 100;

class TQ3XConversationAttendeesSelectionController : public TQ3XFinalizableWeakInterfacedObject,
                                                     public IQ3XAttendeesSelectionController,
                                                     public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XAttendeesSelectionController,
                 IQ3XObserver)
  // Asserts every argument ("h", "v", "attendees list", "contact service",
  // "ci", "aso", "uiu", "snufm", "rcs", "sc", "ConversationHelper"); the
  // signed-in user joins an empty attendee list.
  TQ3XConversationAttendeesSelectionController(
      const IQ3XAttendeesSelectionControllerHelperPtr& AHelper, const IQ3XAttendeesSelectionViewPtr& AView,
      const Ptr<IQ3XInterfaceList>& AAttendeesList, const Ptr<IQ3XAsyncContactService>& AContactService,
      const Ptr<IQ3XConnectInfos>& AConnectInfos,
      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
      const IQ3XUserInfosUtilPtr& AUserInfosUtil, const IQ3XConversationFullInfosPtr& AConversationInfos,
      const Ptr<IQ3XAsyncConversationService>& AConversationService,
      const Ptr<IQ3XStageController>& AStageCtrl, const IQ3XConversationHelperPtr& AConversationHelper,
      const Ptr<IQ3XAsyncMessageService>& AMessageService, bool AIsViewReadOnly,
      const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager,
      const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService);
  ~TQ3XConversationAttendeesSelectionController() override;

  // IQ3XAttendeesSelectionController
  Q3X_ATTENDEES_SELECTION_OPERATIONS;
  void Quit() override {}
  bool Saveable() override { return !FIsViewReadOnly; }

  // IQ3XSceneController
  Q3X_SCENE_CONTROLLER_STEPS;
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override;

  // The contact list, directory results and errors.
  void Update(const IInterfacePtr& AObservable) override;
  // The answers of the save's steps.
  void RespondToCreateConversation(const IInterfacePtr& AObservable);
  void RespondToSendWelcomeMessage(const IInterfacePtr& AObservable);
  void RespondToUpdateConversation(const IInterfacePtr& AObservable);
  void Finalize() override;

  int64_t CreatedConversationId() const { return FConversationID; }

 private:
  Ptr<IQ3XStageController> Stage() const;
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  bool IsLoggedUser(const IQ3XUserInfosPtr& AUser) const;
  void RefreshAttendees();
  void UpdateOrganizers();

  IQ3XAttendeesSelectionControllerHelperPtr FHelper;
  IQ3XAttendeesSelectionViewPtr FView;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  IQ3XUserInfosUtilPtr FUserInfosUtil;
  IQ3XConversationFullInfosPtr FConversationInfos;
  Ptr<IQ3XInterfaceList> FAttendeesList;
  IQ3XUserInfosPtr FLoggedUser;
  Ptr<IQ3XAsyncConversationService> FConversationService;
  Ptr<IQ3XWeakRef> FStageController;
  IQ3XConversationHelperPtr FConversationHelper;
  bool FIsViewReadOnly;
  Ptr<IQ3XAsyncMessageService> FMessageService;
  int64_t FConversationID = -1;
  bool FIsDirectoryContactSearch = false;
  IQ3XUserFeaturesManagerPtr FUserFeaturesManager;
  Ptr<IQ3XAsyncContactRESTService> FContactRESTService;
};

}  // namespace q3x
