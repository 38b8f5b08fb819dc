/*
 * Keeps what is shown and published in a meeting in step with a shared service registry. When the
 * local user connects, this object publishes its own services and starts listening; each service
 * another site registers then becomes a proxy, a chat partner, a remote tile or a sharing viewer,
 * and its unregistration takes that back. The local tile follows the user's own rights instead,
 * and the user's audio and video actions are passed on to it. FLock guards the lists of tiles,
 * viewers, senders, waiting observers and admitted addresses; the code copies or swaps a list
 * under it and calls the objects outside it. In silent mode the object also writes command lines
 * to an output writer and answers a gateway remote. Finalize undoes the listeners first, then the
 * scenes, then the managers, since tearing down the scenes still needs the managers.
 */
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingContentManagerImpl.h"

#include <algorithm>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XAudioVideoServerIntf.h"
#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/impl/Q3XVoiceEnginePlayDeviceSelectorImpl.h"
#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XMeetingActivityLog.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

namespace {

// The published base name of a participant's chat output.
constexpr char cContentChatSenderBaseName[] = "EncryptedChatSender";
// The tick of the remote tiles' shared cadencer.
constexpr int32_t cContentClientsCadencerPeriodMs = 250;

// Without an installed log hook the message is dropped, so callers need no check of their own.
void ContentWarn(const TObject* ASelf, std::string_view AFmt, TFormatArgs AArgs) {
  if (Q3XUtilsLogHook* hook = LogHook()) hook->LogWarning(ASelf, AFmt, AArgs);
}

void ContentDebug(const TObject* ASelf, std::string_view AMsg) {
  if (Q3XUtilsLogHook* hook = LogHook()) hook->LogDebug(ASelf, AMsg);
}

Ptr<IQ3XProperties> ContentProperties() { return MakeAs<IQ3XProperties, TQ3XProperties>(); }

// Gives an empty text for null properties, for an absent parameter and for a value that does not
// convert. Callers pass in what other participants publish, so a malformed value must not raise
// out of a registry notification.
std::string ContentTextParam(const Ptr<IQ3XProperties>& AProperties, const char* AName) {
  if (!AProperties || !AProperties->ContainsParam(RawByteString(AName))) return {};
  try {
    return AProperties->GetParam(RawByteString(AName)).ToString();
  } catch (const std::exception&) {
    return {};
  }
}

// Compares by interface identity, because two pointers to one object may come from different
// interfaces. Returns false and leaves the list alone when the observer is there already. It takes
// no lock; the caller holds FLock.
bool AppendObserverOnce(std::vector<Ptr<IQ3XObserver>>& AList, const Ptr<IQ3XObserver>& AItem) {
  for (const auto& o : AList)
    if (Identity(o) == Identity(AItem)) return false;
  AList.push_back(AItem);
  return true;
}

}  // namespace

// Takes over the collaborators and asserts each one the rest of the code uses without a check. The
// gateway remote, the dummy stage and the output writer are demanded, and stored, in silent mode
// only; outside it they stay unset, which is why their users test FSilentMode or the pointer
// first.
TQ3XInMeetingContentManager::TQ3XInMeetingContentManager(TQ3XInMeetingContentManagerArgs AArgs) {
  SetRemoteCallType(rtInMainThread);
  FApplicationContext = AArgs.ApplicationContext;
  Q3X_ASSERT(FApplicationContext != nullptr, "c");
  Ptr<IQ3XOSTools> osTools;
  Q3X_ASSERT(TryGetContextObject(FApplicationContext, cCtxOSTools, osTools), "FOSTools");
  FOSTools = IInterfacePtr(osTools);
  FSharingsSentList = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  FCommServiceRegistry = AArgs.CommServiceRegistry;
  Q3X_ASSERT(FCommServiceRegistry != nullptr, "r");
  // Held weakly: this object does not keep the framework alive. Each use goes through
  // CommFramework(), which may give null.
  FCommFramework = AArgs.CommFramework ? WeakRef(AArgs.CommFramework) : nullptr;
  FBrivelStageController = AArgs.BrivelStageController;
  Q3X_ASSERT(FBrivelStageController != nullptr, "sf");
  FKeysProvider = AArgs.KeysProvider;
  Q3X_ASSERT(FKeysProvider != nullptr, "FKeysProvider assigned");
  FServerKey = AArgs.ServerKey;
  Q3X_ASSERT(FServerKey != nullptr, "FServerKey assigned");
  FInMeetingRightsManager = AArgs.InMeetingRightsManager;
  Q3X_ASSERT(FInMeetingRightsManager != nullptr, "inrm");
  FChatManager = AArgs.ChatManager;
  Q3X_ASSERT(FChatManager != nullptr, "cmrm");
  FWaitingCallManager = AArgs.WaitingCallManager;
  Q3X_ASSERT(FWaitingCallManager != nullptr, "wcmna");
  FLocalCommunicationManager = AArgs.LocalCommunicationManager;
  Q3X_ASSERT(FLocalCommunicationManager != nullptr, "lcmna");
  FRecordMeetingHelper = AArgs.RecordMeetingHelper;
  Q3X_ASSERT(FRecordMeetingHelper != nullptr, "rmh");
  FSilentMode = AArgs.SilentMode;
  if (FSilentMode) {
    FGatewayRemote = AArgs.GatewayRemote;
    Q3X_ASSERT(FGatewayRemote != nullptr, "grc");
  }
  // The proxies come from the application context, so they are shared with whoever else looks them
  // up there. This class fills the collection as sites register and clears it in the destructor.
  FGatewayRemoteProxies =
      Query<IQ3XGatewayRemoteProxies>(FApplicationContext->GetContextObjectIntf(cCtxGatewayRemoteProxies));
  Q3X_ASSERT(FGatewayRemoteProxies != nullptr, "GatewayRemoteProxies");
  FNoGatewayRemoteControls = AArgs.NoGatewayRemoteControls;
  if (FSilentMode) {
    FDummyStageController = AArgs.DummyStageController;
    Q3X_ASSERT(FDummyStageController != nullptr, "dsc");
    FOutputWriter = AArgs.OutputWriter;
    Q3X_ASSERT(FOutputWriter != nullptr, "ow");
    // Without launch parameters of this type the bus ID keeps its initial value; silent mode still
    // starts.
    if (const auto* launch = dynamic_cast<TQ3XClientLaunchParameters*>(
            FApplicationContext->GetContextObject(cCtxLaunchParameters)))
      FShareToPresentationBusID = launch->ShareToPresentationBusID();
  }
  FLayoutCarousel = MakeAs<IQ3XChronometer, TQ3XChronometer>();
  FBus = AArgs.Bus;
  Q3X_ASSERT(FBus != nullptr, "nabus");
  FDeviceCadencer = AArgs.DeviceCadencer;
  FForceShareControllerOnMainScreen = AArgs.ForceShareControllerOnMainScreen;
  FLogMeetingActivity = AArgs.LogMeetingActivity;
  // One cadencer serves all remote tiles: AddRemoteTile passes it to each of them, so they tick
  // together, every 250 ms or four times a second, instead of running a timer each. Finalize asks
  // it to terminate.
  auto cadencer = Make<TQ3XMulticastCadencer>(MakeAs<IQ3XCadencer, TQ3XCadencer>());
  cadencer->Start(cContentClientsCadencerPeriodMs);
  FClientsCadencer = Ptr<IQ3XMulticastCadencer>(cadencer);
}

