/*
 * Keeps the list of viewers of a share and decides which one of them may control the sharer's
 * machine. Viewers join and leave through AddReceiver and RemoveReceiver, which check where the
 * call came from; the sharer picks a controller with ShareControlWith. That builds a chain from
 * the viewer's published input through decryption and an input receiver to a TQ3XInputGrant, which
 * passes samples to the sharer's input filter until it is closed. TakeControlBack tears the chain
 * down before another is built, so at most one viewer has control. The maps have no lock and rely
 * on the main thread.
 */
#include <mutex>

#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSenderService.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Two references of one viewer's service: the same object or proxies of
// the same address.
bool SameService(const Ptr<IQ3XApplicationSharingReceiverService>& A,
                 const Ptr<IQ3XApplicationSharingReceiverService>& B) {
  // Two null references do not match, so a missing service is never taken for the controller while
  // nobody controls.
  if (!A || !B) return false;
  if (Identity(A) == Identity(B)) return true;
  const Ptr<IQ3XInterfaceProxyCommClient> a = Query<IQ3XInterfaceProxyCommClient>(A);
  const Ptr<IQ3XInterfaceProxyCommClient> b = Query<IQ3XInterfaceProxyCommClient>(B);
  return a && b && a->GetProxyServerAddress() == b->GetProxyServerAddress();
}

}  // namespace

// TQ3XInputGrant

TQ3XInputGrant::TQ3XInputGrant(IQ3XMediaFilterPtr AInputReceiverMediaFilter)
    : FInputReceiverMediaFilter(std::move(AInputReceiverMediaFilter)) {}

// The shared lock lets several samples pass at once while keeping Close out until they are
// through. After Close the filter is null, so a late sample is counted as dropped and false is
// returned.
bool TQ3XInputGrant::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  std::shared_lock g(FLock);
  const Ptr<IQ3XMediaStreamsReceiver> receiver = Query<IQ3XMediaStreamsReceiver>(FInputReceiverMediaFilter);
  if (!receiver) {
    ++FDropped;
    return false;
  }
  receiver->Receive(0, AMediaSample);
  return true;
}

// The exclusive lock waits for each Receive in progress, so no sample reaches the input filter
// once this returns. It must not be called from inside Receive on the same thread, which would
// then wait for itself.
void TQ3XInputGrant::Close() {
  std::unique_lock g(FLock);
  FInputReceiverMediaFilter = nullptr;
}

// TQ3XApplicationSharingSenderService

TQ3XApplicationSharingSenderService::TQ3XApplicationSharingSenderService(
    Ptr<IQ3XConnectedUserList> AConnectedUserList, std::string ASharedAppName)
    : FConnectedUserList(std::move(AConnectedUserList)), FSharedAppName(std::move(ASharedAppName)) {
  // Remote calls are brought to the main thread, which is what lets the maps and the controller
  // fields go without a lock.
  SetRemoteCallType(rtInMainThread);
  SetRemoteCallPriority(mpHigh);
  Q3X_ASSERT(FConnectedUserList != nullptr, "cul");
  FConnectedUserList->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
}

// The form with remote control: it also takes the graph, the input control, the input filter and
// the sharer's view, and sets FRemoteControlEnabled, which the methods that use those parts test
// first.
TQ3XApplicationSharingSenderService::TQ3XApplicationSharingSenderService(
    Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, IQ3XMediaFilterPtr AInputReceiverMediaFilter,
    Ptr<IQ3XInputControl> AInputControl, Ptr<IQ3XApplicationSharingSenderSceneView> ASenderSceneView,
    Ptr<IQ3XConnectedUserList> AConnectedUserList, std::string ASharedAppName)
    : FConnectedUserList(std::move(AConnectedUserList)),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FInputControl(std::move(AInputControl)),
      FInputReceiverMediaFilter(std::move(AInputReceiverMediaFilter)),
      FSenderSceneView(std::move(ASenderSceneView)),
      FSharedAppName(std::move(ASharedAppName)),
      FRemoteControlEnabled(true) {
  SetRemoteCallType(rtInMainThread);
  SetRemoteCallPriority(mpHigh);
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  Q3X_ASSERT(FInputReceiverMediaFilter != nullptr, "irmf");
  Q3X_ASSERT(FInputControl != nullptr, "ic");
  Q3X_ASSERT(FSenderSceneView != nullptr, "ssv");
  Q3X_ASSERT(FConnectedUserList != nullptr, "cul");
  FConnectedUserList->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
  if (qzt_is_wayland_session()) FSenderSceneView->DisableRenderControl();
}

