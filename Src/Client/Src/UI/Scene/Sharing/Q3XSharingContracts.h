// How the two sides of a share reach each other. Every viewer calls the
// sharer's sender service through the message framework to join and leave
// the share; the sharer calls back each viewer's receiver service to switch
// its input listener, to tell who controls and the share's display name;
// only the sharer's own scene hands control over (the local contract). The
// sharer's toolbar scene and the sharing sender and receiver contracts
// complete the set. The method order of the remote contracts is their
// index on the wire.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/Utils/Q3XProperties.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

struct IQ3XCrossVideoRenderer;
struct IQ3XSharingReceiverSceneView;

// The service kind a share registers and its one property: the published
// name of the sharing sender's picture output.
inline constexpr char cSharingSenderServiceKind[] = "Application Sharing Sender Service";
inline constexpr char cSharingSenderMediaFilterAddress[] = "SharingSenderMediaFilterAddress";
// The sharing properties a viewer gets: the address of the sender service.
inline constexpr char cSharingCommAddress[] = "cSharingCommAddress";
// The published base names of the two outputs of a share.
inline constexpr char cSharingSenderBaseName[] = "MfSharingSender";
inline constexpr char cEncryptedInputSenderBaseName[] = "EncryptedInputSender";

// A viewer's service, called by the sharer.
#define Q3X_IQ3XApplicationSharingReceiverService_METHODS(M)  \
  M(SetListenerEnabled, Q3X_PARAM(bool, AEnabled))            \
  M(SetControllerUserName, Q3X_PARAM(std::string, AUserName)) \
  M(SetSharedApplicationName, Q3X_PARAM(std::string, AAppName))
Q3X_REMOTE_INTERFACE(IQ3XApplicationSharingReceiverService, "{7C2E4B19-A3D6-4F85-9E01-5B8D2C6A4F73}",
                     Q3X_IQ3XApplicationSharingReceiverService_METHODS)

// The sharer's service, called by the viewers.
#define Q3X_IQ3XApplicationSharingSenderService_METHODS(M)                                         \
  M(AddReceiver, Q3X_PARAM(Ptr<IQ3XApplicationSharingReceiverService>, ASharingReceiverService)    \
                     Q3X_PARAM(RawByteString, AInputSenderFilterName) Q3X_PARAM(int32_t, AUserId)) \
  M(RemoveReceiver, Q3X_PARAM(Ptr<IQ3XApplicationSharingReceiverService>, ASharingReceiverService) \
                        Q3X_PARAM(int32_t, AUserId))
Q3X_REMOTE_INTERFACE(IQ3XApplicationSharingSenderService, "{E4A71D38-6B95-4C20-8F3E-D1C7A59B2E06}",
                     Q3X_IQ3XApplicationSharingSenderService_METHODS)

// The sharer's own scene only: an empty id takes control back.
#define Q3X_IQ3XLocalApplicationSharingSenderService_METHODS(M) \
  M(ShareControlWith, Q3X_PARAM(RawByteString, ASelectedAttendeeID))
Q3X_REMOTE_INTERFACE(IQ3XLocalApplicationSharingSenderService, "{0B93F5C6-2E71-4A48-B6D9-8C4E1F7A3D25}",
                     Q3X_IQ3XLocalApplicationSharingSenderService_METHODS)

struct IQ3XApplicationSharingSenderSceneController;

// An optional marker of the shared application on the screen.
struct IQ3XSharedAppIndicator : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharedAppIndicator, IInterface, "{5D8A2E61-C7F4-4B39-A0E5-3F6B9D1C8A47}")
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void SetController(const Ptr<IQ3XApplicationSharingSenderSceneController>& AController) = 0;
};

struct IQ3XSharedAppIndicatorFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharedAppIndicatorFactory, IInterface, "{A1E6C3B8-4D92-4F07-8B5A-E2D7F0C96B14}")
  virtual Ptr<IQ3XSharedAppIndicator> CreateIndicator(uint32_t ASharedAppHandle) = 0;
};