// Both registrations hand out a counted reference to this object, so they wait until the
// constructor is done. Finalize takes both back.
void TQ3XInMeetingContentManager::AfterConstruction() {
  TQ3XUserFinalizableRemotableObject::AfterConstruction();
  FApplicationContext->AddContextObject(cInMeetingContentManagerName,
                                        IInterfacePtr(Ptr<IQ3XInMeetingContentManager>(this)));
  if (const auto controller = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    controller->AddListener(Ptr<IQ3XDeviceCadencerListener>(this));
}

// Finalize leaves the gateway proxies in place, so they are dropped here. A leftover entry would
// make AddGatewayProxy refuse a new gateway of the same site as its second.
TQ3XInMeetingContentManager::~TQ3XInMeetingContentManager() {
  if (FGatewayRemoteProxies) FGatewayRemoteProxies->Clear();
}

// Turns the weak reference into a strong one for the length of the caller's use. Null when no
// framework was given or it is gone, so each caller checks the result.
Ptr<IQ3XCommFramework> TQ3XInMeetingContentManager::CommFramework() {
  Ptr<IQ3XCommFramework> framework;
  if (FCommFramework) FCommFramework->GetAs(framework);
  return framework;
}

// Announces that connecting has begun, then sets up what does not depend on the local session. The
// matching end message is sent in ServiceRegistered, once the local chat service shows up in the
// registry.
void TQ3XInMeetingContentManager::Init() {
  FInit = true;
  FBus->Send(cMeetingConnectionStartedChannel, nullptr);
  // The voice engine plays on the speaker of the settings.
  if (auto* selector = dynamic_cast<TQ3XVoiceEnginePlayDeviceSelector*>(
          FApplicationContext->GetContextObjectIntf(cCtxVoEPlayDeviceSelector).get())) {
    const auto config =
        Query<IQ3XAudioVideoConfig>(FApplicationContext->GetContextObjectIntf(cCtxAudioVideoConfig));
    const Ptr<IQ3XAudioVideoSettings> settings = config ? config->GetSettings() : nullptr;
    selector->SpeakerDeviceChanged(settings ? settings->GetSpeakerDevice() : std::string());
  }
  // The user list is what ParticipantName trusts for names, and its changes reach this object from
  // here on until Finalize unregisters it.
  if (const auto users =
          Query<IQ3XConnectedUserList>(FApplicationContext->GetContextObjectIntf(cCtxConnectedUserList)))
    users->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
  FLocalCommunicationManager->Init();
}

// Does its work for the local user alone; other users are just passed to the base class. It
// publishes the local services first and then registers for registry and rights changes. Without a
// framework nothing is published, but the listeners are still registered.
void TQ3XInMeetingContentManager::UserConnected(int32_t ASessionID, const std::string& ANickName,
                                                bool ALocalUser) {
  TQ3XUserFinalizableRemotableObject::UserConnected(ASessionID, ANickName, ALocalUser);
  if (!ALocalUser || Finished()) return;
  if (const Ptr<IQ3XCommFramework> framework = CommFramework()) {
    const Ptr<IQ3XCommAddressGenerator> addresses = framework->GetCommAddressGenerator();
    const Ptr<IQ3XInterfaceProxyCommServerFactory> servers = framework->GetProxyServerFactory();
    // Each service gets an address of its own. The receiving side reads the site out of that
    // address, and ServiceUnregistered later matches on the same value.
    const TQ3XCommAddress keyAddress = addresses->GetUniqueAddress();
    // The proxy server is kept in FProxyServers so that the key stays reachable for the other
    // sites until Finalize clears the list.
    FProxyServers.push_back(
        servers->CreateProxyServer(IInterfacePtr(FServerKey), IQ3XServerKey::IID, keyAddress));
    FCommServiceRegistry->RegisterService(keyAddress, RawByteString(cServerKeyServiceKind),
                                          ContentProperties());
    const TQ3XCommAddress chatAddress = addresses->GetUniqueAddress();
    Ptr<IQ3XProperties> chat = ContentProperties();
    // The registered address identifies the service, while chat itself runs over another address
    // held by the chat manager. That one travels as a property, and AddChatPartner reads and
    // checks it at the other end.
    chat->SetParam(RawByteString(cAddressChatServiceProperty),
                   TQ3XVariant(FChatManager->GetLocalAdressChatService()));
    FCommServiceRegistry->RegisterService(chatAddress, RawByteString(cChatServiceKind), chat);
    if (FSilentMode) {
      const TQ3XCommAddress gatewayAddress = addresses->GetUniqueAddress();
      FProxyServers.push_back(
          servers->CreateProxyServer(IInterfacePtr(FGatewayRemote), IQ3XGatewayRemote::IID, gatewayAddress));
      Ptr<IQ3XProperties> gateway = ContentProperties();
      // The nickname is published for sites that do not find this session in their user list;
      // ParticipantName falls back to it there.
      gateway->SetParam(RawByteString(cNicknameProperty), TQ3XVariant(ANickName));
      gateway->SetParam(RawByteString(cGatewayRemoteDisabledProperty), TQ3XVariant(FNoGatewayRemoteControls));
      FCommServiceRegistry->RegisterService(gatewayAddress, RawByteString(cGatewayRemoteServiceName),
                                            gateway);
    }
  }
  FCommServiceRegistry->RegisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(this));
  if (const auto controller = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    controller->SetAudioVideoServerController(FAudioVideoServerController);
  // From here on a change of the user's own rights can start or stop the local tile through
  // OnRightsChange.
  FInMeetingRightsManager->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
}

void TQ3XInMeetingContentManager::UserDisconnected(int32_t ASessionID) {
  TQ3XUserFinalizableRemotableObject::UserDisconnected(ASessionID);
}

// Reacts to the user's own attendee entry and ignores the others. One of the two sending rights is
// enough to have a local tile; it goes when both are missing. Repeated notices do no harm: a user
// with audio who is then granted video calls StartLocalAudioVideo again, which returns at once
// because the tile exists.
void TQ3XInMeetingContentManager::OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) {
  if (Finished() || !AAttendee || AAttendee->GetSessionID() != FInMeetingRightsManager->GetMyID()) return;
  const TQ3XInMeetingRights rights = AAttendee->GetRights();
  if (rights.Contains(crCanSendAudio) || rights.Contains(crCanSendVideo))
    StartLocalAudioVideo(AAttendee->GetNickName());
  else
    StopLocalAudioVideo();
}