TQ3XApplicationSharingSenderService::~TQ3XApplicationSharingSenderService() {
  // An exception that left a destructor would end the program, so whatever TakeControlBack does
  // not handle itself is swallowed here.
  try {
    if (FRemoteControllerReceiverService) TakeControlBack();
  } catch (...) {
  }
}

void TQ3XApplicationSharingSenderService::Finalize() {
  TQ3XUserFinalizableRemotableObject::Finalize();
  if (FConnectedUserList)
    FConnectedUserList->UnregisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
}

void TQ3XApplicationSharingSenderService::Warn(std::string_view AFormat, TFormatArgs AArgs) {
  if (Q3XUtilsLogHook* hook = LogHook()) hook->LogWarning(this, AFormat, std::move(AArgs));
}

// ShareControlWith decides who controls this machine, so it is reserved for local callers.
// AddReceiver and RemoveReceiver stay open to the viewers and check their caller through CallerIs.
bool TQ3XApplicationSharingSenderService::TakesLocalCallsOnly(std::string_view AMethodName) {
  return AMethodName == "ShareControlWith";
}

// Ties a call to one viewer by two tests: the calling site must be AUserId, and the service passed
// in must live on that same site. With AUserId 7, a call from site 5 fails the first test, and a
// call from site 7 that passes a service of site 5 fails the second. It reads the last remote
// caller, so it belongs at the start of the method being called.
bool TQ3XApplicationSharingSenderService::CallerIs(
    const char* AOperation, int32_t AUserId, const Ptr<IQ3XApplicationSharingReceiverService>& AService) {
  const int32_t caller = GetLastRemoteCallerAddress().SiteId();
  if (caller != AUserId) {
    Warn("%s(%d) refused: the call came from site %d", {std::string(AOperation), AUserId, caller});
    return false;
  }
  if (const int32_t site = ProxiedSite(IInterfacePtr(AService)); site != caller) {
    Warn("%s(%d) refused: the receiver service lives on site %d", {std::string(AOperation), AUserId, site});
    return false;
  }
  return true;
}

void TQ3XApplicationSharingSenderService::AddReceiver(
    const Ptr<IQ3XApplicationSharingReceiverService>& ASharingReceiverService,
    const RawByteString& AInputSenderFilterName, int32_t AUserId) {
  Q3X_ASSERT(ASharingReceiverService != nullptr, "srs");
  if (!CallerIs("AddReceiver", AUserId, ASharingReceiverService)) return;
  // Sent before the remote control test, so viewers of a share without remote control get the name
  // as well.
  ASharingReceiverService->SetSharedApplicationName(FNiceSharingName);
  if (!FRemoteControlEnabled) return;
  const std::string name = AInputSenderFilterName.str();
  Q3X_ASSERT(!name.empty(), "isfn");
  int32_t site = 0;
  // The input must be published by the viewer's own site, otherwise one viewer could register
  // another's input as its own. On refusal neither map changes.
  if (!SiteOfPublishedName(name, site) || site != AUserId) {
    Warn("AddReceiver(%d) refused: the input %s is not that site's", {AUserId, name});
    return;
  }
  // Both maps and the nickname map use the decimal text of the id as key, 7 becoming "7";
  // ShareControlWith expects the same text.
  const std::string id = std::to_string(AUserId);
  FRemoteInputSenders[id] = name;
  FReceiverServiceMap[id] = ASharingReceiverService;
  SendAttendeesList();
  // The newcomer learns who controls now; later changes reach it through the loop in
  // ShareControlWith.
  ASharingReceiverService->SetControllerUserName(
      FSelectedAttendeeID.empty() ? std::string() : NickNameOf(FSelectedAttendeeID));
}

void TQ3XApplicationSharingSenderService::RemoveReceiver(
    const Ptr<IQ3XApplicationSharingReceiverService>& ASharingReceiverService, int32_t AUserId) {
  // Without remote control AddReceiver records no viewer, so there is nothing to remove.
  if (!FRemoteControlEnabled) return;
  if (!CallerIs("RemoveReceiver", AUserId, ASharingReceiverService)) return;
  Forget(std::to_string(AUserId), ASharingReceiverService);
}

