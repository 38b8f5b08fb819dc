// The controller of the add contact scene: checks the address, sends the
// contact request or creates the user, tells the outcome of a request in a
// toast and closes, or shows the error in the scene.
#pragma once

#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/AddContact/Q3XAddContactScene.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

class TQ3XAddContactController : public TQ3XFinalizableWeakInterfacedObject, public IQ3XAddContactController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XAddContactController, IQ3XSceneController)
  Q3X_CLASS_NAME(TQ3XAddContactController)
  // Asserts each but the contact infos ("sc", "smv", "ci", "ms", "ms", "po",
  // "uinm", "p", "wn", "hs"); the view in invite-user mode with a contact
  // infos, else add-contact mode, and active.
  TQ3XAddContactController(
      const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XAddContactView>& AView,
      const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncUserService>& AUserService,
      const Ptr<IQ3XAsyncContactService>& AContactService,
      const Ptr<IQ3XAsyncServiceOperationList>& AOperations, const Ptr<IQ3XContactInfos>& AContactInfos,
      const Ptr<IQ3XUINotificationManager>& ANotificationManager, const Ptr<IQ3XProperties>& AProperties,
      const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier, const Ptr<IQ3XHelpService>& AHelpService);

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kAddContactSceneName; }
  void Finalize() override;

  void AddContact(const std::string& AEmail, bool ARequestContact) override;
  void ImportContacts() override;
  void Cancel() override { CloseScene(); }

  // A user base infos for the address: the local part as first name, the
  // part from the "@" on as last name.
  static IQ3XUserBaseInfosPtr NewUserInfosFor(const std::string& AEmail);

 private:
  IInterfacePtr Self() { return IInterfacePtr(static_cast<IQ3XAddContactController*>(this)); }
  void BuildNewUserInfos(bool AFillContact);
  void OnRequestContact(const IInterfacePtr& AAnswer);
  void OnAddUser(const IInterfacePtr& AAnswer);
  void ShowResultAndClose(const std::string& AMessage);
  void CloseScene();
  void CloseWindowedStage();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XAddContactView> FView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncUserService> FUserService;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XAsyncServiceOperationList> FOperations;
  Ptr<IQ3XContactInfos> FContactInfos;
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XProperties> FProperties;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XHelpService> FHelpService;
  std::string FEmail;
  bool FRequestContact = true;
};

}  // namespace q3x