// Creates the local tile, wires it up and then publishes it as an audio/video service. The service
// is registered after the tile is complete because its properties carry the address of the tile's
// sender.
void TQ3XInMeetingContentManager::StartLocalAudioVideo(const std::string& ANickName) {
  if (FAudioVideoCreated) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ApplicationContext", IInterfacePtr(FApplicationContext));
  model->AddSceneModel(kBrivelStageControllerModel, IInterfacePtr(FBrivelStageController));
  model->AddSceneModel(kBrivelElementIDModel, Make<TQ3XString>(ANickName));
  model->AddSceneModel("InMeetingRightsManager", IInterfacePtr(FInMeetingRightsManager));
  const auto tile = Query<IQ3XAudioVideoServerController>(
      FBrivelStageController->PushScene(cLocalTileSceneName, IInterfacePtr(model), false));
  // FAudioVideoCreated is still false here, so the next rights change that allows sending tries
  // again.
  if (!tile) {
    ContentWarn(this, "TQ3XInMeetingContentManager.StartLocalAudioVideo no %s", {cLocalTileSceneName});
    return;
  }
  FAudioVideoServerController = tile;
  if (const auto listener = Query<IQ3EventsCommunicationManagerListener>(tile))
    FLocalCommunicationManager->RegisterListener(listener);
  tile->SetNickName(ANickName);
  tile->SetMeetingKind(FLocalCommunicationManager->GetMeetindKind());
  // The observers are copied under the lock and registered outside it, so an observer's reaction
  // cannot run while FLock is held. The waiting list is not emptied, so a tile created after a
  // stop gets these observers too.
  std::vector<Ptr<IQ3XObserver>> observers;
  {
    std::lock_guard g(FLock);
    observers = FAudioVideoObserversToAdd;
  }
  for (const auto& o : observers) tile->RegisterObserver(o);
  const auto sender = Query<IQ3XAudioVideoServer>(tile->GetAudioVideoServer());
  Ptr<IQ3XProperties> properties = ContentProperties();
  properties->SetParam(RawByteString(cNicknameProperty), TQ3XVariant(ANickName));
  properties->SetParam(RawByteString(cGatewayRemoteDisabledProperty), TQ3XVariant(FNoGatewayRemoteControls));
  // The remote side connects its tile to this address and refuses it unless it belongs to the
  // registering site. It is 0 when the tile has no sender.
  properties->SetParam(RawByteString(cOutputFilterProperty),
                       TQ3XVariant(int64_t(sender ? sender->GetCommAddress().Value : 0)));
  if (const Ptr<IQ3XCommFramework> framework = CommFramework()) {
    // The address is remembered because StopLocalAudioVideo must unregister the service under the
    // same one.
    FAudioVideoServerServiceAddress = framework->GetCommAddressGenerator()->GetUniqueAddress();
    FCommServiceRegistry->RegisterService(FAudioVideoServerServiceAddress,
                                          RawByteString(cAudioVideoServerServiceKind), properties);
  }
  if (FSilentMode) WriteLine("ready-to-communicate");
  // Set last, so that it stands for a tile that is fully wired. StopLocalAudioVideo does nothing
  // while it is false.
  FAudioVideoCreated = true;
}

// Undoes StartLocalAudioVideo, beginning with the registry so that the service is withdrawn before
// its sender is finalized. The listener and the scene are removed while the tile is still whole.
// Afterwards the field is null, which turns the user's audio and video actions into no-ops.
void TQ3XInMeetingContentManager::StopLocalAudioVideo() {
  if (!FAudioVideoCreated) return;
  FCommServiceRegistry->UnregisterService(FAudioVideoServerServiceAddress,
                                          RawByteString(cAudioVideoServerServiceKind));
  if (const auto listener = Query<IQ3EventsCommunicationManagerListener>(FAudioVideoServerController))
    FLocalCommunicationManager->UnRegisterListener(listener);
  FBrivelStageController->RemoveScene(Query<IQ3XSceneController>(FAudioVideoServerController));
  FinalizeAndNil(FAudioVideoServerController);
  FAudioVideoCreated = false;
}

// The user list decides over what a participant says about itself. The published nickname is used
// just for a site the list does not hold, and that is logged. This matters beyond display:
// AddGatewayProxy recognizes the recorder by the name returned here.
std::string TQ3XInMeetingContentManager::ParticipantName(int32_t ASite,
                                                         const Ptr<IQ3XProperties>& AProperties) {
  if (const auto users =
          Query<IQ3XConnectedUserList>(FApplicationContext->GetContextObjectIntf(cCtxConnectedUserList)))
    if (const Ptr<IQ3XConnectedUserEntry> entry = users->FindUserBySessionID(ASite))
      return entry->GetNickName();
  const std::string published = ContentTextParam(AProperties, cNicknameProperty);
  ContentWarn(this, "TQ3XInMeetingContentManager: site %d is not in the user list, named as it publishes: %s",
              {ASite, published});
  return published;
}

// Limits how many services of one kind a site may have at once, so that one participant cannot
// fill the stage. Addresses are stored as they come, so the same address registered twice takes
// two places. After a true result the caller must give the place back with ReleaseAdmitted if it
// then fails to create the object.
bool TQ3XInMeetingContentManager::Admit(int32_t ASite, const std::string& AKind, int64_t AAddress) {
  {
    std::lock_guard g(FLock);
    std::vector<int64_t>& addresses = FAdmitted[{ASite, AKind}];
    if (addresses.size() < size_t(cMaxServicesPerSite)) {
      addresses.push_back(AAddress);
      return true;
    }
  }
  ContentWarn(this, "TQ3XInMeetingContentManager: %s of site %d refused, it has %d already",
              {AKind, ASite, cMaxServicesPerSite});
  return false;
}

// Gives back one place and tells whether there was one. Callers take false to mean that the
// service was refused or unknown and that nothing must be removed for it. A site's entry is erased
// with its last address, so FAdmitted holds no empty lists.
bool TQ3XInMeetingContentManager::ReleaseAdmitted(int32_t ASite, const std::string& AKind, int64_t AAddress) {
  std::lock_guard g(FLock);
  auto it = FAdmitted.find({ASite, AKind});
  if (it == FAdmitted.end()) return false;
  auto a = std::find(it->second.rbegin(), it->second.rend(), AAddress);
  if (a == it->second.rend()) return false;
  // Turns the reverse iterator into the forward one for the same element; a.base() alone would
  // point one past it. With addresses 5, 7, 5 and a release of 5, the search stops at index 2,
  // a.base() is index 3 and next(a).base() is index 2, which leaves 5, 7.
  it->second.erase(std::next(a).base());
  if (it->second.empty()) FAdmitted.erase(it);
  return true;
}

// Sorts a registration by its kind. The registry reports this site's own services too, so each
// kind has to deal with the local site, here or in the method it calls. The site is taken from the
// address and not from the properties. An unknown kind is ignored.
void TQ3XInMeetingContentManager::ServiceRegistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                                                    const Ptr<IQ3XProperties>& AProperties) {
  if (Finished()) return;
  const TQ3XCommAddress address(ACommAddress);
  const int32_t site = address.SiteId();
  const bool local = site == FApplicationContext->LocalSessionID();
  const std::string kind = AServiceKind.str();
  if (kind == cServerKeyServiceKind) {
    if (local || !Admit(site, kind, ACommAddress)) return;
    // The key server of that site answers through the framework: not on
    // the main thread. The task holds what it calls.
    QueueProc(GetDefaultThreadPool(),
              [self = Ptr<TQ3XInMeetingContentManager>(this), keys = FKeysProvider, address]() mutable {
                keys->AddServerKey(address);
                // Drops both references on the pool thread as soon as the call is done, instead of
                // leaving them to the moment the task object is destroyed. The lambda is mutable
                // for this reason.
                keys = nullptr;
                self = nullptr;
              });
  } else if (kind == cGatewayRemoteServiceName) {
    // This kind does not go through Admit: the proxy collection holds one entry per site, and
    // AddGatewayProxy refuses a further one.
    if (!local) AddGatewayProxy(address, AProperties);
  } else if (kind == cChatServiceKind) {
    if (local) {
      // The local chat service has come back through the registry, which is taken as the end of
      // connecting. This answers the message sent in Init.
      FBus->Send(cMeetingConnectionEndedChannel, nullptr);
      LogMeetingActivity(FLogMeetingActivity, this, cMeetingActivityWhoClient, cActivityStartRecording, "");
      LogMeetingActivity(FLogMeetingActivity, this, cMeetingActivityWhoClient, cActivityVoiceActivationDelay,
                         "300");
      LogMeetingActivity(FLogMeetingActivity, this, cMeetingActivityWhoClient,
                         cActivityVoiceDeactivationDelay, "1000");
    } else {
      AddChatPartner(address, AProperties);
    }
  } else if (kind == cAudioVideoServerServiceKind) {
    AddRemoteTile(address, AProperties);
  } else if (kind == cSharingSenderServiceKind) {
    AddSharingViewer(address, AProperties);
  }
}

