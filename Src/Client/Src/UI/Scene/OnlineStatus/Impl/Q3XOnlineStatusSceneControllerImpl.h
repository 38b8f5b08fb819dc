// The controller of the online status scene: shows the main scene's
// presence and asks it for the user's choice.
#pragma once

#include <string>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/OnlineStatus/Q3XOnlineStatusController.h"
#include "Client/Src/UI/Scene/OnlineStatus/Q3XOnlineStatusFmxSceneView.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XOnlineStatusController : public TQ3XFinalizableWeakInterfacedObject,
                                   public IQ3XSceneController,
                                   public IQ3XOnlineStatusListener,
                                   public IQ3XOnlineStatusController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XOnlineStatusListener,
                 IQ3XOnlineStatusController)
  Q3X_CLASS_NAME(TQ3XOnlineStatusController)
  // Asserts both ("osv", "msc") and listens to the main scene controller.
  TQ3XOnlineStatusController(const Ptr<IQ3XOnlineStatusView>& AOnlineStatusView,
                             const Ptr<IQ3XMainSceneController>& AMainSceneController);

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FOnlineStatusView); }
  std::string GetSceneName() override { return kOnlineStatusSceneName; }
  void Finalize() override;

  Ptr<IQ3XConnectInfos> GetMyConnectInfos() override;
  UserOnlineStatusType GetMyOnlineStatus() override;
  void SetMyOnlineStatus(UserOnlineStatusType AStatus) override;
  void OnlineStatusChanged(const Ptr<IQ3XMainSceneController>& Sender, UserOnlineStatusType AStatus) override;

 private:
  Ptr<IQ3XOnlineStatusView> FOnlineStatusView;
  Ptr<IQ3XMainSceneController> FMainSceneController;
};

}  // namespace q3x