void TQ3XApplicationSharingSenderService::Forget(const std::string& AUserId,
                                                 const Ptr<IQ3XApplicationSharingReceiverService>& AService) {
  // The empty id ends control and selects nobody. It is sent only if the leaving service is the
  // controller's, so another viewer's leaving does not disturb the one in control.
  if (SameService(AService, FRemoteControllerReceiverService)) ShareControlWith(RawByteString());
  FReceiverServiceMap.erase(AUserId);
  // A viewer without a service can no longer be given control.
  FRemoteInputSenders.erase(AUserId);
  SendAttendeesList();
}

// An unknown id gives an empty name, which viewers receive in the same form as when nobody
// controls.
std::string TQ3XApplicationSharingSenderService::NickNameOf(const std::string& AUserId) {
  const auto found = FConnectedUsersFriendlyName.find(AUserId);
  return found == FConnectedUsersFriendlyName.end() ? std::string() : found->second;
}

// Offers only viewers that have both a registered input and a known nickname. With inputs for "5"
// and "7" and nicknames for "5" and "9", the list holds just "5".
void TQ3XApplicationSharingSenderService::SendAttendeesList() {
  if (!FRemoteControlEnabled) return;
  TQ3XStrStrMap list;
  for (const auto& [id, name] : FRemoteInputSenders)
    if (const auto nick = FConnectedUsersFriendlyName.find(id); nick != FConnectedUsersFriendlyName.end())
      list.emplace(id, nick->second);
  FSenderSceneView->UpdateAttendeesList(list);
}

// Needs a controller: the service is called without a null test, so callers check
// FRemoteControllerReceiverService first. FSelectedAttendeeID is left as it is for the caller to
// set.
void TQ3XApplicationSharingSenderService::TakeControlBack() {
  // Nothing of the old controller may run from here on: the input control
  // refuses remote input, and the grant drops what is still in the chain.
  FInputControl->SetRemoteControlEnabled(false);
  if (FControllerGrant) FControllerGrant->Close();
  const Ptr<IQ3XApplicationSharingReceiverService> controller = FRemoteControllerReceiverService;
  // A remote call: a controller that left makes it fail, and the chain must
  // go all the same.
  try {
    controller->SetListenerEnabled(false);
  } catch (const std::exception& e) {
    if (Q3XUtilsLogHook* hook = LogHook())
      hook->LogWarning(this, "ShareControlWith: the old controller was not told: %s",
                       {std::string(e.what())});
  }
  try {
    // The filters are null if building the chain broke off after the service was stored, so each
    // is tested before it is disconnected.
    if (FInputReceiverDecryptionFilter && FControllerInputReceiver)
      FMediaGraphEngine->Disconnect(FInputReceiverDecryptionFilter, 0, FControllerInputReceiver, 0);
    // The name kept from the time of connecting is used, because the entry in FRemoteInputSenders
    // may have been replaced or erased since.
    const std::string name = FRemoteControllerInputSenderFilterName.str();
    if (FInputReceiverDecryptionFilter)
      FMediaGraphEngine->DisconnectSafe(name, FInputReceiverDecryptionFilter, 0);
  } catch (const std::exception& e) {
    if (Q3XUtilsLogHook* hook = LogHook())
      hook->LogError(this, &e, "ShareControlWith: the old chain failed to go");
  }
  // Cleared even when a step above failed, so that the next controller starts with an empty chain.
  FInputReceiverDecryptionFilter = nullptr;
  FControllerInputReceiver = nullptr;
  FControllerGrant = nullptr;
  FRemoteControllerReceiverService = nullptr;
  FRemoteControllerInputSenderFilterName = RawByteString();
}