// Makes a client proxy for the gateway remote of another site and files it under that site. If the
// site is the recorder, the record helper gets the proxy as well, which gives it the gateway it
// works through.
void TQ3XInMeetingContentManager::AddGatewayProxy(TQ3XCommAddress AAddress,
                                                  const Ptr<IQ3XProperties>& AProperties) {
  const Ptr<IQ3XCommFramework> framework = CommFramework();
  if (!framework) return;
  const int32_t site = AAddress.SiteId();
  // The first gateway of a site stays in force; a later one neither replaces it nor is added
  // beside it.
  if (FGatewayRemoteProxies->Get(site)) {
    ContentWarn(this, "TQ3XInMeetingContentManager: second gateway remote of site %d refused", {site});
    return;
  }
  const auto proxy = Query<IQ3XGatewayRemote>(
      framework->GetProxyClientFactory()->CreateProxyClient(IQ3XGatewayRemote::IID, AAddress, mpHigh));
  Q3X_ASSERT(proxy != nullptr, "Assigned(LGatewayRemote)");
  FGatewayRemoteProxies->Add(site, proxy);
  if (ParticipantName(site, AProperties) == cRecorderNickname) {
    // The site is remembered so that ServiceUnregistered can tell when the recorder leaves and
    // take the proxy back from the helper.
    FRecorderSite = site;
    FRecordMeetingHelper->SetRecGatewayRemote(proxy);
  }
}

// Checks the chat output a participant names before handing it to the chat manager. Without the
// check a site could publish another site's output and have it treated as its own.
void TQ3XInMeetingContentManager::AddChatPartner(TQ3XCommAddress AAddress,
                                                 const Ptr<IQ3XProperties>& AProperties) {
  const int32_t site = AAddress.SiteId();
  const std::string chat = ContentTextParam(AProperties, cAddressChatServiceProperty);
  // The published chat output must be the registering site's own.
  std::string base;
  TQ3XCommAddress named;
  // Splits the published name into a base name and an address. A text that cannot be decoded
  // leaves the address invalid, so the test below refuses it like any other bad name.
  try {
    TQ3XPublishedOutputNameManager().Decode(chat, base, named);
  } catch (const std::exception&) {
    named = TQ3XCommAddress();
  }
  // The text must be present, have the expected base name and hold a valid address of the
  // registering site. If site 7 publishes an output whose address lies in site 9, it is refused
  // and the warning names site 7.
  if (chat.empty() || base != cContentChatSenderBaseName || named.SiteId() != site || !named.IsValid()) {
    ContentWarn(this, "TQ3XInMeetingContentManager: chat service of site %d refused, it names \"%s\"",
                {site, chat});
    return;
  }
  // Admission comes after the checks, so a refused registration takes none of the site's places.
  if (!Admit(site, cChatServiceKind, AAddress)) return;
  FChatManager->AddChatUserService(chat, site);
}

// Builds the tile for another participant's audio and video: it checks the output named, takes a
// place for the site, creates an end point and a scene, and connects last. Each step before the
// admission can return without anything to undo.
void TQ3XInMeetingContentManager::AddRemoteTile(TQ3XCommAddress AAddress,
                                                const Ptr<IQ3XProperties>& AProperties) {
  const int32_t site = AAddress.SiteId();
  // The local tile's own service is reported here too; the site of its sender tells it apart, so
  // the user gets no remote tile of themselves. The session check below covers the time when there
  // is no local tile.
  if (FAudioVideoServerController) {
    const auto sender = Query<IQ3XAudioVideoServer>(FAudioVideoServerController->GetAudioVideoServer());
    if (sender && sender->GetCommAddress().SiteId() == site) return;
  }
  if (site == FApplicationContext->LocalSessionID()) return;
  const Ptr<IQ3XCommFramework> framework = CommFramework();
  if (!framework) return;
  // The tile shows the output the participant names: it must be its own.
  TQ3XCommAddress output;
  bool named = false;
  if (AProperties && AProperties->ContainsParam(RawByteString(cOutputFilterProperty))) {
    // A value that is not a number leaves named false and is then refused like a missing one.
    try {
      output = AProperties->GetParam(RawByteString(cOutputFilterProperty)).ToInt64();
      named = true;
    } catch (const std::exception&) {
    }
  }
  // Null properties also end here, because named is still false for them. The code below can
  // therefore use AProperties without another check. An output of site 9 published by site 7 is
  // refused, as the tile would show one participant under the name of another.
  if (!named || output.SiteId() != site || !output.IsValid()) {
    ContentWarn(this, "TQ3XInMeetingContentManager: audio/video service of site %d refused, its output is %s",
                {site, named ? output.ToString() : std::string("missing")});
    return;
  }
  if (!Admit(site, cAudioVideoServerServiceKind, AAddress)) return;
  const Ptr<IQ3XCommEndPointFactory> endPoints = framework->GetCommEndPointFactory();
  Q3X_ASSERT(endPoints != nullptr, "b");
  // The first tile of a site answers at the site's service object; a
  // further one at a fresh address, as one address takes one receiver.
  const TQ3XCommAddress endPointAddress =
      GetAudioVideoClientControllerBySessionId(site)
          ? TQ3XCommAddress()
          : MakeCommAddress(FApplicationContext->LocalSessionID(), cServiceObjectIdBase + site);
  // With local session 3 and site 12, the first tile listens at object cServiceObjectIdBase + 12
  // of site 3. If site 12 already has a tile, the address passed is empty and the end point gets a
  // fresh one.
  const Ptr<IQ3XCommEndPoint> endPoint =
      endPoints->CreateCommEndPointEx(nullptr, rtInThread, endPointAddress, mpHigh);
  const std::string nickname = ParticipantName(site, AProperties);
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ApplicationContext", IInterfacePtr(FApplicationContext));
  model->AddSceneModel("CommEndPoint", IInterfacePtr(endPoint));
  model->AddSceneModel("ServerAddress", Make<TQ3XInteger>(site));
  model->AddSceneModel("MultiCastCadencer", IInterfacePtr(FClientsCadencer));
  model->AddSceneModel(kBrivelStageControllerModel, IInterfacePtr(FBrivelStageController));
  model->AddSceneModel("InMeetingRightsManager", IInterfacePtr(FInMeetingRightsManager));
  model->AddSceneModel("localCommunicationManager", IInterfacePtr(FLocalCommunicationManager));
  model->AddSceneModel("RemoteSession", Make<TQ3XInteger>(site));
  model->AddSceneModel(kBrivelElementIDModel, Make<TQ3XString>(nickname));
  bool gatewayDisabled = false;
  if (AProperties->ContainsParam(RawByteString(cGatewayRemoteDisabledProperty))) {
    // An unreadable value counts as not disabled, the same as a missing one; it does not stop the
    // tile from being made.
    try {
      gatewayDisabled = AProperties->GetParam(RawByteString(cGatewayRemoteDisabledProperty)).ToBoolean();
    } catch (const std::exception&) {
    }
  }
  const auto tile = Query<IQ3XAudioVideoClientController>(
      FBrivelStageController->PushScene(cAudioVideoClientSceneName, IInterfacePtr(model), false));
  // The place is given back, or failed attempts would use up the site's limit and later tiles
  // would be refused.
  if (!tile) {
    ReleaseAdmitted(site, cAudioVideoServerServiceKind, AAddress);
    ContentWarn(this, "TQ3XInMeetingContentManager: no %s for site %d", {cAudioVideoClientSceneName, site});
    return;
  }
  const auto listener = Query<IQ3EventsCommunicationManagerListener>(tile);
  // The tile is told the present meeting kind by hand, since registering as a listener is for
  // later changes. RemoveRemoteTile unregisters it again.
  if (listener) {
    listener->MeetingKindChanged(FLocalCommunicationManager->GetMeetindKind());
    FLocalCommunicationManager->RegisterListener(listener);
  }
  tile->SetNickName(nickname);
  tile->SetNoGatewayRemoteControls(gatewayDisabled);
  FLocalCommunicationManager->NeedUpdate();
  {
    std::lock_guard g(FLock);
    FAudioVideoClientControllerList.push_back(tile);
  }
  // Connecting comes last, when the tile has its name, knows the meeting kind and can be found by
  // its session in the list.
  tile->GetAudioVideoClient()->Connect(output);
}

