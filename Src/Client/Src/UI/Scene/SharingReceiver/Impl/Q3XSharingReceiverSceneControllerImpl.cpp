/*
 * Ties one viewer tile to the stage, the application bus and the receiving side, and assembles
 * that set from a scene model. Bus messages are told apart by channel name and become view
 * updates, while aspect, podium and bubble requests go out to the stage, which is looked up again
 * for each request because it is held weakly. The last requested aspect is remembered so that
 * leaving bubble mode can put it back. The factory's order matters: listener, view, service,
 * receiver and controller are built so that later ones can take earlier ones, and rendering starts
 * last.
 */
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverSceneControllerImpl.h"

#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingReceiver.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverFMXSceneViewImpl.h"
#include "Comm/Q3XCommFramework.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingData.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

namespace {

// Given to the stage in bubble mode only and not stored in FAspectRatio, so the share's own ratio
// survives the mode.
constexpr float kSharingViewerBubbleAspect = 4.0f / 3.0f;

}  // namespace

// Subscribing is the last step, after the required parts have been asserted, because a message
// needs the view. ACommunicationManager may be null, as ApartCommunication checks it before use.
TQ3XSharingReceiverSceneController::TQ3XSharingReceiverSceneController(
    const Ptr<IQ3XSharingReceiverSceneView>& ASharingReceiverSceneView,
    const Ptr<IQ3XApplicationSharingReceiver>& ASharingReceiver,
    const Ptr<IQ3XApplicationSharingReceiverService>& ASharingReceiverService,
    const Ptr<IQ3XBrivelStageController>& ABrivelStageController, TQ3XCommAddress ACommAddress,
    const Ptr<IQ3XCommunicationManager>& ACommunicationManager, int32_t ALocalSessionID,
    const Ptr<IQ3XBus>& ABus)
    : FSharingReceiverSceneView(ASharingReceiverSceneView),
      FSharingReceiver(ASharingReceiver),
      FSharingReceiverService(ASharingReceiverService),
      FCommAddress(ACommAddress),
      FRemoteID(ACommAddress.SiteId()),
      FCommunicationManager(ACommunicationManager),
      FLocalSessionID(ALocalSessionID),
      FBus(ABus) {
  Q3X_ASSERT(FSharingReceiverSceneView != nullptr, "v");
  Q3X_ASSERT(FSharingReceiver != nullptr, "r");
  Q3X_ASSERT(FSharingReceiverService != nullptr, "rs");
  Q3X_ASSERT(ABrivelStageController != nullptr, "bsc");
  Q3X_ASSERT(FBus != nullptr, "bs");
  FBrivelStageController = WeakRef(ABrivelStageController);
  // Each viewer hears only the filters of its own sharer's site.
  const std::string site = std::to_string(FRemoteID);
  // The site is appended in decimal, so site 7 gives the prefix followed by "7".
  // BusMessageReceived relies on the prefix coming first.
  FEncryptionChannel = std::string(cBusChannel_EncryptedMedia_IsEncrypted_For_) + site;
  FMediaChannel = std::string(cBusChannel_Mediafilter_SharingReceiverMediaFitler_Changemedia) + site;
  // Delivery has to be on the main thread, which BusMessageReceived asserts.
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), FEncryptionChannel, true);
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), FMediaChannel, true);
}

// Turns the weak reference into a strong one that lasts as long as the caller's variable. The
// result is null once the stage is gone, so callers test it and skip the stage part of their work.
Ptr<IQ3XBrivelStageController> TQ3XSharingReceiverSceneController::Stage() {
  Ptr<IQ3XBrivelStageController> stage;
  WeakRefGetAs(FBrivelStageController, stage);
  return stage;
}

Ptr<IQ3XSceneView> TQ3XSharingReceiverSceneController::GetSceneView() {
  return Ptr<IQ3XSceneView>(FSharingReceiverSceneView);
}

// The values are stored before the stage is asked for, so they are kept even without a stage, and
// DisableVideoPresenceMode hands them out again.
void TQ3XSharingReceiverSceneController::SetAspectInfos(float AAspectRatio, float AAdditionalHeight) {
  FAspectRatio = AAspectRatio;
  FAdditionalHeight = AAdditionalHeight;
  if (const auto stage = Stage()) stage->SetAspectInfos(Scene(), AAspectRatio, AAdditionalHeight);
}

