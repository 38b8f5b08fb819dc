// The viewer of another participant's share on the meeting's video stage
// ("sharingReceiverScene"): keeps the tile's aspect on the stage, puts it
// on and off the podium, switches the video presence (bubble) mode, opens
// a separate conversation with the sharer, and passes to the view the
// media style and encryption state that the share's filters announce on
// the application bus for the sharer's site. The factory assembles the
// viewer: input listener, view, receiver service, sharing receiver and
// this controller, then starts the rendering. Main thread only.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilter.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneControllerCanPushToBackground.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

inline constexpr char cSharingReceiverSceneName[] = "sharingReceiverScene";

class TQ3XSharingReceiverSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                           public IQ3XSceneControllerCanPushToBackground,
                                           public IQ3XBusReceiver,
                                           public IQ3XVideoPresence,
                                           public IQ3XSharingReceiverSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneControllerCanPushToBackground, IQ3XBusReceiver,
                 IQ3XVideoPresence, IQ3XSceneController, IQ3XSharingReceiverSceneController)
  Q3X_CLASS_NAME(TQ3XSharingReceiverSceneController)
  // The view ("v"), the receiver ("r"), the receiver service ("rs"), the
  // stage ("bsc", kept weakly) and the bus ("bs") required. Listens on the
  // bus, on the main thread, to the two channels of the sharer's site (the
  // high 32 bits of ACommAddress).
  TQ3XSharingReceiverSceneController(
      const Ptr<IQ3XSharingReceiverSceneView>& ASharingReceiverSceneView,
      const Ptr<IQ3XApplicationSharingReceiver>& ASharingReceiver,
      const Ptr<IQ3XApplicationSharingReceiverService>& ASharingReceiverService,
      const Ptr<IQ3XBrivelStageController>& ABrivelStageController, TQ3XCommAddress ACommAddress,
      const Ptr<IQ3XCommunicationManager>& ACommunicationManager, int32_t ALocalSessionID,
      const Ptr<IQ3XBus>& ABus);

  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override;
  std::string GetSceneName() override { return cSharingReceiverSceneName; }
  TQ3XCommAddress GetCommAddress() override { return FCommAddress; }
  void SetAspectInfos(float AAspectRatio, float AAdditionalHeight) override;
  void TogglePodium() override;
  void ExclusivePodium() override;
  void ApartCommunication() override;

  void EnableVideoPresenceMode(int32_t AGroupId) override;
  void DisableVideoPresenceMode(int32_t AGroupId) override;
  int32_t SessionID() override { return FRemoteID; }

  // The media channel: the share's style and sound; the encryption
  // channel: whether its media cannot be decrypted.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // Leaves the bus and finalizes the view, the receiver and the service.
  void Finalize() override;

  float AspectRatio() const { return FAspectRatio; }
  float AdditionalHeight() const { return FAdditionalHeight; }
  bool IsEncrypted() const { return FIsEncrypted; }

 private:
  Ptr<IQ3XBrivelStageController> Stage();
  Ptr<IQ3XSceneController> Scene() { return Ptr<IQ3XSceneController>(this); }

  Ptr<IQ3XSharingReceiverSceneView> FSharingReceiverSceneView;
  Ptr<IQ3XApplicationSharingReceiver> FSharingReceiver;
  Ptr<IQ3XApplicationSharingReceiverService> FSharingReceiverService;
  Ptr<IQ3XWeakRef> FBrivelStageController;
  TQ3XCommAddress FCommAddress;
  float FAspectRatio = 4.0f / 3.0f;
  float FAdditionalHeight = 0;
  TQ3XSharingStyle FSharingStyle = ssDocument;
  bool FHasSound = false;
  bool FIsEncrypted = false;
  int32_t FRemoteID;
  Ptr<IQ3XCommunicationManager> FCommunicationManager;
  int32_t FLocalSessionID;
  Ptr<IQ3XBus> FBus;
  std::string FMediaChannel, FEncryptionChannel;
};

// Registered for "sharingReceiverScene".
class TQ3XSharingReceiverSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  Q3X_CLASS_NAME(TQ3XSharingReceiverSceneFactory)
  // The context required ("ac").
  explicit TQ3XSharingReceiverSceneFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext);
  // The scene model list holds "BrivelStageController" and "Properties"
  // (both required), and optionally "BrivelElementID".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

}  // namespace q3x