// The sharer's toolbar scene.
struct IQ3XApplicationSharingSenderSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XApplicationSharingSenderSceneController, IQ3XSceneController,
                "{3F7B9E24-8A61-4D5C-B2F0-96C1E4A7D358}")
  virtual void ShareControlWith(const std::string& ASelectedAttendeeID) = 0;
  virtual void CloseSharing() = 0;
  virtual Ptr<IQ3XSharingInfos> GetSharingInfos() = 0;
};

// A viewer of another participant's share on the video stage: the address
// of the sender service it shows.
struct IQ3XSharingReceiverSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XSharingReceiverSceneController, IQ3XSceneController,
                "{8A4C2E95-1D7B-4F36-9E80-5B3F7C1A6D24}")
  virtual TQ3XCommAddress GetCommAddress() = 0;
  // What the viewer's own view asks of it (the viewer scene implements
  // them; other holders of the contract need not).
  virtual void SetAspectInfos(float /*AAspectRatio*/, float /*AAdditionalHeight*/) {}
  virtual void TogglePodium() {}
  virtual void ExclusivePodium() {}
  virtual void ApartCommunication() {}
};

// Attendee user id → nick name.
using TQ3XStrStrMap = std::map<std::string, std::string>;

struct IQ3XApplicationSharingSenderSceneView : virtual IQ3XFmxSceneView {
  Q3X_INTERFACE(IQ3XApplicationSharingSenderSceneView, IQ3XFmxSceneView,
                "{C85D1A47-2B3E-4F96-9D70-1E8A6B5C3F29}")
  virtual void UpdateAttendeesList(const TQ3XStrStrMap& AAttendeesList) = 0;
  virtual void ReduceMainFormSize(bool AReduce) = 0;
  virtual void SetIndicator(const Ptr<IQ3XSharedAppIndicator>& ASharedAppIndicator) = 0;
  virtual void SetPreviewRenderer(const Ptr<IQ3XCrossVideoRenderer>& APreviewRenderer) = 0;
  virtual void DisableRenderControl() = 0;
};

// The media side of one running share on the sharer.
struct IQ3XApplicationSharingSender : virtual IInterface {
  Q3X_INTERFACE(IQ3XApplicationSharingSender, IInterface, "{9E1C5A73-D4B8-4062-A7F3-2B6E8D0C4A91}")
  virtual void StartCapture(const Ptr<IQ3XSharingInfos>& ASharingInfos,
                            const Ptr<IQ3XApplicationSharingSenderService>& ASharingSenderService) = 0;
  virtual IInterfacePtr GetLocalPreviewRenderer() = 0;
};

// Told once the first picture of a video bus has arrived.
struct IQ3XFirstFrameCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XFirstFrameCallback, IInterface, "{46B0E2D9-7C15-4A83-9F6E-C3A8D1B57E02}")
  virtual void OnFirstFrame() = 0;
};

// The reader of a video bus that a video-bus share sends from.
struct IQ3XVideoBusReaderMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoBusReaderMediaFilter, IInterface, "{D2F84B61-9A37-4E05-B1C8-7E5A3D9F0C46}")
  virtual void SetFirstFrameCallback(const Ptr<IQ3XFirstFrameCallback>& ACallback) = 0;
};

// The viewer's side of one share it watches.
struct IQ3XApplicationSharingReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XApplicationSharingReceiver, IInterface, "{B7A39C05-E6D2-4F81-8C4B-5A0E9F7D2B63}")
  virtual void StartRender(const Ptr<IQ3XProperties>& ASharingProperties, int32_t ASessionID,
                           const Ptr<IQ3XSharingReceiverSceneView>& AReceiverView) = 0;
  virtual void SharedAudioManagement(bool AAudioOn) = 0;
};

// Start of the program, before any share: the contracts enter the invoke
// registry (a remote call of an unregistered interface fails).
void RegisterSharingContracts();

}  // namespace q3x