// The current state is read from the stage, not from a flag here, so podium changes made elsewhere
// are taken into account.
void TQ3XSharingReceiverSceneController::TogglePodium() {
  if (const auto stage = Stage()) stage->SetPodium(Scene(), !stage->IsOnPodium(Scene()));
}

void TQ3XSharingReceiverSceneController::ExclusivePodium() {
  if (const auto stage = Stage()) {
    // Clearing comes first: the other way round, this scene would be taken off the podium as well.
    stage->RemoveAllPodium();
    stage->SetPodium(Scene(), true);
  }
}

// The sharer's site ID serves as the remote session ID. Without a communication manager the
// request is dropped.
void TQ3XSharingReceiverSceneController::ApartCommunication() {
  if (FCommunicationManager) FCommunicationManager->EnterInComm(FLocalSessionID, FRemoteID);
}

// The view and the shared audio are switched even when the stage is gone; only the tile's tag,
// buttons, aspect and group depend on it.
void TQ3XSharingReceiverSceneController::EnableVideoPresenceMode(int32_t AGroupId) {
  FSharingReceiverSceneView->EnableVideoPresenceMode(AGroupId);
  FSharingReceiver->SharedAudioManagement(false);
  if (const auto stage = Stage()) {
    stage->TagScene(Scene(), "bubble");
    stage->HideStageButtons(Scene());
    stage->SetAspectInfos(Scene(), kSharingViewerBubbleAspect, 0);
    stage->SetGroupID(Scene(), AGroupId);
  }
}

// Undoes EnableVideoPresenceMode and passes on the group ID it is given. If SetAspectInfos was
// last called with 1.6 and 30, the stage had 4:3 and 0 during bubble mode and gets 1.6 and 30 back
// here. If it was never called, the field defaults of 4:3 and 0 are used.
void TQ3XSharingReceiverSceneController::DisableVideoPresenceMode(int32_t AGroupId) {
  FSharingReceiverSceneView->DisableVideoPresenceMode(AGroupId);
  FSharingReceiver->SharedAudioManagement(true);
  if (const auto stage = Stage()) {
    stage->SetAspectInfos(Scene(), FAspectRatio, FAdditionalHeight);
    stage->ShowStageButtons(Scene());
    stage->SetGroupID(Scene(), AGroupId);
    stage->RemoveTagFromScene(Scene(), "bubble");
  }
}

// The channel prefix alone selects the branch. The site needs no second check, since only the
// sharer's own two channels were subscribed to. An empty payload is ignored.
void TQ3XSharingReceiverSceneController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                            const std::string& ASourceChannel) {
  Q3X_ASSERT(IsMainThread(), "mt");
  if (!APayLoad) return;
  if (ASourceChannel.starts_with(cBusChannel_Mediafilter_SharingReceiverMediaFitler_Changemedia)) {
    const auto data = Query<IQ3XSharingData>(APayLoad);
    // A payload of another type on the media channel is a programming error, not a message to
    // skip.
    Q3X_ASSERT(data != nullptr, "sd");
    FSharingStyle = data->GetSharingValue();
    FHasSound = data->GetSharingSoundPresent();
    FSharingReceiverSceneView->UpdateSharingMode(FSharingStyle, FHasSound);
  } else if (ASourceChannel.starts_with(cBusChannel_EncryptedMedia_IsEncrypted_For_)) {
    const bool value = As<IQ3XBoolean>(APayLoad)->GetValue();
    // Only a change reaches the view. The field starts as false, so a first message saying false
    // does nothing. The media branch above has no such filter and forwards each message.
    if (value != FIsEncrypted) {
      FIsEncrypted = value;
      FSharingReceiverSceneView->UpdateEncryptionState(value);
    }
  }
}

void TQ3XSharingReceiverSceneController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Leaving the bus comes before finalizing the view, so that no later message is passed to a
  // finalized view.
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  FinalizeIntf(FSharingReceiverSceneView);
  FinalizeIntf(FSharingReceiver);
  FinalizeIntf(FSharingReceiverService);
}

