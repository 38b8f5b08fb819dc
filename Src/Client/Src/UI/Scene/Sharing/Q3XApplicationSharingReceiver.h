// The viewer's side of a share: the sharing receiver connects the sharing
// receiver filter to the sharer's published picture and builds the
// viewer's half of remote control (its input listener → "MfInputSender" →
// "MfEncryptionFilter", published as "EncryptedInputSender"), then joins the
// sharer's sender service with its receiver service. The receiver service
// is how the sharer talks back; it takes calls from the sharer's site only,
// so no other participant can switch the listener on (and read the keys
// typed over the tile) or change the names shown.
#pragma once

#include <atomic>
#include <string>

#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilter.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "UI/Q3XApplicationSharingNameInfos.h"

namespace q3x {

// The payload of "Gui.SharingNameChanged".
class TQ3XApplicationSharingNameInfos final : public TInterfacedObject,
                                              public IQ3XApplicationSharingNameInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationSharingNameInfos)
  TQ3XApplicationSharingNameInfos(std::string ABrivelElementID, std::string AName)
      : FBrivelElementID(std::move(ABrivelElementID)), FName(std::move(AName)) {}
  std::string GetBrivelElementID() override { return FBrivelElementID; }
  std::string GetName() override { return FName; }

 private:
  const std::string FBrivelElementID;
  const std::string FName;
};

// Which site a receiver service takes calls from.
struct IQ3XSharerSiteGuard : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharerSiteGuard, IInterface, "{8A4D1F63-C2B7-4E95-A06E-3D9B5C7F1E28}")
  virtual void SetSharerSite(int32_t ASharerSite) = 0;
};

class TQ3XApplicationSharingReceiverService final : public TQ3XUserRemotableObject,
                                                    public IQ3XApplicationSharingReceiverService,
                                                    public IQ3XSharerSiteGuard,
                                                    public IQ3XLocalCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XApplicationSharingReceiverService, IQ3XSharerSiteGuard,
                 IQ3XLocalCallsOnly)
  // Both interfaces required ("il", "srsv"). Takes no call before the
  // sharer's site is set.
  TQ3XApplicationSharingReceiverService(Ptr<IQ3XInputListener> AInputListener,
                                        Ptr<IQ3XSharingReceiverSceneView> ASharingReceiverSceneView,
                                        std::string ABrivelElementID);
  std::string ClassName() const override { return "TQ3XApplicationSharingReceiverService"; }

  void SetListenerEnabled(bool AEnabled) override;
  void SetControllerUserName(const std::string& AUserName) override;
  // Shows the name and sends "Gui.SharingNameChanged" on the application bus.
  void SetSharedApplicationName(const std::string& AAppName) override;
  void SetSharerSite(int32_t ASharerSite) override { FSharerSite = ASharerSite; }
  // The guard is the viewer's own.
  bool TakesLocalCallsOnly(std::string_view AMethodName) override { return AMethodName == "SetSharerSite"; }

 private:
  // True when the call came from the sharer's site (the warning when not).
  bool FromSharer(const char* AOperation);

  Ptr<IQ3XInputListener> FInputListener;
  Ptr<IQ3XSharingReceiverSceneView> FSharingReceiverSceneView;
  std::string FBrivelElementID;
  std::atomic<int32_t> FSharerSite{-1};
};

class TQ3XApplicationSharingReceiver final : public TQ3XFinalizableRemotableObject,
                                             public IQ3XApplicationSharingReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableRemotableObject, IQ3XApplicationSharingReceiver)
  // The four interfaces required ("mge", "il", "asrs", "ipccf").
  TQ3XApplicationSharingReceiver(
      Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, Ptr<IQ3XInputListener> AInputListener,
      Ptr<IQ3XApplicationSharingReceiverService> AApplicationSharingReceiverService,
      Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
      std::string AShareToPresentationBusID);
  std::string ClassName() const override { return "TQ3XApplicationSharingReceiver"; }

  // Main thread only. The share's site ("SiteID") is that of its
  // registration ("cSharingCommAddress"), whatever the properties say.
  void StartRender(const Ptr<IQ3XProperties>& ASharingProperties, int32_t ASessionID,
                   const Ptr<IQ3XSharingReceiverSceneView>& AReceiverView) override;
  void SharedAudioManagement(bool AAudioOn) override;
  // Leaves the share: the sharer forgets this viewer, the picture input goes.
  void Finalize() override;

  // The published name of this viewer's encrypted input.
  std::string InputSenderName() const { return FInputSenderName; }

 private:
  int32_t FUserId = 0;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  std::string FShareToPresentationBusID;
  Ptr<IQ3XInputListener> FInputListener;
  IQ3XMediaFilterPtr FInputSenderMediaFilter;
  IQ3XMediaFilterPtr FInputSenderEncryptionFilter;
  Ptr<IQ3XApplicationSharingReceiverService> FApplicationSharingReceiverService;
  Ptr<IQ3XInterfaceProxyCommClientFactory> FInterfaceProxyCommClientFactory;
  Ptr<IQ3XApplicationSharingSenderService> FSenderServiceProxyClient;
  IQ3XMediaFilterPtr FSharingReceiverMediaFilter;
  std::string FSharingSenderAddress;
  std::string FInputSenderName;
};

}  // namespace q3x
