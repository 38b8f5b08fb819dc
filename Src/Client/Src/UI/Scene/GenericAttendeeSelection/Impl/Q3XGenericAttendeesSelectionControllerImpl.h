// The controller of the generic attendee selection: every attendee known
// to the scene keyed by e-mail (ASCII letter case ignored) with its stack
// of pending operations, the user's contacts and directory results for the
// contacts pane, moderator toggles, and the save handed to a pluggable
// handler. Everything runs on the main thread; no call out is made halfway
// through a change.
#pragma once

#include <string>
#include <unordered_map>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/GenericAttendeeSelection/Q3XGenericAttendeesSelection.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XGenericAttendeesSelectionController : public TQ3XFinalizableWeakInterfacedObject,
                                                public IQ3XObserver,
                                                public IQ3XGenericAttendeesSelectionController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XSceneController,
                 IQ3XGenericAttendeesSelectionController)
  // Asserts every argument but the save handler ("wn", "v", "contact
  // service", "ci", "aso", "snufm", "rcs", "attendees list", "sc").
  TQ3XGenericAttendeesSelectionController(const IQ3XGenericAttendeesSelectionViewPtr& AView,
                                          const Ptr<IQ3XInterfaceList>& AAttendeesList,
                                          const Ptr<IQ3XAsyncContactService>& AContactService,
                                          const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                          const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                          const Ptr<IQ3XStageController>& AStageController,
                                          bool AIsViewReadOnly,
                                          const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager,
                                          const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService,
                                          const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                                          const IQ3XAttendeesSelectionOnSaveHandlerPtr& ASaveHandler);

  // IQ3XSceneController
  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return kGenericAttendeesSelectionSceneName; }

  // IQ3XGenericAttendeesSelectionController
  void Save() override;
  void Back() override;
  void AddAttendee(const IQ3XUserInfosPtr& AUserInfos) override;
  void RemoveAttendee(const IQ3XAttendeeInfosPtr& AAttendeeInfos) override;
  void AddModerator(const IQ3XAttendeeInfosPtr& AAttendeeInfos) override;
  void RemoveModerator(const IQ3XAttendeeInfosPtr& AAttendeeInfos) override;
  bool IsAttendee(const IQ3XUserInfosPtr& AUserInfos) override;
  bool IsModerator(const IQ3XUserInfosPtr& AUserInfos) override;
  void OnSearchBoxChanged(const std::string& AText) override;
  void OnContactTypeChanged(TContactType AContactType) override;
  void AddOrRemoveAllModeratorRight() override;
  void RemoveAllAttendees() override;
  void AddAllAttendees(const Ptr<IQ3XInterfaceList>& AContacts) override;
  void Quit() override {}
  bool Saveable() override { return !FIsViewReadOnly; }

  // IQ3XObserver: the contact list and errors.
  void Update(const IInterfacePtr& ASubject) override;
  // The contact list or an error; false for anything else.
  bool OnContactsUpdate(const IInterfacePtr& ASubject);
  // Asks the stage to leave (page set) or pops to the stage's first scene.
  void CloseView();
  void Finalize() override;

  // The attendee of the e-mail (any letter case), nil when unknown.
  IQ3XAttendeeInfosPtr FindAttendee(const std::string& AEmail) const;
  const IQ3XAttendeeInfosPtr& LoggedUser() const { return FLoggedUser; }
  bool IsDirectoryContactSearch() const { return FIsDirectoryContactSearch; }

 private:
  static std::string Key(const std::string& AEmail);
  bool IsLoggedUser(const IQ3XUserInfosPtr& AUserInfos) const;
  void InitAttendees(const Ptr<IQ3XInterfaceList>& AList);
  bool AddAttendeeEntry(const IQ3XUserInfosPtr& AUserInfos);
  bool MarkAttendeeRemoved(const IQ3XAttendeeInfosPtr& AAttendee);
  bool RemoveAttendeeEntry(const IQ3XAttendeeInfosPtr& AAttendee);
  void UpdateContactsView();
  void UpdateAttendeesView();
  void StartDirectorySearch();
  void OnDirectoryAnswer(const std::string& AFilter, const IInterfacePtr& ASubject);
  void OnSaveFinalized(bool ASaveStatus);
  Ptr<IQ3XStageController> Stage() const;

  IQ3XGenericAttendeesSelectionViewPtr FView;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XInterfaceList> FContactList;
  Ptr<IQ3XInterfaceList> FDirectoryContactList;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  IQ3XUserInfosUtilPtr FUserInfosUtil;
  Ptr<IQ3XInterfaceList> FAttendeesList;
  // By e-mail in ASCII lower case.
  std::unordered_map<std::string, IQ3XAttendeeInfosPtr> FAttendeesInfoMap;
  IQ3XAttendeeInfosPtr FLoggedUser;
  Ptr<IQ3XWeakRef> FStageController;
  bool FIsViewReadOnly = false;
  bool FIsDirectoryContactSearch = false;
  IQ3XUserFeaturesManagerPtr FUserFeaturesManager;
  Ptr<IQ3XAsyncContactRESTService> FContactRESTService;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  IQ3XAttendeesSelectionOnSaveHandlerPtr FAttendeesOnSaveHandler;
  TContactType FSelectedContactType = TContactType::eContactEmail;
  std::string FSearchBoxFilterText;
};

}  // namespace q3x
