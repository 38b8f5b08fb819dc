// The controller of the contact request scene: shows the pending requests
// of the periodic operation while active, answers one, and pops the scene
// when no request is left, a response is refused or the server fails.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/ContactRequest/Q3XContactRequestScene.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XContactRequestSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                          public IQ3XObserver,
                                          public IQ3XSceneController,
                                          public IQ3XContactRequestSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XSceneController,
                 IQ3XContactRequestSceneController)
  Q3X_CLASS_NAME(TQ3XContactRequestSceneController)
  // Asserts each ("sc", "crv", "cs", "cr", "ci", "po").
  TQ3XContactRequestSceneController(const Ptr<IQ3XStageController>& AStageController,
                                    const Ptr<IQ3XContactRequestView>& AView,
                                    const Ptr<IQ3XAsyncContactService>& AContactService,
                                    const Ptr<IQ3XAsyncServicePeriodicOperation>& APendingRequests,
                                    const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                    const Ptr<IQ3XAsyncServiceOperationList>& AOperations);

  // Activate: observes the pending requests, the last list shown at once.
  Q3X_SCENE_CONTROLLER_STEPS;
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kContactRequestSceneName; }
  void Finalize() override;

  // The pending request list, or an error (main thread).
  void Update(const IInterfacePtr& AObservable) override;
  void Accept(const std::string& AEmail) override;
  void Decline(const std::string& AEmail) override;
  void BackToContactList() override;

 private:
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  void RespondToRequest(const std::string& AEmail, bool AAccept);
  void Update_RespondToContactRequest(const IInterfacePtr& AAnswer);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XContactRequestView> FView;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FPendingRequests;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FOperations;
};

}  // namespace q3x