// Shows a share from another site. In silent mode the first share is also held back as the
// presentation: its model is prepared, the output is told, and PresentationStarted later swaps the
// normal viewer for one that sends to the video bus. Further shares get a normal viewer for as
// long as that one is held.
void TQ3XInMeetingContentManager::AddSharingViewer(TQ3XCommAddress AAddress,
                                                   const Ptr<IQ3XProperties>& AProperties) {
  const Ptr<IQ3XAudioVideoMeetingSettings> settings(
      TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
  // With this setting no share is shown or offered as a presentation, and no place is taken for
  // it.
  if (settings && settings->GetNoReceiveSharing()) return;
  const int32_t site = AAddress.SiteId();
  if (site == FApplicationContext->LocalSessionID() || !AProperties || !AAddress.IsValid()) return;
  if (!Admit(site, cSharingSenderServiceKind, AAddress)) return;
  // Written before the copy is made below, so both the normal viewer and the presentation viewer
  // carry the same address. That is how RemoveSharingReceiver finds either of them.
  AProperties->SetParam(RawByteString(cSharingCommAddress), TQ3XVariant(int64_t(AAddress.Value)));
  // A valid address means that a presentation is held already. ClearPresentationSource makes it
  // invalid again, and then the next share can take the role.
  if (FSilentMode && !FShareToPresentationCommAddress.IsValid()) {
    FShareToPresentationCommAddress = AAddress;
    Q3X_ASSERT(FShareToPresentationCommAddress.IsValid(), "psca");
    // The copy gets the bus ID, while the original gets an empty one further down. Sharing one
    // properties object would give both viewers the same bus setting.
    const auto clone = Query<IQ3XProperties>(CloneInterface(IInterfacePtr(AProperties)));
    clone->SetParam(RawByteString(cSendToVideobusProperty), TQ3XVariant(FShareToPresentationBusID));
    FShareToPresentationSceneModelList = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    FShareToPresentationSceneModelList->AddSceneModel("Properties", IInterfacePtr(clone));
    FShareToPresentationSceneModelList->AddSceneModel(kBrivelStageControllerModel,
                                                      IInterfacePtr(FBrivelStageController));
    FShareToPresentationStarted = false;
    ContentDebug(this, "Write PresentationStart to stdout with busID: " + FShareToPresentationBusID);
    // Announces the presentation and stops there. The viewer for the bus is created when the
    // answer arrives in PresentationStarted, for which the model is kept.
    WriteLine("presentation_start " + FShareToPresentationBusID);
  }
  AProperties->SetParam(RawByteString(cSendToVideobusProperty), TQ3XVariant(std::string()));
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("Properties", IInterfacePtr(AProperties));
  model->AddSceneModel(kBrivelStageControllerModel, IInterfacePtr(FBrivelStageController));
  model->AddSceneModel(kBrivelElementIDModel, Make<TQ3XString>(std::to_string(AAddress.ObjId())));
  const auto viewer = Query<IQ3XSharingReceiverSceneController>(
      FBrivelStageController->PushScene(cSharingReceiverSceneName, IInterfacePtr(model), true));
  if (!viewer) {
    ReleaseAdmitted(site, cSharingSenderServiceKind, AAddress);
    ContentWarn(this, "TQ3XInMeetingContentManager: no %s for site %d", {cSharingReceiverSceneName, site});
    return;
  }
  const auto* launch =
      dynamic_cast<TQ3XClientLaunchParameters*>(FApplicationContext->GetContextObject(cCtxLaunchParameters));
  const Ptr<IQ3XSceneController> scene(viewer);
  // The share goes on the podium unless the launch parameters forbid it. Missing launch parameters
  // count as permission.
  FBrivelStageController->SetPodium(scene, !(launch && launch->NoSharingOnPodium()));
  FBrivelStageController->TagScene(scene, "sharing");
  {
    std::lock_guard g(FLock);
    // A viewer that is in the list already is not added again; a second entry would survive in no
    // lookup but be torn down twice by RemoveAllScenes.
    if (std::none_of(FSharingReceiverSceneControllerList.begin(), FSharingReceiverSceneControllerList.end(),
                     [&](const auto& v) { return Identity(v) == Identity(viewer); }))
      FSharingReceiverSceneControllerList.push_back(viewer);
  }
  FLocalCommunicationManager->NeedUpdate();
}

// Takes back what ServiceRegistered made. For the admitted kinds ReleaseAdmitted comes first and
// acts as the gate: a service that was refused has no entry, so its end removes nothing that
// belongs to another registration of the site.
void TQ3XInMeetingContentManager::ServiceUnregistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                                                      const Ptr<IQ3XProperties>& AProperties) {
  if (Finished()) return;
  const TQ3XCommAddress address(ACommAddress);
  const int32_t site = address.SiteId();
  const std::string kind = AServiceKind.str();
  if (kind == cAudioVideoServerServiceKind) {
    if (ReleaseAdmitted(site, kind, ACommAddress)) RemoveRemoteTile(site);
  } else if (kind == cSharingSenderServiceKind) {
    if (!ReleaseAdmitted(site, kind, ACommAddress)) return;
    if (FSilentMode && address == FShareToPresentationCommAddress) {
      // The stop line is written only if PresentationStarted ran. A share that ends between the
      // announcement and the answer is cleared without one.
      if (FShareToPresentationStarted) {
        ContentDebug(this, "Write PresentationStop to stdout with busID: " + FShareToPresentationBusID);
        WriteLine("presentation_stop");
      }
      // Also when the parent never answered: the next share can be the
      // presentation.
      ClearPresentationSource();
    }
    RemoveSharingReceiver(address);
  } else if (kind == cChatServiceKind) {
    // Only what this site was given: not another site's chat it names.
    if (ReleaseAdmitted(site, kind, ACommAddress))
      FChatManager->RemoveChatUserService(ContentTextParam(AProperties, cAddressChatServiceProperty));
  } else if (kind == cServerKeyServiceKind) {
    // Frees the site's place for another key server. The key already passed to FKeysProvider is
    // not touched here.
    ReleaseAdmitted(site, kind, ACommAddress);
  } else if (kind == cGatewayRemoteServiceName) {
    if (site == FApplicationContext->LocalSessionID()) return;
    FGatewayRemoteProxies->Remove(site);
    // The helper must not go on calling the gateway of a recorder that has left. -1 stands for no
    // recorder.
    if (FRecorderSite == site) {
      FRecorderSite = -1;
      FRecordMeetingHelper->SetRecGatewayRemote(nullptr);
    }
  }
}

