// The media side of one running share on the sharer: the sharing sender
// filter made as a remote filter and started, its picture published for
// the meeting, the sender service exposed at a framework address and
// registered in the meeting's service registry as "Application Sharing
// Sender Service" with the one property "SharingSenderMediaFilterAddress".
// A video-bus share registers once its first picture has come (on the main
// thread, and not after Finalize). Every running sender follows the
// selection scene's office/video switch.
#pragma once

#include <atomic>
#include <string>

#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Comm/Q3XCommFramework.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommServer.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

class TQ3XApplicationSharingSender final : public TQ3XUserFinalizableRemotableObject,
                                           public IQ3XApplicationSharingSender,
                                           public IQ3XBusReceiver,
                                           public IQ3XFirstFrameCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XApplicationSharingSender, IQ3XBusReceiver,
                 IQ3XFirstFrameCallback)
  // Every argument required ("cfg", "mge", "csr", "bwm", "ipcsf", the view,
  // "bms").
  TQ3XApplicationSharingSender(Ptr<IQ3XProperties> AConfig, Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                               Ptr<IQ3XCommServiceRegistry> ACommServiceRegistry,
                               Ptr<IQ3XBandwidthManager> ABandwidthManager,
                               Ptr<IQ3XInterfaceProxyCommServerFactory> AInterfaceProxyCommServerFactory,
                               Ptr<IQ3XApplicationSharingSenderSceneView> ASharingSenderView,
                               Ptr<IQ3XBus> ABus);
  std::string ClassName() const override { return "TQ3XApplicationSharingSender"; }

  // The share's description must be in the context as "SharingData" (and
  // the performer as "InputPerformer") before: the filter reads them.
  void StartCapture(const Ptr<IQ3XSharingInfos>& ASharingInfos,
                    const Ptr<IQ3XApplicationSharingSenderService>& ASharingSenderService) override;
  IInterfacePtr GetLocalPreviewRenderer() override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // From any thread: the registration runs on the main thread.
  void OnFirstFrame() override;
  void Finalize() override;

  TQ3XCommAddress CommAddress();

 private:
  void Register();

  Ptr<IQ3XProperties> FConfig;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  Ptr<IQ3XCommServiceRegistry> FCommServiceRegistry;
  Ptr<IQ3XInterfaceProxyCommServerFactory> FInterfaceProxyCommServerFactory;
  Ptr<IQ3XBandwidthManager> FBandwidthManager;
  Ptr<IQ3XApplicationSharingSenderSceneView> FSharingSenderView;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XLockable> FLock;
  IQ3XMediaFilterPtr FSharingSenderMediaFilter;
  Ptr<IQ3XInterfaceProxyCommServer> FProxyServer;
  TQ3XCommAddress FCommAddress;
  Ptr<IQ3XProperties> FServiceProperties;
  std::atomic<bool> FFinalized{false};
};

}  // namespace q3x
