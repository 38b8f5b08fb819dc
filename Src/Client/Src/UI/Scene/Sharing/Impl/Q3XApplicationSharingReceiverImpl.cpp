/*
 * Connects a viewer to a shared application in both directions. The receiver builds a picture
 * chain from the sharer's published filter and an input chain that carries the viewer's input back
 * through encryption, then registers the service object with the sharer. The sharer calls that
 * service to enable the input listener and to set the names shown in the scene; each such call is
 * first checked against the sharer's site. StartRender must therefore set the site before it
 * registers the service. Finalize withdraws the registration first and then takes the picture
 * chain down.
 */
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingReceiver.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilterImpl.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// TQ3XApplicationSharingReceiverService

TQ3XApplicationSharingReceiverService::TQ3XApplicationSharingReceiverService(
    Ptr<IQ3XInputListener> AInputListener, Ptr<IQ3XSharingReceiverSceneView> ASharingReceiverSceneView,
    std::string ABrivelElementID)
    : FInputListener(std::move(AInputListener)),
      FSharingReceiverSceneView(std::move(ASharingReceiverSceneView)),
      FBrivelElementID(std::move(ABrivelElementID)) {
  // The remote handlers change the scene view, so their calls are to run on the main thread.
  SetRemoteCallType(rtInMainThread);
  Q3X_ASSERT(FInputListener != nullptr, "il");
  Q3X_ASSERT(FSharingReceiverSceneView != nullptr, "srsv");
}

// Compares the site of the last remote caller with the sharer's, so it has a meaning only while a
// remote call is being handled. With sharer site 12, a call from site 7 is logged and refused. Two
// zeros match but are refused as well, because a site must be above 0.
bool TQ3XApplicationSharingReceiverService::FromSharer(const char* AOperation) {
  const int32_t caller = GetLastRemoteCallerAddress().SiteId();
  if (caller == FSharerSite && caller > 0) return true;
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(this, "%s refused: the call came from site %d, the sharer is site %d",
                     {std::string(AOperation), caller, FSharerSite.load()});
  return false;
}

void TQ3XApplicationSharingReceiverService::SetListenerEnabled(bool AEnabled) {
  if (FromSharer("SetListenerEnabled")) FInputListener->SetEnabled(AEnabled);
}

void TQ3XApplicationSharingReceiverService::SetControllerUserName(const std::string& AUserName) {
  if (FromSharer("SetControllerUserName")) FSharingReceiverSceneView->SetControllingUserName(AUserName);
}

void TQ3XApplicationSharingReceiverService::SetSharedApplicationName(const std::string& AAppName) {
  if (!FromSharer("SetSharedApplicationName")) return;
  FSharingReceiverSceneView->SetSharingName(AAppName);
  // The view has its new name by now; without a bus just the notification is left out.
  if (const Ptr<IQ3XBus> bus = GetBus())
    bus->Send(cBusChannel_Gui_SharingNameChanged,
              IInterfacePtr(MakeAs<IQ3XApplicationSharingNameInfos, TQ3XApplicationSharingNameInfos>(
                  FBrivelElementID, AAppName)));
}

// TQ3XApplicationSharingReceiver

TQ3XApplicationSharingReceiver::TQ3XApplicationSharingReceiver(
    Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, Ptr<IQ3XInputListener> AInputListener,
    Ptr<IQ3XApplicationSharingReceiverService> AApplicationSharingReceiverService,
    Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
    std::string AShareToPresentationBusID)
    : FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FShareToPresentationBusID(std::move(AShareToPresentationBusID)),
      FInputListener(std::move(AInputListener)),
      FApplicationSharingReceiverService(std::move(AApplicationSharingReceiverService)),
      FInterfaceProxyCommClientFactory(std::move(AInterfaceProxyCommClientFactory)) {
  // The checks read the members because the parameters have already been moved from.
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  Q3X_ASSERT(FInputListener != nullptr, "il");
  Q3X_ASSERT(FApplicationSharingReceiverService != nullptr, "asrs");
  Q3X_ASSERT(FInterfaceProxyCommClientFactory != nullptr, "ipccf");
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogDebug(this, "ShareToPresentationBusID: " + FShareToPresentationBusID);
}

