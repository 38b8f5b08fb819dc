/*
 * Runs the sharer's side of a screen share: it builds the capture filter, publishes it and
 * announces it in the service registry. StartCapture stores the filter, the proxy server over the
 * sender service, the service properties and the address; Register then announces that state, at
 * once or, for a video bus, when OnFirstFrame reports a picture. While the share runs, bus
 * messages switch the capture between document and multimedia mode and refresh the preview.
 * Finalize undoes this: it leaves the bus, drops the references, stops the capture and unregisters
 * the address.
 */
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSender.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XApplicationSharingSender::TQ3XApplicationSharingSender(
    Ptr<IQ3XProperties> AConfig, Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
    Ptr<IQ3XCommServiceRegistry> ACommServiceRegistry, Ptr<IQ3XBandwidthManager> ABandwidthManager,
    Ptr<IQ3XInterfaceProxyCommServerFactory> AInterfaceProxyCommServerFactory,
    Ptr<IQ3XApplicationSharingSenderSceneView> ASharingSenderView, Ptr<IQ3XBus> ABus)
    : FConfig(std::move(AConfig)),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FCommServiceRegistry(std::move(ACommServiceRegistry)),
      FInterfaceProxyCommServerFactory(std::move(AInterfaceProxyCommServerFactory)),
      FBandwidthManager(std::move(ABandwidthManager)),
      FSharingSenderView(std::move(ASharingSenderView)),
      FBus(std::move(ABus)),
      FLock(MakeAs<IQ3XLockable, TQ3XLockable>()) {
  // Each dependency is checked before the subscription below hands this object to the bus, which
  // may then call BusMessageReceived.
  Q3X_ASSERT(FConfig != nullptr, "cfg");
  Q3X_ASSERT(FBus != nullptr, "bms");
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  Q3X_ASSERT(FCommServiceRegistry != nullptr, "csr");
  Q3X_ASSERT(FBandwidthManager != nullptr, "bwm");
  Q3X_ASSERT(FInterfaceProxyCommServerFactory != nullptr, "ipcsf");
  Q3X_ASSERT(FSharingSenderView != nullptr, "view");
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(this),
                  cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType, true);
}

// Runs once, on the main thread; the lock guards the references that the
// preview and the bus read, and is not held while other objects are called.
void TQ3XApplicationSharingSender::StartCapture(
    const Ptr<IQ3XSharingInfos>& ASharingInfos,
    const Ptr<IQ3XApplicationSharingSenderService>& ASharingSenderService) {
  Q3X_ASSERT(ASharingInfos != nullptr, "si");
  Q3X_ASSERT(ASharingSenderService != nullptr, "sss");
  const IQ3XMediaFilterPtr filter =
      FMediaGraphEngine->CreateRemoteFilter(cSharingSenderBaseName, FConfig, mpNormal);
  Q3X_ASSERT(filter != nullptr, "filter");
  {
    TQ3XLockGuard g(FLock.get());
    FSharingSenderMediaFilter = filter;
  }
  As<IQ3XSharingSenderMediaFilter>(filter)->Start();
  // The published name is the only link to the picture that the registration carries: it goes into
  // the properties below.
  const std::string published = FMediaGraphEngine->PublishRemote(filter, 0, cSharingSenderBaseName);
  const Ptr<IQ3XInterfaceProxyCommServer> proxy = FInterfaceProxyCommServerFactory->CreateProxyServer(
      IInterfacePtr(ASharingSenderService), IQ3XApplicationSharingSenderService::IID, TQ3XCommAddress());
  auto properties = TQ3XPropertiesFactory().CreateProperties();
  properties->SetParam(RawByteString(cSharingSenderMediaFilterAddress), TQ3XVariant(published));
  {
    // What Register reads has to be in place before the callback is set, because the first frame
    // can be reported from the reader's thread at any time after that.
    TQ3XLockGuard g(FLock.get());
    FProxyServer = proxy;
    FServiceProperties = properties;
    FCommAddress = proxy->GetCommAddress();
  }
  // A video bus may have no picture yet, so its share is announced only after the first frame; the
  // other types are registered straight away.
  if (ASharingInfos->GetType() == stVideoBus) {
    As<IQ3XVideoBusReaderMediaFilter>(As<IQ3XSharingSenderMediaFilter>(filter)->EncoderScreenCapture())
        ->SetFirstFrameCallback(Ptr<IQ3XFirstFrameCallback>(this));
    return;
  }
  Register();
}