// The three fields change together: an invalid address means that no presentation is held, and the
// model and the started mark have a meaning only with a valid one. An answer that arrives after
// this is ignored by PresentationStarted.
void TQ3XInMeetingContentManager::ClearPresentationSource() {
  FShareToPresentationCommAddress = TQ3XCommAddress();
  FShareToPresentationSceneModelList = nullptr;
  FShareToPresentationStarted = false;
}

// The tile leaves the list before it is taken apart, so a lookup made during the teardown does not
// find it. It is finalized last, after the stage and the communication manager have let go of it.
// A site without a tile is not an error.
void TQ3XInMeetingContentManager::RemoveRemoteTile(int32_t ASite) {
  const Ptr<IQ3XAudioVideoClientController> tile = GetAudioVideoClientControllerBySessionId(ASite);
  if (!tile) return;
  {
    std::lock_guard g(FLock);
    std::erase_if(FAudioVideoClientControllerList,
                  [&](const auto& t) { return Identity(t) == Identity(tile); });
  }
  FBrivelStageController->RemoveScene(Query<IQ3XSceneController>(tile));
  if (const auto listener = Query<IQ3EventsCommunicationManagerListener>(tile))
    FLocalCommunicationManager->UnRegisterListener(listener);
  FinalizeIntf(tile);
}

void TQ3XInMeetingContentManager::RemoveSharingReceiver(TQ3XCommAddress AAddress) {
  Q3X_ASSERT(AAddress.IsValid(), "ca.isvalid");
  // The list is read under the lock, the viewers asked outside it.
  const std::vector<Ptr<IQ3XSharingReceiverSceneController>> viewers = GetSharingViewers();
  Ptr<IQ3XSharingReceiverSceneController> viewer;
  for (auto it = viewers.rbegin(); it != viewers.rend() && !viewer; ++it)
    if ((*it)->GetCommAddress() == AAddress) viewer = *it;
  // Nothing to do when no viewer has this address, for example when its scene could not be
  // created.
  if (!viewer) return;
  {
    std::lock_guard g(FLock);
    std::erase_if(FSharingReceiverSceneControllerList,
                  [&](const auto& v) { return Identity(v) == Identity(viewer); });
  }
  FBrivelStageController->RemoveScene(Ptr<IQ3XSceneController>(viewer));
  FinalizeIntf(viewer);
}

// Searches from the newest, so for a site with several tiles the one added last is returned. It
// works on a copy of the list and asks the tiles outside the lock. Null when the site has none;
// AddRemoteTile uses that to recognize a site's first tile.
Ptr<IQ3XAudioVideoClientController> TQ3XInMeetingContentManager::GetAudioVideoClientControllerBySessionId(
    int32_t ASessionId) {
  const std::vector<Ptr<IQ3XAudioVideoClientController>> tiles = GetRemoteTiles();
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
    if ((*it)->SessionID() == ASessionId) return *it;
  return nullptr;
}

Ptr<IQ3XAudioVideoServerController> TQ3XInMeetingContentManager::GetLocalTile() {
  return FAudioVideoServerController;
}

// Returns a copy made under the lock. Callers can walk it without the lock, and the tiles in it
// stay alive even if they are removed from the meeting meanwhile.
std::vector<Ptr<IQ3XAudioVideoClientController>> TQ3XInMeetingContentManager::GetRemoteTiles() {
  std::lock_guard g(FLock);
  return FAudioVideoClientControllerList;
}

std::vector<Ptr<IQ3XSharingReceiverSceneController>> TQ3XInMeetingContentManager::GetSharingViewers() {
  std::lock_guard g(FLock);
  return FSharingReceiverSceneControllerList;
}

// Ends the meeting's content, once; a second call returns at once. The order matters: listeners go
// first so that nothing new is created, then the scenes, which still use the stage and the
// communication manager, and then the references and managers themselves.
void TQ3XInMeetingContentManager::Finalize() {
  if (IsFinalized()) return;
  TQ3XUserFinalizableRemotableObject::Finalize();
  FInMeetingRightsManager->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  if (const auto users =
          Query<IQ3XConnectedUserList>(FApplicationContext->GetContextObjectIntf(cCtxConnectedUserList)))
    users->UnregisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
  // Registrations after the meeting's end make nothing.
  try {
    FCommServiceRegistry->UnregisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(this));
  } catch (const std::exception& e) {
    ContentWarn(this, "TQ3XInMeetingContentManager.Finalize: registry: %s", {std::string(e.what())});
  }
  // The published entry must go while FApplicationContext is still set. Afterwards the meeting can
  // no longer be found under this name.
  FApplicationContext->RemoveContextObject(cInMeetingContentManagerName);
  // The ticks are stopped before the tiles that receive them are finalized below.
  if (const auto cadencer = Query<IQ3XMulticastCadencerController>(FClientsCadencer))
    cadencer->AskToTerminate();
  if (const auto controller = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    controller->RemoveListener(Ptr<IQ3XDeviceCadencerListener>(this));
  // Must run before the fields below are cleared: it uses the stage, the communication manager and
  // the list of sent shares.
  RemoveAllScenes();
  FApplicationContext = nullptr;
  FProxyServers.clear();
  FCommServiceRegistry = nullptr;
  FCommFramework = nullptr;
  // The meeting's video stage ends with it, once the managers below are
  // done with it: its views go, and so do the tiles left on it (the kiosk
  // mode's multi-screen control), which would otherwise keep following the
  // process-wide full screen with their views gone.
  const Ptr<IQ3XBrivelStageController> stage = std::move(FBrivelStageController);
  FSharingsSentList = nullptr;
  FClientsCadencer = nullptr;
  FKeysProvider = nullptr;
  FServerKey = nullptr;
  FInMeetingRightsManager = nullptr;
  // The fields become null as well, so an action that arrives late, such as StartRecord, finds no
  // helper and does nothing.
  FinalizeAndNil(FChatManager);
  FinalizeAndNil(FRecordMeetingHelper);
  FinalizeAndNil(FWaitingCallManager);
  FinalizeAndNil(FLocalCommunicationManager);
  // The dummy stage was taken from the arguments in silent mode only; otherwise there is none to
  // finalize.
  if (FSilentMode) FinalizeIntf(FDummyStageController);
  FinalizeIntf(stage);
}