// Runs on the main thread and expects the properties to hold the sharer's communication address
// and the address of its sending filter. The caller's property object is changed: user, share,
// view and site are written into it. The sharer is told last, when all it needs to reach this
// viewer exists.
void TQ3XApplicationSharingReceiver::StartRender(const Ptr<IQ3XProperties>& ASharingProperties,
                                                 int32_t ASessionID,
                                                 const Ptr<IQ3XSharingReceiverSceneView>& AReceiverView) {
  Q3X_ASSERT(IsMainThread(), "main thread");
  Q3X_ASSERT(ASharingProperties != nullptr, "sp");
  Q3X_ASSERT(AReceiverView != nullptr, "rv");
  const TQ3XCommAddress sender(ASharingProperties->GetParam(RawByteString(cSharingCommAddress)).ToInt64());
  // The receiver service answers the sharer only.
  if (const Ptr<IQ3XSharerSiteGuard> guard = Query<IQ3XSharerSiteGuard>(FApplicationSharingReceiverService))
    guard->SetSharerSite(sender.SiteId());
  ASharingProperties->SetParam(RawByteString("userId"), TQ3XVariant(ASessionID));
  ASharingProperties->SetParam(RawByteString("shareId"), TQ3XVariant(FShareToPresentationBusID));
  ASharingProperties->SetParam(RawByteString("shareView"), TQ3XVariant(IInterfacePtr(AReceiverView)));
  // The share is the site's that registered it, whatever its announcement
  // says: the filter takes that site's picture only.
  ASharingProperties->SetParam(RawByteString("SiteID"), TQ3XVariant(sender.SiteId()));
  // Kept so that Finalize removes the receiver under the same id that AddReceiver gets below.
  FUserId = ASessionID;
  // The filter is created from the properties, so the values above have to be set before this
  // call.
  FSharingReceiverMediaFilter = FMediaGraphEngine->CreateFilter("MfSharingReceiver", ASharingProperties);
  // Kept as a member because Finalize needs the same address to undo the connection.
  FSharingSenderAddress =
      ASharingProperties->GetParam(RawByteString(cSharingSenderMediaFilterAddress)).ToString();
  FMediaGraphEngine->ConnectAsync(FSharingSenderAddress, FSharingReceiverMediaFilter, 0);

  // The input chain, for every share: the listener stays off until the
  // sharer gives control.
  auto input = TQ3XPropertiesFactory().CreateProperties();
  // The same property object, with the input format, configures both the input sender and the
  // encryption filter.
  input->SetParam(RawByteString("Format"), TQ3XVariant(RawByteString(cInputMediaFormat)));
  FInputSenderMediaFilter = FMediaGraphEngine->CreateFilter("MfInputSender", input);
  FInputSenderEncryptionFilter = FMediaGraphEngine->CreateRemoteFilter("MfEncryptionFilter", input, mpHigh);
  As<IQ3XEncryptionMediaFilter>(FInputSenderEncryptionFilter)
      ->SetPreviousMediaFilter(FInputSenderMediaFilter);
  // Input events go from the listener into the sender filter, which must exist by now. Finalize
  // cuts this link again.
  FInputListener->SetCallback(As<IQ3XInputListenerCallback>(FInputSenderMediaFilter));
  FMediaGraphEngine->Connect(FInputSenderMediaFilter, 0, FInputSenderEncryptionFilter, 0);
  // The encryption filter's output is published, not the input sender's. The returned name is what
  // the sharer receives in AddReceiver, so publishing has to come first.
  FInputSenderName =
      FMediaGraphEngine->PublishRemote(FInputSenderEncryptionFilter, 0, cEncryptedInputSenderBaseName);

  FSenderServiceProxyClient =
      As<IQ3XApplicationSharingSenderService>(FInterfaceProxyCommClientFactory->CreateProxyClient(
          IQ3XApplicationSharingSenderService::IID, sender, mpHigh));
  FSenderServiceProxyClient->AddReceiver(FApplicationSharingReceiverService, RawByteString(FInputSenderName),
                                         ASessionID);
}

// Has an effect just for a multimedia share; with any other sharing style, or another kind of
// filter, the request is ignored.
void TQ3XApplicationSharingReceiver::SharedAudioManagement(bool AAudioOn) {
  const Ptr<IQ3XMediaStreamsReceiver> receiver = Query<IQ3XMediaStreamsReceiver>(FSharingReceiverMediaFilter);
  if (auto* filter = dynamic_cast<TQ3XSharingReceiverMediaFilter*>(receiver.get()))
    if (filter->GetSharingStyle() == ssMultimedia) filter->SharedAudioOnOff(AAudioOn);
}

void TQ3XApplicationSharingReceiver::Finalize() {
  TQ3XFinalizableRemotableObject::Finalize();
  // A sharer that has gone must not stop the viewer's own teardown.
  try {
    // The proxy is set at the end of StartRender, so a receiver that never got that far has no
    // registration to withdraw.
    if (FSenderServiceProxyClient && FApplicationSharingReceiverService)
      FSenderServiceProxyClient->RemoveReceiver(FApplicationSharingReceiverService, FUserId);
  } catch (const std::exception& e) {
    if (Q3XUtilsLogHook* hook = LogHook()) hook->LogError(this, &e, "RemoveReceiver failed");
  }
  // The listener lets go of the input sender filter before the reference to that filter is dropped
  // below.
  FInputListener->SetCallback(nullptr);
  if (FSharingReceiverMediaFilter) {
    // Disconnected first, while the filter is still intact, and finalized after that.
    FMediaGraphEngine->DisconnectSafe(FSharingSenderAddress, FSharingReceiverMediaFilter, 0);
    FinalizeIntf(FSharingReceiverMediaFilter);
  }
  // Clearing the references makes a repeated Finalize skip both the remote call and the
  // disconnection.
  FSharingReceiverMediaFilter = nullptr;
  FSenderServiceProxyClient = nullptr;
  FInputSenderEncryptionFilter = nullptr;
  FInputSenderMediaFilter = nullptr;
}

}  // namespace q3x