// Copies the address and properties under the lock and calls the registry without it. A null
// filter means that the share has not started or has already ended, and then nothing is announced.
void TQ3XApplicationSharingSender::Register() {
  TQ3XCommAddress address;
  Ptr<IQ3XProperties> properties;
  {
    TQ3XLockGuard g(FLock.get());
    if (!FSharingSenderMediaFilter) return;
    address = FCommAddress;
    properties = FServiceProperties;
  }
  FCommServiceRegistry->RegisterService(address.Value, RawByteString(cSharingSenderServiceKind), properties);
}

TQ3XCommAddress TQ3XApplicationSharingSender::CommAddress() {
  TQ3XLockGuard g(FLock.get());
  return FCommAddress;
}

// Returns null before StartCapture has stored the filter and after Finalize has taken it, so
// callers must expect both.
IInterfacePtr TQ3XApplicationSharingSender::GetLocalPreviewRenderer() {
  TQ3XLockGuard g(FLock.get());
  return FSharingSenderMediaFilter
             ? As<IQ3XSharingSenderMediaFilter>(FSharingSenderMediaFilter)->GetPreviewRenderer()
             : nullptr;
}

void TQ3XApplicationSharingSender::OnFirstFrame() {
  // The reader reports from its own thread; the registration runs on the
  // main thread, where Finalize runs, and not once the share has ended.
  const Ptr<IQ3XFirstFrameCallback> self(this);
  // The captured self keeps this object alive until the queued call has run; the raw pointer alone
  // would not.
  ForceQueue([self, this] {
    if (!FFinalized) Register();
  });
}

void TQ3XApplicationSharingSender::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                      const std::string& ASourceChannel) {
  if (ASourceChannel != cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType) return;
  IQ3XMediaFilterPtr filter;
  {
    TQ3XLockGuard g(FLock.get());
    filter = FSharingSenderMediaFilter;
  }
  const Ptr<IQ3XInteger> style = Query<IQ3XInteger>(APayLoad);
  // A message that arrives before the capture exists, after it has ended or without an integer
  // payload is ignored. Of the integers, only the two styles tested below pass, so no other value
  // reaches the cast to TQ3XSharingStyle.
  if (!filter || !style) return;
  const int32_t value = style->GetValue();
  if (value != int32_t(ssDocument) && value != int32_t(ssMultimedia)) return;
  const Ptr<IQ3XSharingSenderMediaFilter> sender = As<IQ3XSharingSenderMediaFilter>(filter);
  sender->SwitchMode(TQ3XSharingStyle(value));
  // The renderer is fetched after the switch, so the view gets the one the sender holds in its new
  // mode.
  if (FSharingSenderView)
    FSharingSenderView->SetPreviewRenderer(Query<IQ3XCrossVideoRenderer>(sender->GetPreviewRenderer()));
}

void TQ3XApplicationSharingSender::Finalize() {
  TQ3XUserFinalizableRemotableObject::Finalize();
  // Set on the main thread, where the queued first frame call also runs: a call that comes up
  // later finds the flag and registers nothing.
  FFinalized = true;
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  IQ3XMediaFilterPtr filter;
  TQ3XCommAddress address;
  {
    TQ3XLockGuard g(FLock.get());
    // Taking the filter out under the lock makes Register, the preview and bus messages see an
    // ended share from here on, and a second Finalize finds no filter to stop. Stop itself is
    // called after the lock is released.
    filter = std::move(FSharingSenderMediaFilter);
    FSharingSenderMediaFilter = nullptr;
    FProxyServer = nullptr;
    address = FCommAddress;
  }
  // The published filter outlives this reference: its capture stops here.
  if (filter) As<IQ3XSharingSenderMediaFilter>(filter)->Stop();
  FCommServiceRegistry->UnregisterService(address.Value, RawByteString(cSharingSenderServiceKind));
}

}  // namespace q3x