// ------------------------------------------------------------ the factory

TQ3XSharingReceiverSceneFactory::TQ3XSharingReceiverSceneFactory(
    const Ptr<IQ3XApplicationContext>& AApplicationContext)
    : FApplicationContext(AApplicationContext) {
  Q3X_ASSERT(FApplicationContext != nullptr, "ac");
}

// AStageController is only checked for presence; the stage that the controller works with comes
// from the model list.
Ptr<IQ3XSceneController> TQ3XSharingReceiverSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  // 1. The scene model.
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  const auto stage = Query<IQ3XBrivelStageController>(models->GetSceneModel("BrivelStageController"));
  Q3X_ASSERT(stage != nullptr, "bsc");
  const auto properties = Query<IQ3XProperties>(models->GetSceneModel("Properties"));
  Q3X_ASSERT(properties != nullptr, "p");
  // Stays empty when the model list has no element ID, and the service is then created with the
  // empty string.
  std::string elementId;
  if (const auto id = Query<IQ3XString>(models->GetSceneModel("BrivelElementID"))) elementId = id->GetValue();

  // 2. The input listener.
  const Ptr<IQ3XInputListener> listener = TQ3XInputListenerFactory().CreateInputListener();
  // 3. The view.
  const auto colours =
      Query<IQ3XBubbleGroupColors>(FApplicationContext->GetContextObjectIntf(cCtxBubbleGroupColors));
  // The raw pointer is kept because SetController is called on the concrete class. It stays valid
  // because the Ptr made from it holds a reference.
  auto* viewObject = TInterfacedFrame::Create<TQ3XSharingReceiverFMXSceneView>(listener, colours);
  const Ptr<IQ3XSharingReceiverSceneView> view(static_cast<IQ3XSharingReceiverSceneView*>(viewObject));
  // 4. The receiver service.
  const auto service = Make<TQ3XApplicationSharingReceiverService>(listener, view, elementId);
  // 5. The sharing receiver.
  const auto framework =
      Query<IQ3XCommFramework>(FApplicationContext->GetContextObjectIntf(cCtxCommFrameWork));
  // Asserted because the proxy client factory is fetched from it just below.
  Q3X_ASSERT(framework != nullptr, "cf");
  const auto engine =
      Query<IQ3XMediaGraphEngine>(FApplicationContext->GetContextObjectIntf(cCtxMediaGraphEngine));
  const auto receiver = Make<TQ3XApplicationSharingReceiver>(
      engine, listener, Ptr<IQ3XApplicationSharingReceiverService>(service),
      framework->GetProxyClientFactory(), properties->GetParam(RawByteString("SendToVideobus")).ToString());
  // 6. The communication manager and the sharer's address.
  const auto communication =
      Query<IQ3XCommunicationManager>(FApplicationContext->GetContextObjectIntf(cCtxCommunicationManager));
  // The property is one 64-bit number with the site in its high half: 0x0000000700000003 means
  // site 7, which is also the suffix of the bus channels.
  const TQ3XCommAddress address(properties->GetParam(RawByteString(cSharingCommAddress)).ToInt64());
  // 7. The controller.
  const auto bus = Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus));
  const int32_t localSession = FApplicationContext->LocalSessionID();
  const auto controller = Make<TQ3XSharingReceiverSceneController>(
      view, Ptr<IQ3XApplicationSharingReceiver>(receiver),
      Ptr<IQ3XApplicationSharingReceiverService>(service), stage, address, communication, localSession, bus);
  // 8.
  viewObject->SetController(Ptr<IQ3XSharingReceiverSceneController>(controller));
  // 9. The picture.
  try {
    // The view already has its controller here, so a new picture ratio reported during rendering
    // can reach the stage.
    receiver->StartRender(properties, localSession, view);
  } catch (...) {
    // The controller has been on the bus since its constructor. Finalizing it takes it off and
    // also finalizes the view, receiver and service, so a failed start leaves no half-built viewer
    // listening. The caller still gets the original exception.
    FinalizeIntf(Ptr<IQ3XSharingReceiverSceneController>(controller));
    throw;
  }
  // 10.
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
