// The sharer's sharing sender service: viewers join and leave the share
// through it, each with its receiver service and the published name of its
// encrypted input; the sharer's scene hands remote control to one viewer
// or takes it back. Control of viewer X is one input chain: X's published
// input → a decryption filter for X's site → an input receiver of X's own
// whose grant passes each event on to the share's input receiver (and its
// performer). Withdrawing the grant waits for an event in progress and
// drops every later one, so nothing of X is performed once control left X.
//
// A viewer may join or leave only for itself: the user id must be the site
// the call came from, its receiver service must live on that site and its
// input name must be published by it. Every refusal is logged as a warning
// and changes nothing. Every entry point runs on the main thread.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XSystemInput.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"

namespace q3x {

// The grant of one controller: passes each event to the share's input
// receiver until closed. Close waits for an event being passed on.
class TQ3XInputGrant final : public TInterfacedObject, public IQ3XInputPerformer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputPerformer)
  explicit TQ3XInputGrant(IQ3XMediaFilterPtr AInputReceiverMediaFilter);
  // False, without passing anything on, once closed.
  bool Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void UpdateSharedAreaData(int32_t, int32_t, int32_t, int32_t) override {}
  void SetWindowHandle(int32_t) override {}
  void Close();
  int32_t Dropped() const { return FDropped; }

 private:
  std::shared_mutex FLock;
  IQ3XMediaFilterPtr FInputReceiverMediaFilter;  // nil once closed
  std::atomic<int32_t> FDropped{0};
};

class TQ3XApplicationSharingSenderService final : public TQ3XUserFinalizableRemotableObject,
                                                  public IQ3XApplicationSharingSenderService,
                                                  public IQ3XLocalApplicationSharingSenderService,
                                                  public IQ3XLocalCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XApplicationSharingSenderService,
                 IQ3XLocalApplicationSharingSenderService, IQ3XLocalCallsOnly)
  // Without remote control (video bus, capture card). The list is required
  // ("cul").
  TQ3XApplicationSharingSenderService(Ptr<IQ3XConnectedUserList> AConnectedUserList,
                                      std::string ASharedAppName);
  // With remote control: every argument required ("mge", "irmf", "ic",
  // "ssv", "cul"). On a Wayland desktop the view offers no hand-over.
  TQ3XApplicationSharingSenderService(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                      IQ3XMediaFilterPtr AInputReceiverMediaFilter,
                                      Ptr<IQ3XInputControl> AInputControl,
                                      Ptr<IQ3XApplicationSharingSenderSceneView> ASenderSceneView,
                                      Ptr<IQ3XConnectedUserList> AConnectedUserList,
                                      std::string ASharedAppName);
  ~TQ3XApplicationSharingSenderService() override;
  std::string ClassName() const override { return "TQ3XApplicationSharingSenderService"; }

  void AddReceiver(const Ptr<IQ3XApplicationSharingReceiverService>& ASharingReceiverService,
                   const RawByteString& AInputSenderFilterName, int32_t AUserId) override;
  void RemoveReceiver(const Ptr<IQ3XApplicationSharingReceiverService>& ASharingReceiverService,
                      int32_t AUserId) override;
  void ShareControlWith(const RawByteString& ASelectedAttendeeID) override;
  // ShareControlWith: the sharer's scene only.
  bool TakesLocalCallsOnly(std::string_view AMethodName) override;

  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  void UserDisconnected(int32_t ASessionID) override;
  void Finalize() override;

  // For the sharer's scene and the tests.
  std::string SelectedAttendeeID() const { return FSelectedAttendeeID; }
  std::string NiceSharingName() const { return FNiceSharingName; }
  // The current controller's decryption filter; nil when nobody controls.
  IQ3XMediaFilterPtr ControllerDecryptionFilter() const { return FInputReceiverDecryptionFilter; }

 private:
  // Whether the caller may speak for AUserId: the caller's site must be
  // AUserId and the receiver service must live there (the warning when not).
  bool CallerIs(const char* AOperation, int32_t AUserId,
                const Ptr<IQ3XApplicationSharingReceiverService>& AService);
  // The viewer's entries go (control first, when it has it).
  void Forget(const std::string& AUserId, const Ptr<IQ3XApplicationSharingReceiverService>& AService);
  void TakeControlBack();
  void SendAttendeesList();
  std::string NickNameOf(const std::string& AUserId);
  void Warn(std::string_view AFormat, TFormatArgs AArgs);

  std::map<std::string, std::string> FRemoteInputSenders;
  std::map<std::string, Ptr<IQ3XApplicationSharingReceiverService>> FReceiverServiceMap;
  std::map<std::string, std::string> FConnectedUsersFriendlyName;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  std::string FSelectedAttendeeID;
  RawByteString FRemoteControllerInputSenderFilterName;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  Ptr<IQ3XInputControl> FInputControl;
  IQ3XMediaFilterPtr FInputReceiverMediaFilter;
  // The current controller's decryption filter, its own input receiver
  // and its grant.
  IQ3XMediaFilterPtr FInputReceiverDecryptionFilter;
  IQ3XMediaFilterPtr FControllerInputReceiver;
  Ptr<TQ3XInputGrant> FControllerGrant;
  Ptr<IQ3XApplicationSharingReceiverService> FRemoteControllerReceiverService;
  Ptr<IQ3XApplicationSharingSenderSceneView> FSenderSceneView;
  std::string FSharedAppName;
  std::string FNiceSharingName;
  bool FRemoteControlEnabled = false;
};

}  // namespace q3x