// Removes the local tile, the remote tiles, the shares sent and the viewers. Finalize calls it
// while the stage and the managers are still there.
void TQ3XInMeetingContentManager::RemoveAllScenes() {
  // The device cadencer lets go of the local tile before that tile is finalized.
  if (const auto controller = Query<IQ3XDeviceCadencerController>(FDeviceCadencer))
    controller->SetAudioVideoServerController(nullptr);
  if (FAudioVideoServerController) {
    if (const auto listener = Query<IQ3EventsCommunicationManagerListener>(FAudioVideoServerController))
      FLocalCommunicationManager->UnRegisterListener(listener);
    FBrivelStageController->RemoveScene(Query<IQ3XSceneController>(FAudioVideoServerController));
    FinalizeAndNil(FAudioVideoServerController);
  }
  std::vector<Ptr<IQ3XAudioVideoClientController>> tiles;
  std::vector<Ptr<IQ3XApplicationSharingSenderSceneController>> senders;
  std::vector<Ptr<IQ3XSharingReceiverSceneController>> viewers;
  {
    // The swap empties all three lists in one step under the lock. The teardown then works on
    // local copies outside it, and a call that comes back during the teardown sees empty lists.
    std::lock_guard g(FLock);
    tiles.swap(FAudioVideoClientControllerList);
    senders.swap(FSharingSenderSceneControllerList);
    viewers.swap(FSharingReceiverSceneControllerList);
    FAudioVideoObserversToAdd.clear();
    FAdmitted.clear();
  }
  // Goes from the newest to the oldest, as the two loops below do. For each tile the listener and
  // the scene are removed before it is finalized.
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
    if (const auto listener = Query<IQ3EventsCommunicationManagerListener>(*it))
      FLocalCommunicationManager->UnRegisterListener(listener);
    FBrivelStageController->RemoveScene(Query<IQ3XSceneController>(*it));
    FinalizeAndNil(*it);
  }
  for (auto it = senders.rbegin(); it != senders.rend(); ++it) {
    FBrivelStageController->RemoveScene(Ptr<IQ3XSceneController>(*it));
    if (FSharingsSentList) FSharingsSentList->Remove(IInterfacePtr((*it)->GetSharingInfos()));
    FinalizeAndNil(*it);
  }
  for (auto it = viewers.rbegin(); it != viewers.rend(); ++it) {
    FBrivelStageController->RemoveScene(Ptr<IQ3XSceneController>(*it));
    FinalizeAndNil(*it);
  }
}

// The user's actions.

void TQ3XInMeetingContentManager::Share(const Ptr<IQ3XSharingInfos>& ASharingInfos) {
  // Sharing something that is shared already does nothing, and leaves the current share running.
  if (!ASharingInfos || ASharingInfos->GetShared() || Finished()) return;
  // One share is sent at a time: whatever runs is closed before the new one starts. If the new
  // sender then cannot be created, the user is left with no share at all.
  CloseAllSharing();
  FSharingsSentList->Add(IInterfacePtr(ASharingInfos));
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("SharingInfosModel", IInterfacePtr(ASharingInfos));
  model->AddSceneModel("InMeetingContentManagerModel", IInterfacePtr(Ptr<IQ3XInMeetingContentManager>(this)));
  model->AddSceneModel(kBrivelElementIDModel, Make<TQ3XString>(ASharingInfos->GetName()));
  model->AddSceneModel(kBrivelStageControllerModel, IInterfacePtr(FBrivelStageController));
  const auto sender = Query<IQ3XApplicationSharingSenderSceneController>(
      FBrivelStageController->PushScene(cSharingSenderSceneName, IInterfacePtr(model), true));
  // Takes the entry added above back, so the list of sent shares does not name one that has no
  // sender.
  if (!sender) {
    FSharingsSentList->Remove(IInterfacePtr(ASharingInfos));
    ContentWarn(this, "TQ3XInMeetingContentManager.Share no %s", {cSharingSenderSceneName});
    return;
  }
  const Ptr<IQ3XSceneController> scene(sender);
  FBrivelStageController->TagScene(scene, "forceMainView");
  switch (ASharingInfos->GetType()) {
    // Desktop and application shares appear as a toolbar, a capture card on the podium. The other
    // two tags and settings do not apply to them.
    case stDesktop:
    case stApplication:
      FBrivelStageController->SetIsToolbar(scene, true);
      break;
    case stVideoBus:
      // The sender keeps running, without a tile.
      FBrivelStageController->RemoveScene(scene);
      break;
    case stCaptureCard:
      FBrivelStageController->SetPodium(scene, true);
      break;
  }
  std::lock_guard g(FLock);
  if (std::none_of(FSharingSenderSceneControllerList.begin(), FSharingSenderSceneControllerList.end(),
                   [&](const auto& s) { return Identity(s) == Identity(sender); }))
    FSharingSenderSceneControllerList.push_back(sender);
}

// The scene goes first and the sender is finalized last, because its sharing information is still
// needed to take it off the list of sent shares.
void TQ3XInMeetingContentManager::CloseAppSharing(
    const Ptr<IQ3XApplicationSharingSenderSceneController>& AAppSharingSenderSceneController) {
  if (!AAppSharingSenderSceneController || Finished()) return;
  // An own reference keeps the sender alive after it is erased from the list, where the caller's
  // reference may have pointed. FinalizeAndNil also needs a variable it can clear.
  Ptr<IQ3XApplicationSharingSenderSceneController> sender = AAppSharingSenderSceneController;
  FBrivelStageController->RemoveScene(Ptr<IQ3XSceneController>(sender));
  FSharingsSentList->Remove(IInterfacePtr(sender->GetSharingInfos()));
  {
    std::lock_guard g(FLock);
    std::erase_if(FSharingSenderSceneControllerList,
                  [&](const auto& s) { return Identity(s) == Identity(sender); });
  }
  FinalizeAndNil(sender);
}

// Works on a copy because CloseAppSharing erases from the list and takes FLock itself; walking the
// list directly would break the iteration.
void TQ3XInMeetingContentManager::CloseAllSharing() {
  std::vector<Ptr<IQ3XApplicationSharingSenderSceneController>> senders;
  {
    std::lock_guard g(FLock);
    senders = FSharingSenderSceneControllerList;
  }
  for (auto it = senders.rbegin(); it != senders.rend(); ++it) CloseAppSharing(*it);
}

// The copy of the pointer keeps the tile alive during the call, even if the call leads to the
// field being cleared. Without a local tile the request is dropped, as in the similar methods
// below.
void TQ3XInMeetingContentManager::SendOrStopAudio() {
  if (const auto tile = FAudioVideoServerController) tile->SendOrStopAudio();
}

void TQ3XInMeetingContentManager::SendOrStopVideo() {
  if (const auto tile = FAudioVideoServerController) tile->SendOrStopVideo();
}

void TQ3XInMeetingContentManager::SendAudio() {
  if (const auto tile = FAudioVideoServerController) tile->SendAudio();
}

void TQ3XInMeetingContentManager::StopAudio() {
  if (const auto tile = FAudioVideoServerController) tile->StopAudio();
}

void TQ3XInMeetingContentManager::Sendvideo() {
  // Unlike its neighbours this one logs a warning when there is no local tile to start the video
  // on.
  if (const auto tile = FAudioVideoServerController)
    tile->Sendvideo();
  else if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(this, "TQ3XInMeetingContentManager.Sendvideo FAudioVideoServerController not assigned");
}