// Moves control to the given viewer, or to nobody for an empty id. Going from "5" to "7" closes
// the chain of "5", builds one for "7", tells each registered viewer the new name and only then
// enables remote input.
void TQ3XApplicationSharingSenderService::ShareControlWith(const RawByteString& ASelectedAttendeeID) {
  Q3X_ASSERT(IsMainThread(), "main thread");
  if (!FRemoteControlEnabled) return;
  const std::string id = ASelectedAttendeeID.str();
  // Choosing the current controller again changes nothing, and neither does an empty id while
  // nobody is selected.
  if (id == FSelectedAttendeeID) return;
  if (FRemoteControllerReceiverService) TakeControlBack();
  if (id.empty()) {
    FSelectedAttendeeID.clear();
  } else {
    FSelectedAttendeeID = id;
    const auto name = FRemoteInputSenders.find(id);
    if (Q3XUtilsLogHook* hook = LogHook())
      hook->LogInfo(this, "%s.ShareControlWith(%s): InputSenderFilterName: %s",
                    {ClassName(), id, name == FRemoteInputSenders.end() ? std::string() : name->second});
    const auto service = FReceiverServiceMap.find(id);
    if (name == FRemoteInputSenders.end()) {
      if (Q3XUtilsLogHook* hook = LogHook())
        hook->LogError(this, "%s.ShareControlWith(%s) input filter not found", {ClassName(), id});
    } else if (service != FReceiverServiceMap.end()) {
      // Stored before the filters are created, since this field is what the destructor and the
      // next call test to decide whether there is a chain to take down.
      FRemoteControllerReceiverService = service->second;
      FRemoteControllerInputSenderFilterName = RawByteString(name->second);
      auto description = TQ3XPropertiesFactory().CreateProperties();
      description->SetParam(RawByteString("Format"), TQ3XVariant(RawByteString(cInputMediaFormat)));
      // The conversion cannot meet a text that is no number: the id was found in
      // FRemoteInputSenders, whose keys come from std::to_string.
      description->SetParam(RawByteString("SiteID"), TQ3XVariant(int32_t(std::stoi(id))));
      FInputReceiverDecryptionFilter =
          FMediaGraphEngine->CreateRemoteFilter("MfDecryptionFilter", description, mpNormal);
      // Each controller gets a grant of its own, so closing it cuts off that controller alone and
      // the service keeps the input filter for the next one.
      FControllerGrant = Make<TQ3XInputGrant>(FInputReceiverMediaFilter);
      FControllerInputReceiver = FMediaGraphEngine->CreateFilter("MfInputReceiver", description);
      As<IQ3XInputReceiverMediaFilter>(FControllerInputReceiver)
          ->SetPerformer(Ptr<IQ3XInputPerformer>(FControllerGrant));
      // The performer is already set at this point, so the first sample to arrive finds its way to
      // the grant.
      FMediaGraphEngine->ConnectAsync(name->second, FInputReceiverDecryptionFilter, 0);
      FMediaGraphEngine->Connect(FInputReceiverDecryptionFilter, 0, FControllerInputReceiver, 0);
      // The viewer starts listening for input only after both connections have been requested.
      FRemoteControllerReceiverService->SetListenerEnabled(true);
    }
    // Reached with no service when the id has no registered input or no receiver service.
    if (!FRemoteControllerReceiverService) {
      // Nobody to give control to: the selection goes, and the sharer's
      // list is offered again.
      Warn("ShareControlWith(%s): no receiver service, nobody controls", {id});
      FSelectedAttendeeID.clear();
      SendAttendeesList();
    }
  }
  const std::string controller =
      FSelectedAttendeeID.empty() ? std::string() : NickNameOf(FSelectedAttendeeID);
  for (const auto& [user, service] : FReceiverServiceMap) service->SetControllerUserName(controller);
  // Comes last, after the grant and chain are in place, and leaves remote input off when nobody
  // was given control.
  FInputControl->SetRemoteControlEnabled(FRemoteControllerReceiverService != nullptr);
}

void TQ3XApplicationSharingSenderService::UserConnected(int32_t ASessionID, const std::string& ANickName,
                                                        bool ALocalUser) {
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogDebug(this, "%s.UserConnected(%d=%s)", {ClassName(), ASessionID, ANickName});
  // Only the local user, who is the sharer, shapes the title: nickname "A" and application "B"
  // give "A - B". AddReceiver sends it to viewers.
  if (ALocalUser) FNiceSharingName = ANickName + " - " + FSharedAppName;
  if (FRemoteControlEnabled) FConnectedUsersFriendlyName[std::to_string(ASessionID)] = ANickName;
}

void TQ3XApplicationSharingSenderService::UserDisconnected(int32_t ASessionID) {
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogDebug(this, "%s.UserDisconnected(%d)", {ClassName(), ASessionID});
  TQ3XUserFinalizableRemotableObject::UserDisconnected(ASessionID);
  if (!FRemoteControlEnabled) return;
  const std::string id = std::to_string(ASessionID);
  // Erased first, so that the list sent below no longer offers this user.
  FConnectedUsersFriendlyName.erase(id);
  const auto service = FReceiverServiceMap.find(id);
  if (service != FReceiverServiceMap.end() &&
      SameService(service->second, FRemoteControllerReceiverService)) {
    // A copy of the reference, because Forget erases the map entry that the iterator points to.
    const Ptr<IQ3XApplicationSharingReceiverService> controller = service->second;
    Forget(id, controller);
  } else {
    SendAttendeesList();
  }
}

}  // namespace q3x