void TQ3XInMeetingContentManager::Stopvideo() {
  if (const auto tile = FAudioVideoServerController) tile->Stopvideo();
}

void TQ3XInMeetingContentManager::SwitchVideo() {
  if (const auto tile = FAudioVideoServerController) tile->SwitchVideo();
}

void TQ3XInMeetingContentManager::EnableOrDisableBlurring() {
  if (const auto tile = FAudioVideoServerController) tile->EnableOrDisableBlurring();
}

bool TQ3XInMeetingContentManager::GetWantToBlurring() {
  const auto tile = FAudioVideoServerController;
  return tile && tile->GetWantToBlurring();
}

// With a local tile the observer goes straight to it. Before there is one it waits in a list,
// which StartLocalAudioVideo registers on the tile it creates. A second registration while waiting
// is ignored.
void TQ3XInMeetingContentManager::RegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (!AObserver) return;
  if (const auto tile = FAudioVideoServerController) {
    tile->RegisterObserver(AObserver);
    return;
  }
  std::lock_guard g(FLock);
  AppendObserverOnce(FAudioVideoObserversToAdd, AObserver);
}

// Looks in the place that is in use now: the tile if there is one, else the waiting list.
void TQ3XInMeetingContentManager::UnRegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (const auto tile = FAudioVideoServerController) {
    tile->UnregisterObserver(AObserver);
    return;
  }
  std::lock_guard g(FLock);
  std::erase_if(FAudioVideoObserversToAdd, [&](const auto& o) { return Identity(o) == Identity(AObserver); });
}

void TQ3XInMeetingContentManager::AskToShare() {
  if (FInMeetingRightsManager) FInMeetingRightsManager->AskRight(crCanShare);
}

// Asks for the audio right alone. Once it is granted OnRightsChange creates the local tile, since
// either sending right is enough for that.
void TQ3XInMeetingContentManager::AskToSendAudioVideo() {
  if (FInMeetingRightsManager) FInMeetingRightsManager->AskRight(crCanSendAudio);
}

void TQ3XInMeetingContentManager::StartRecord() {
  if (FRecordMeetingHelper) FRecordMeetingHelper->StartRecord();
}

void TQ3XInMeetingContentManager::StopRecord() {
  if (FRecordMeetingHelper) FRecordMeetingHelper->StopRecord();
}

void TQ3XInMeetingContentManager::ResumeRecord() {
  if (FRecordMeetingHelper) FRecordMeetingHelper->ResumeRecord();
}

void TQ3XInMeetingContentManager::PauseRecord() {
  if (FRecordMeetingHelper) FRecordMeetingHelper->PauseRecord();
}

// No null check is needed: in silent mode the constructor has asserted the gateway remote, and
// Finalize does not clear it. The same holds for the three handlers below.
void TQ3XInMeetingContentManager::HandleMessage(const std::string& AText) {
  if (FSilentMode) FGatewayRemote->MessageReceived(AText);
}

void TQ3XInMeetingContentManager::HandleFECC(const std::string& AText) {
  if (FSilentMode) FGatewayRemote->FECCReceived(AText);
}

void TQ3XInMeetingContentManager::HandleRecorderState(TQ3XFFmpegControllerState AState) {
  if (FSilentMode) FGatewayRemote->RecordStateReceived(AState);
}

// Moves the stage to its next layout on "#0", sent as one text or as "#" followed by "0" in time.
// For "#", "5", "0" the "5" stops the chronometer, so the "0" changes nothing. Each text is passed
// on to the gateway remote as well, whether or not it changed the layout.
void TQ3XInMeetingContentManager::HandleDTMF(const std::string& AText) {
  if (!FSilentMode) return;
  // Finalize clears the stage, so it may be null here; the tones are still passed on then.
  const Ptr<IQ3XBrivelStageController> stage = FBrivelStageController;
  if (AText == "#0") {
    if (stage) stage->CarouselNext();
    FLayoutCarousel->Stop();
  } else if (AText == "#") {
    ContentDebug(this, "HandleDTMF: LayoutCarousel 1st char");
    FLayoutCarousel->Stop();
    FLayoutCarousel->Start();
  } else if (AText == "0") {
    // A "0" counts just while the chronometer started by "#" runs and less than
    // cLayoutCarouselDelayMs has passed. The chronometer is then stopped, so a second "0" does not
    // change the layout again.
    if (!FLayoutCarousel->IsStopped() && FLayoutCarousel->GetElapsedTime() < cLayoutCarouselDelayMs && stage)
      stage->CarouselNext();
    FLayoutCarousel->Stop();
  } else {
    FLayoutCarousel->Stop();
  }
  FGatewayRemote->DTMFReceived(AText);
}

// The answer to the presentation_start line. It removes the normal viewer of the held share and
// opens another on the dummy stage, from the model that AddSharingViewer prepared with the bus ID.
void TQ3XInMeetingContentManager::PresentationStarted() {
  ContentDebug(this, "PresentationStarted: send share to videobus");
  // If the share ended before the answer came, its address has been cleared and there is nothing
  // to start.
  if (!FSilentMode || !FShareToPresentationCommAddress.IsValid() || Finished()) return;
  RemoveSharingReceiver(FShareToPresentationCommAddress);
  const auto viewer = Query<IQ3XSharingReceiverSceneController>(FDummyStageController->PushScene(
      cSharingReceiverSceneName, IInterfacePtr(FShareToPresentationSceneModelList), true));
  ContentDebug(this, "PresentationStarted: scene pushed");
  // The new viewer joins the common list, so that the end of the share finds it there by its
  // address like a normal one.
  if (viewer) {
    std::lock_guard g(FLock);
    if (std::none_of(FSharingReceiverSceneControllerList.begin(), FSharingReceiverSceneControllerList.end(),
                     [&](const auto& v) { return Identity(v) == Identity(viewer); }))
      FSharingReceiverSceneControllerList.push_back(viewer);
  }
  // Set even when no viewer could be created: the start was answered, so the end of the share must
  // write presentation_stop.
  FShareToPresentationStarted = true;
}

// Reactions that are shown on the audio/video tiles travel as chat messages; they are dropped here
// and do not reach the output as text. -1 means an ordinary message. Other reactions are written
// like one.
void TQ3XInMeetingContentManager::ChatMessageReceived(const std::string& AAuthor,
                                                      const std::string& AChatMessage,
                                                      TDateTime AMessageDate) {
  const int32_t reaction = ReactionFromString(AChatMessage);
  if (reaction != -1 && TQ3XReactionsHelper{static_cast<TQ3XReactions>(reaction)}.VisibleOnAudioVideo())
    return;
  if (!FSilentMode) return;
  WriteLine(WebRtcCommandLine(ChatMessageDocument(AAuthor, AChatMessage, AMessageDate)));
}

void TQ3XInMeetingContentManager::RightsReceived(TQ3XInMeetingRights ARights) {
  if (FSilentMode) WriteLine(WebRtcCommandLine(RightsDocument(ARights)));
}

// The writer is set in silent mode only; without one the line is dropped.
void TQ3XInMeetingContentManager::WriteLine(const std::string& ALine) {
  if (FOutputWriter) FOutputWriter->Write(ALine, true);
}

}  // namespace q3x
