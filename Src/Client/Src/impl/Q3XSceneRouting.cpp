/*
 * Decides which scene a user sees on the way to signing in or joining a meeting, and pushes it on
 * the stage controller the caller hands in. Sign-in starts from the launch link and the stored
 * server entry. Joining starts from a web-service question about the user's or guest's request,
 * and the answer picks between running the caller's proc and opening a setup, ask or waiting
 * scene. Answers arrive later through StartCall, so each continuation captures its arguments by
 * value along with a counted pointer to the router. The meeting connect infos are shared and
 * changed along the way: the UID, request id and token written by one step are what the next step
 * reads.
 */
#include <memory>
#include <utility>
#include <vector>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/impl/Q3XSceneRoutingImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "UI/Q3XAnonymousRequestStorage.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XMeetingSetupController.h"
#include "UI/Q3XWaitingForMeetingParticipationSceneInfos.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace {

// Scene names as the stage controller takes them, both for the scene to push and for the scene a
// pop has to stop at. A changed string must stay the same in both uses.
constexpr const char* kConnectSwitchScene = "connectSwitchScene";
constexpr const char* kAuthSelectionScene = "authSelectionScene";
constexpr const char* kWaitingForUserActivationScene = "waitingForUserActivationScene";
constexpr const char* kWaitingForUserActivationRetroScene = "waitingForUserActivationRetroScene";
constexpr const char* kConnectionHostScene = "connectionHostScene";
constexpr const char* kMeetingSetupScene = "meetingSetupScene";
constexpr const char* kAskForMeetingParticipationScene = "askForMeetingParticipationScene";
constexpr const char* kWaitingForMeetingParticipationScene = "waitingForMeetingParticipationScene";
constexpr const char* kConnectByPinScene = "connectByPinScene";

// The session token of a ready guest request from a meeting link is valid
// for an hour.
constexpr int32_t kLinkSessionTokenExpiryDelay = 3600;

// Holds the client configuration's lock for a scope; nothing without a
// configuration.
class TRoutingConfigLock {
 public:
  // A null configuration is accepted, so callers can build the lock first and test the
  // configuration afterwards, as RoutMainToMeetingSetup does. The member is a counted pointer of
  // its own, which keeps the configuration alive until the destructor has unlocked it.
  explicit TRoutingConfigLock(const Ptr<IQ3XClientConfig>& AConfig) : FConfig(AConfig) {
    if (FConfig) FConfig->Lock();
  }
  ~TRoutingConfigLock() {
    if (FConfig) FConfig->Unlock();
  }
  // A copy would unlock a second time for a single Lock, so copying is ruled out.
  TRoutingConfigLock(const TRoutingConfigLock&) = delete;
  TRoutingConfigLock& operator=(const TRoutingConfigLock&) = delete;

 private:
  Ptr<IQ3XClientConfig> FConfig;
};

// What the sign-in choice needs of the server's stored entry.
struct TRoutingStoredServer {
  // Stays false both when there is no configuration and when no entry matches the address; the
  // other fields then keep their defaults and callers need not tell the two cases apart.
  bool Found = false;
  std::string Login;
  TQ3XSecureString Password;
  bool OnlySSO = false;
};

// Copies the needed values out while the lock is held, because the entry belongs to the
// configuration and must not be read after the unlock. The caller can then take its time over the
// copy, for instance to ask the password store, without keeping the configuration locked.
TRoutingStoredServer ReadStoredServer(const std::string& AQMDSAddress) {
  TRoutingStoredServer result;
  Ptr<IQ3XClientConfig> config = ClientConfig();
  if (!config) return result;
  TRoutingConfigLock lock(config);
  TQ3XRSServers* servers = config->GetRSServers();
  TQ3XRSServer* entry = servers ? servers->GetRSServerByAddress(AQMDSAddress) : nullptr;
  if (!entry) return result;
  result.Found = true;
  result.Login = entry->Login();
  result.Password = entry->Password();
  result.OnlySSO = entry->OnlySSO();
  return result;
}

// The password field of a stored entry can hold a token instead of a password, and the prefix
// tells which. A value such as "jwt:abc" counts as a token; "abc" is treated as a plain password.
// A keyring reference has to be decoded before this test, since the prefix belongs to the
// credential behind it.
bool IsRememberMeToken(const TQ3XSecureString& AValue) {
  return AValue.StartsWith("jwt:", false) || AValue.StartsWith("saml_remember_me:", false) ||
         AValue.StartsWith("oauth_token:", false);
}

// The launch link's values; an empty record outside the UI framework.
const TQ3XApplicationParams& LaunchLink() {
  // Allocated once and never deleted, so the reference returned below stays valid for the rest of
  // the process, even during static destruction.
  static const TQ3XApplicationParams* empty = new TQ3XApplicationParams;
  const TQ3XApplicationParams* params = GetApplicationParams();
  return params ? *params : *empty;
}

}  // namespace

// Passes no password store, which makes the other constructor create the default one.
TQ3XSceneRouting::TQ3XSceneRouting(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
                                   const Ptr<IQ3XAsyncTokenService>& ATokenService,
                                   const Ptr<IQ3XApplicationContext>& AApplicationContext)
    : TQ3XSceneRouting(AAsyncMeetingAttendeeWebServiceFactory, ATokenService, AApplicationContext, nullptr) {}

TQ3XSceneRouting::TQ3XSceneRouting(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
                                   const Ptr<IQ3XAsyncTokenService>& ATokenService,
                                   const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                   const Ptr<IQ3XSecurePasswordStore>& ASecurePasswordStore) {
  // Checked before any field is set: the last line of this constructor registers the new object,
  // so building a second router while one is registered fails here.
  Q3X_ASSERT(!SceneRouting(), "TQ3XSceneRouting is a singleton");
  Q3X_ASSERT(AAsyncMeetingAttendeeWebServiceFactory, "ama");
  Q3X_ASSERT(ATokenService, "ats");
  Q3X_ASSERT(AApplicationContext, "c");
  FAsyncMeetingAttendeeWebServiceFactory = AAsyncMeetingAttendeeWebServiceFactory;
  FTokenService = ATokenService;
  FApplicationContext = AApplicationContext;
  // The cast gives null when the context holds no launch parameters or an object of another type;
  // silent mode is then off.
  const auto* launch = dynamic_cast<const TQ3XClientLaunchParameters*>(
      FApplicationContext->GetContextObject(cCtxLaunchParameters));
  FSilentMode = launch && launch->SilentMode();
  FSecurePasswordStore = ASecurePasswordStore ? ASecurePasswordStore : CreateSecurePasswordStore();
  // Comes last so that whoever fetches the router through SceneRouting() finds the services, the
  // silent flag and the password store already set.
  SetSceneRouting(Ptr<IQ3XSceneRouting>(this));
}

// --- Sign-in road -----------------------------------------------------------

TQ3XConnectSwitchAutoAction TQ3XSceneRouting::ServerSelectionAction(
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XVersionInfos>& AVersion) {
  // The order of the tests is the priority: link action words first, then a stored token, then an
  // SSO-only server, then password sign-in, then PIN. The first match returns, so a link with
  // "otpLogin" wins over a stored remember-me token for the same server.
  const TQ3XApplicationParams& link = LaunchLink();
  // The link's action words are compared exactly.
  if (link.Action() == "createAccount") return caaCreateAccount;
  if (link.Action() == "otpLogin") return caaLoginOTP;
  if (link.Action() == "otpSignup") return caaConfirmAccountOtp;

  // Without connect infos the lookup runs with an empty address instead of dereferencing null.
  const std::string address = AConnectInfos ? AConnectInfos->GetQMDSAddress() : std::string();
  TRoutingStoredServer stored = ReadStoredServer(address);
  if (stored.Found) {
    TQ3XSecureString credential = stored.Password;
    // The wallet login is built from the stored login and the address, the same pair under which
    // the retro activation encodes the password. If either side changed how it builds that key,
    // the stored reference could no longer be resolved. The decoded value stays in this local
    // copy; the stored entry keeps its reference.
    if (IsKeyringReference(credential))
      credential = FSecurePasswordStore->DecodePassword(GetWalletLogin(stored.Login, address), credential);
    // This test and the SSO one run before silent mode is looked at, so a stored token or an
    // SSO-only entry decides the action in silent mode too.
    if (IsRememberMeToken(credential)) return caaLoginWithRememberMeToken;
    if (stored.OnlySSO) return caaLoginSSO;
  }
  // In silent mode only the link can sign in, and not when it asks for the
  // PIN road.
  const bool passwordLogin =
      FSilentMode ? !link.Login().empty() && !link.Password().IsEmpty() && link.PinCode().empty()
                  : stored.Found && !stored.Login.empty();
  // Outside silent mode a stored login is enough, even with an empty password. In silent mode, a
  // link with login, password and PIN "1234" fails this test because of the PIN, and goes on to
  // caaConnectByPin if the server has PIN codes enabled, or to caaNone if not.
  if (passwordLogin) return caaLoginWithPassword;
  // Without version infos the PIN road is closed. With PIN codes enabled, silent mode takes it
  // even when the link carries no PIN, while otherwise the link must bring one.
  if (AVersion && AVersion->GetPinCodeEnabled() && (!link.PinCode().empty() || FSilentMode))
    return caaConnectByPin;
  return caaNone;
}

void TQ3XSceneRouting::RoutServerSelection(const Ptr<IQ3XStageController>& AStageController,
                                           const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                           const Ptr<IQ3XVersionInfos>& AVersion) {
  // The action is settled before the push and travels inside the scene infos, so the switch scene
  // receives the decision ready-made and does not have to read the link or the configuration for
  // it.
  TQ3XConnectSwitchAutoAction action = ServerSelectionAction(AConnectInfos, AVersion);
  AStageController->PushScene(
      kConnectSwitchScene,
      MakeAs<IQ3XConnectSwitchSceneInfos, TQ3XConnectSwitchSceneInfos>(AConnectInfos, action), true);
}

// Hands over no completion proc, unlike the retro variant below, so nothing is written to the
// configuration from here.
void TQ3XSceneRouting::RoutWaitingForUserActivation(const Ptr<IQ3XStageController>& AStageController,
                                                    const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                    const std::string& AEmail,
                                                    const TQ3XSecureString& APassword) {
  AStageController->PushScene(
      kWaitingForUserActivationScene,
      MakeAs<IQ3XWaitingForUserActivationSceneInfos, TQ3XWaitingForUserActivationSceneInfos>(
          AConnectInfos, AEmail, APassword, smSignup),
      true);
}

void TQ3XSceneRouting::RoutWaitingForUserActivationRetro(const Ptr<IQ3XStageController>& AStageController,
                                                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                         const std::string& AEmail,
                                                         const TQ3XSecureString& APassword) {
  // A local copy of the pointer lets the completion capture the store itself, so it does not
  // depend on the router through a bare this.
  Ptr<IQ3XSecurePasswordStore> store = FSecurePasswordStore;
  TQ3XWaitingForUserActivationRetroProc completed = [AStageController, AConnectInfos, AEmail, APassword,
                                                     store] {
    // The configuration is fetched when the activation completes, not when the scene is pushed, so
    // the completion works on whatever configuration is current by then. Without one, nothing is
    // saved but the user is still taken on to the sign-in scene.
    Ptr<IQ3XClientConfig> config = ClientConfig();
    if (config) {
      // Held across the entry changes and TrySave, so other users of the lock see login and
      // password change together. The scope closes before the scene change below, which therefore
      // runs unlocked.
      TRoutingConfigLock lock(config);
      const std::string address = AConnectInfos->GetQMDSAddress();
      TQ3XRSServers* servers = config->GetRSServers();
      if (TQ3XRSServer* entry = servers ? servers->GetRSServerByAddress(address) : nullptr) {
        // Login and password have to be set as a pair: ServerSelectionAction later rebuilds the
        // wallet login from this stored login to decode the reference set next.
        entry->SetLogin(AEmail);
        // The configuration holds a keyring reference, never the password
        // itself; a keyring that refuses leaves the entry without one. A
        // reference already (the sign-up's) is kept: storing it again would
        // put the reference in the place of the credential it stands for.
        entry->SetPassword(IsKeyringReference(APassword) ? APassword
                                                         : KeyringReferenceOrEmpty(store->EncodePassword(
                                                               GetWalletLogin(AEmail, address), APassword)));
      }
      // Set even when no entry matches the address; a missing entry skips just the login and
      // password.
      config->SetRememberMe(true);
      config->TrySave();
    }
    // Clears the error state before the same connect infos are handed to the sign-in scene, so
    // that scene does not start out with an old error. The stage then drops back to the connect
    // switch scene and opens sign-in above it with the password action.
    AConnectInfos->SetErrorState(esNone);
    AStageController->PopUntilAndPush(
        kAuthSelectionScene,
        MakeAs<IQ3XAuthSelectionSceneInfos, TQ3XAuthSelectionSceneInfos>(AConnectInfos, saaLoginWithPassword),
        kConnectSwitchScene, true);
  };
  AStageController->PushScene(
      kWaitingForUserActivationRetroScene,
      MakeAs<IQ3XWaitingForUserActivationRetroSceneInfos, TQ3XWaitingForUserActivationRetroSceneInfos>(
          AConnectInfos, AEmail, APassword, std::move(completed)),
      true);
}

// --- Web-service calls ------------------------------------------------------

void TQ3XSceneRouting::StartCall(const Ptr<IQ3XAsyncService>& AService,
                                 const Ptr<IQ3XAsyncServiceOperation>& AOperation, TAnswerProc AOnAnswer) {
  // Until the answer comes, the list, the service and the router are held solely through the
  // observer as far as this method is concerned; its own pointers are gone once it returns.
  // Without the shared vector the list could be destroyed while the call is still running.
  Ptr<IQ3XAsyncServiceOperationList> list =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  // The observer holds these until the answer has been handled, then lets
  // them go, so no cycle through the operation outlives the call.
  auto keepAlive = std::make_shared<std::vector<IInterfacePtr>>(std::vector<IInterfacePtr>{
      IInterfacePtr(Ptr<IQ3XSceneRouting>(this)), IInterfacePtr(AService), IInterfacePtr(list)});
  list->Start(AOperation, closure::IQ3XObserver(
                              [keepAlive, onAnswer = std::move(AOnAnswer)](const IInterfacePtr& AAnswer) {
                                // Moving the pointers into a local breaks the cycle from list to
                                // observer and back, yet keeps the objects alive while onAnswer
                                // runs. They are released when this lambda ends, after the
                                // handler. Clearing the shared vector directly instead could
                                // destroy the list in the middle of its own notification.
                                std::vector<IInterfacePtr> held = std::move(*keepAlive);
                                keepAlive->clear();
                                onAnswer(AAnswer);
                              }));
}

// The call name becomes part of the format string, and the class name and message fill the two
// placeholders: "GetMyStatus" gives "%s GetMyStatus exception %s". A name containing a percent
// sign would therefore upset the formatting. The message is returned so that callers can pass the
// same text to their exception proc.
std::string TQ3XSceneRouting::LogCallFailure(const char* ACallName, const Ptr<IQ3XWebServiceError>& AError) {
  std::string message = AError->GetExceptionMsg(wseNone);
  LogHook()->LogDebug(this, std::string("%s ") + ACallName + " exception %s", {ClassName(), message});
  return message;
}

// Pushes a connection host with no scene in it and returns the host's inner stage. The caller must
// push a scene there at once, otherwise the user is left with an empty host.
Ptr<IQ3XStageController> TQ3XSceneRouting::PushEmptyHost(const Ptr<IQ3XStageController>& AStageController,
                                                         const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  Ptr<IQ3XConnectionHostSceneInfos> hostInfos;
  AStageController->PushScene(
      kConnectionHostScene,
      CreateEmptyConnectionHostSceneModel(AConnectInfos, false, false, kHostBackSettings, hostInfos), true);
  Ptr<IQ3XStageController> inner = hostInfos->GetStageController();
  // The host publishes its inner stage while it is pushed.
  Q3X_ASSERT(inner, "hsc");
  return inner;
}

// --- Guest or PIN entry -----------------------------------------------------

void TQ3XSceneRouting::RoutConnectByPIN(const Ptr<IQ3XStageController>& AStageController,
                                        const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                        const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                        const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                        TQ3XRoutProc AProc) {
  Ptr<TQ3XSceneRouting> self(this);
  // The parameters are references and the queued work can run after this method has returned, so
  // everything is captured by value.
  ForceQueue([self, AStageController, AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos,
              proc = std::move(AProc)] {
    Ptr<IQ3XAnonymousRequestStorage> storage = GetAnonymousRequestStorage(self->FApplicationContext);
    Ptr<IQ3XMeetingConnectInfos> stored;
    if (storage)
      stored = storage->GetMeetingConnectInfos(AMeetingConnectInfos->GetQMDSAddress(),
                                               AMeetingConnectInfos->GetMeetingUID());
    // A stored request counts only if it still has a user token. Without one there is nothing to
    // refresh, and the link or the setup scene takes over.
    if (stored && stored->GetUserToken()) {
      // Copies the stored request into the caller's object instead of swapping pointers, so the
      // caller sees the request id and token too. It has to happen before the status call, which
      // reads the request id from this object.
      AMeetingConnectInfos->Assign(stored);
      // The refresh step is passed as the proc, with the caller's proc inside it. An approved
      // request thus runs status, refresh, storage, proc. The same wrapped proc also travels into
      // the setup and waiting scenes, so a request that is first rejected or pending goes through
      // the refresh as well before the caller's proc runs.
      self->RoutAnonymousMeetingConnection(
          AStageController, AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos,
          [self, AStageController, AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos, proc] {
            self->RefreshStoredRequestToken(AStageController, AConnectInfos, AMeetingConnectInfos,
                                            AMeetingListingInfos, proc);
          });
      return;
    }
    TQ3XApplicationParams* link = GetApplicationParams();
    if (!link || link->Password().IsEmpty()) {
      self->OpenANonymousMeetingSetup(AStageController, AConnectInfos, AMeetingConnectInfos,
                                      AMeetingListingInfos, proc);
      return;
    }
    // The link carries a ready request: its password is the request's
    // session token, its login the request's id.
    AMeetingConnectInfos->SetFullname(link->Nickname());
    // Request id and token belong together: the token service is later given the request id along
    // with the refresh token, and the status call identifies the guest by the request id alone.
    AMeetingConnectInfos->SetRequestUID(link->Login());
    AMeetingConnectInfos->SetUserToken(MakeAs<IQ3XUserToken, TQ3XUserToken>(
        std::string(), 0, std::string(link->Password()), kLinkSessionTokenExpiryDelay, std::string()));
    // RoutAskToWaitingForMeetingParticipation reads this flag to choose how far to unwind the
    // stage.
    AMeetingConnectInfos->SetIsAnonymous(true);
    // Must stay after the reads above, since nickname, login and password come from this same
    // object. Emptying it keeps the link's request from being used again by a later call.
    link->Empty();
    if (proc) proc();
  });
}

void TQ3XSceneRouting::RefreshStoredRequestToken(const Ptr<IQ3XStageController>& AStageController,
                                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                 const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                                 const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                                 TQ3XRoutProc AProc) {
  // The token service is one shared object, unlike the attendee services, which are created per
  // call. It has to be pointed at this server before the operation is created.
  FTokenService->SetUp(Ptr<IQ3XBaseConnectInfos>(AConnectInfos));
  IQ3XUserTokenPtr token = AMeetingConnectInfos->GetUserToken();
  Ptr<IQ3XAsyncServiceOperation> operation = FTokenService->refreshMyToken(
      token ? token->GetRefreshToken() : std::string(), AMeetingConnectInfos->GetRequestUID());
  Ptr<TQ3XSceneRouting> self(this);
  StartCall(
      FTokenService, operation,
      [self, AStageController, AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos,
       AProc](const IInterfacePtr& AAnswer) {
        IQ3XUserTokenPtr renewed;
        // Whatever is not a token, a web-service error included, counts as a failed refresh. The
        // guest is sent to the setup scene to make a new request, and the caller's proc waits for
        // the end of that road.
        if (!Supports<IQ3XUserToken>(AAnswer, renewed)) {
          self->OpenANonymousMeetingSetup(AStageController, AConnectInfos, AMeetingConnectInfos,
                                          AMeetingListingInfos, AProc);
          return;
        }
        // The renewed token is set on the meeting infos first, then stored, then the proc runs.
        // Storing earlier would save the old token, and the next RoutConnectByPIN would try to
        // refresh with it. Without a storage the join still goes on.
        AMeetingConnectInfos->SetUserToken(MakeAs<IQ3XUserToken, TQ3XJsonUserToken>(renewed));
        if (Ptr<IQ3XAnonymousRequestStorage> storage = GetAnonymousRequestStorage(self->FApplicationContext))
          storage->AddMeetingConnectInfos(AConnectInfos->GetQMDSAddress(), AMeetingConnectInfos);
        if (AProc) AProc();
      });
}

// Asks the server how the guest's request stands and branches on the answer. Approved runs the
// proc at once; rejected, like a failed call, starts again at the setup scene; pending opens the
// waiting scene in a new host. The proc is handed on in each of these cases, so it is delayed
// rather than lost.
void TQ3XSceneRouting::RoutAnonymousMeetingConnection(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
    const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos, TQ3XRoutProc AProc) {
  Ptr<IQ3XAsyncMeetingAttendeeService> service =
      As<IQ3XAsyncMeetingAttendeeService>(FAsyncMeetingAttendeeWebServiceFactory->CreateAsyncService());
  service->SetUp(Ptr<IQ3XBaseConnectInfos>(AConnectInfos));
  Ptr<TQ3XSceneRouting> self(this);
  StartCall(service, service->GetWaitingRequestStatus(AMeetingConnectInfos->GetRequestUID()),
            [self, AStageController, AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos,
             AProc](const IInterfacePtr& AAnswer) {
              Ptr<IQ3XWebServiceError> error;
              Ptr<IQ3XWaitingRequestStatusResult> result;
              if (Supports<IQ3XWebServiceError>(AAnswer, error)) {
                self->LogCallFailure("GetWaitingRequestStatus", error);
                self->OpenANonymousMeetingSetup(AStageController, AConnectInfos, AMeetingConnectInfos,
                                                AMeetingListingInfos, AProc);
              } else if (Supports<IQ3XWaitingRequestStatusResult>(AAnswer, result)) {
                switch (result->GetStatus()) {
                  case WaitingUserStatus::APPROVED:
                    if (AProc) AProc();
                    break;
                  case WaitingUserStatus::REJECTED:
                    self->OpenANonymousMeetingSetup(AStageController, AConnectInfos, AMeetingConnectInfos,
                                                    AMeetingListingInfos, AProc);
                    break;
                  case WaitingUserStatus::PENDING:
                    self->OpenWaitingForMeetingParticipation(
                        self->PushEmptyHost(AStageController, AConnectInfos), AConnectInfos,
                        AMeetingConnectInfos, AMeetingListingInfos, AProc);
                    break;
                  default:
                    break;
                }
              }
            });
}

void TQ3XSceneRouting::OpenANonymousMeetingSetup(const Ptr<IQ3XStageController>& AStageController,
                                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                 const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                                 const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                                 TQ3XRoutProc AProc) {
  // The inner stage is known once the host is pushed; the confirmation
  // reaches it through this holder.
  auto innerStage = std::make_shared<Ptr<IQ3XStageController>>();
  Ptr<TQ3XSceneRouting> self(this);
  // Built before the host is pushed, because its confirmation proc needs the inner stage that does
  // not exist yet. The proc copies the shared holder, not the stage, and so sees the value filled
  // in further down.
  Ptr<IQ3XMeetingSetupSceneInfos> setupInfos = MakeAs<IQ3XMeetingSetupSceneInfos, TQ3XMeetingSetupSceneInfos>(
      AConnectInfos, AMeetingConnectInfos, nullptr,
      [self, innerStage, AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos,
       AProc](const Ptr<IQ3XMeetingSetupController>&) {
        self->OpenAskForMeetingParticipation(*innerStage, AConnectInfos, AMeetingConnectInfos,
                                             AMeetingListingInfos, true, AProc);
      });
  Ptr<IQ3XConnectionHostSceneInfos> hostInfos;
  Ptr<IQ3XSceneController> host = AStageController->PushScene(
      kConnectionHostScene,
      CreateEmptyConnectionHostSceneModel(AConnectInfos, false, false, kHostBackSettings, hostInfos), true);
  // Host controller and inner stage are both in place before the setup scene is pushed, so a
  // confirmation coming straight from that push already finds a stage to open the ask scene on.
  setupInfos->SetHostController(host);
  *innerStage = hostInfos->GetStageController();
  Q3X_ASSERT(*innerStage, "hsc");
  (*innerStage)->PushScene(kMeetingSetupScene, setupInfos, true);
}

void TQ3XSceneRouting::OpenAskForMeetingParticipation(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
    const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos, bool AAutoSendRequest, TQ3XRoutProc AProc) {
  // The status number the ask scene reports is dropped; whatever its value, the proc runs. With
  // AAutoSendRequest true, as from the guest setup, the scene is told to send the request by
  // itself; the signed-in road passes false.
  AStageController->PushScene(
      kAskForMeetingParticipationScene,
      MakeAs<IQ3XAskForMeetingParticipationSceneInfos, TQ3XAskForMeetingParticipationSceneInfos>(
          AConnectInfos, AAutoSendRequest, AMeetingConnectInfos, AMeetingListingInfos,
          [AProc](int32_t) {
            if (AProc) AProc();
          }),
      true);
}

void TQ3XSceneRouting::OpenWaitingForMeetingParticipation(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
    const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos, TQ3XRoutProc AProc) {
  // Expects the inner stage of a host, which its callers here get from PushEmptyHost. The proc may
  // be empty, as on the signed-in road, hence the test before the call.
  AStageController->PushScene(
      kWaitingForMeetingParticipationScene,
      MakeAs<IQ3XWaitingForMeetingParticipationSceneInfos, TQ3XWaitingForMeetingParticipationSceneInfos>(
          AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos,
          [AProc](const Ptr<IQ3XSceneController>&) {
            if (AProc) AProc();
          }),
      true);
}

void TQ3XSceneRouting::RoutAskToWaitingForMeetingParticipation(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XAskForMeetingParticipationSceneInfos>& AAskForMeetingParticipationSceneInfos) {
  Q3X_ASSERT(AAskForMeetingParticipationSceneInfos, "afmp");
  // The ask scene is about to be popped, so its proc and meeting infos are taken out now. The
  // waiting scene's proc calls the ask scene's status proc with 0, which carries the end of the
  // wait back to whoever opened the ask scene.
  TQ3XAskForMeetingParticipationProc askStatus = AAskForMeetingParticipationSceneInfos->GetStatusProc();
  Ptr<IQ3XMeetingConnectInfos> meeting = AAskForMeetingParticipationSceneInfos->GetMeetingConnectInfos();
  Ptr<IQ3XWaitingForMeetingParticipationSceneInfos> waitingInfos =
      MakeAs<IQ3XWaitingForMeetingParticipationSceneInfos, TQ3XWaitingForMeetingParticipationSceneInfos>(
          AConnectInfos, meeting, AAskForMeetingParticipationSceneInfos->GetMeetingListingInfos(),
          [askStatus](const Ptr<IQ3XSceneController>&) {
            if (askStatus) askStatus(0);
          });
  Ptr<TQ3XSceneRouting> self(this);
  ForceQueue([self, AStageController, meeting, waitingInfos] {
    // Missing meeting infos are handled like a signed-in user. A guest's stage is unwound to the
    // PIN scene, dropping the scenes above it.
    if (meeting && meeting->GetIsAnonymous()) {
      AStageController->PopUntilAndPush(kWaitingForMeetingParticipationScene, waitingInfos,
                                        kConnectByPinScene, true);
    } else if (AStageController->GetStackCount() > 1) {
      // Popping first is possible here because another scene remains below: a stack of two goes to
      // one and back to two, with the waiting scene in the ask scene's place. A stack of one takes
      // the next branch and ends with one scene as well.
      AStageController->PopScene();
      AStageController->PushScene(kWaitingForMeetingParticipationScene, waitingInfos, true);
    } else {
      // The ask scene is its host's only scene: a pop would ask the host to
      // leave its stage, taking the waiting scene with it. It is replaced.
      AStageController->PopAllAndPush(kWaitingForMeetingParticipationScene, waitingInfos, true);
    }
  });
}

// --- Signed-in entry --------------------------------------------------------

void TQ3XSceneRouting::RoutMainToMeeting(const Ptr<IQ3XStageController>& AStageController,
                                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                         const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                         const std::string& APINCode, TQ3XRoutExceptProc AExceptProc,
                                         TQ3XRoutProc AProc) {
  // Without a PIN the meeting UID is taken as already complete and the status is read directly,
  // with no listing infos. With a PIN, the UID has to be looked up first.
  if (APINCode.empty()) {
    ReadMyStatus(AStageController, AConnectInfos, AMeetingConnectInfos, nullptr, std::move(AExceptProc),
                 std::move(AProc));
    return;
  }
  Ptr<IQ3XAsyncMeetingAttendeeService> service =
      As<IQ3XAsyncMeetingAttendeeService>(FAsyncMeetingAttendeeWebServiceFactory->CreateAsyncService());
  service->SetUp(Ptr<IQ3XBaseConnectInfos>(AConnectInfos));
  // The meeting connect infos hold the short meeting id the user typed.
  Ptr<TQ3XSceneRouting> self(this);
  StartCall(service, service->GetMeetingUID(AMeetingConnectInfos->GetMeetingUID(), APINCode),
            [self, AStageController, AConnectInfos, AMeetingConnectInfos, AExceptProc,
             AProc](const IInterfacePtr& AAnswer) {
              Ptr<IQ3XWebServiceError> error;
              Ptr<IQ3XExtendedMeetingUIDResult> result;
              if (Supports<IQ3XWebServiceError>(AAnswer, error)) {
                std::string message = self->LogCallFailure("GetMeetingUID", error);
                if (AExceptProc) AExceptProc(message);
              } else if (Supports<IQ3XExtendedMeetingUIDResult>(AAnswer, result)) {
                // The typed short id is overwritten with the full UID before ReadMyStatus, which
                // reads it from this same object. In the other order, the status would be asked
                // for the short id.
                AMeetingConnectInfos->SetMeetingUID(result->GetUID());
                Ptr<IQ3XMeetingListingInfos> listing =
                    MakeAs<IQ3XMeetingListingInfos, TQ3XMeetingListingInfosImpl>();
                // The listing is filled from the lookup's answer, the one place on this road where
                // subject, start and creator are known, and is then passed along to the ask or
                // waiting scene.
                listing->SetServerAddress(AConnectInfos->GetQMDSAddress());
                listing->SetSubject(result->GetSubject());
                listing->SetStartDate(result->GetStartDateTime());
                listing->SetCreatorEmail(result->GetCreatorEmail());
                self->ReadMyStatus(AStageController, AConnectInfos, AMeetingConnectInfos, listing,
                                   AExceptProc, AProc);
              }
            });
}

// Decides the signed-in user's next step from their relation to the meeting. Attendees and
// organizers go straight to the proc, a waiting user gets the waiting scene, and a user with no
// relation gets the ask scene, each scene in a new host. A failed call opens no scene and reports
// its message through the exception proc, if there is one.
void TQ3XSceneRouting::ReadMyStatus(const Ptr<IQ3XStageController>& AStageController,
                                    const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                    const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                    const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                    TQ3XRoutExceptProc AExceptProc, TQ3XRoutProc AProc) {
  Ptr<IQ3XAsyncMeetingAttendeeService> service =
      As<IQ3XAsyncMeetingAttendeeService>(FAsyncMeetingAttendeeWebServiceFactory->CreateAsyncService());
  service->SetUp(Ptr<IQ3XBaseConnectInfos>(AConnectInfos));
  Ptr<TQ3XSceneRouting> self(this);
  StartCall(service, service->GetMyStatus(AMeetingConnectInfos->GetMeetingUID()),
            [self, AStageController, AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos, AExceptProc,
             AProc](const IInterfacePtr& AAnswer) {
              Ptr<IQ3XWebServiceError> error;
              Ptr<IQ3XMyStatusResult> result;
              if (Supports<IQ3XWebServiceError>(AAnswer, error)) {
                std::string message = self->LogCallFailure("GetMyStatus", error);
                if (AExceptProc) AExceptProc(message);
              } else if (Supports<IQ3XMyStatusResult>(AAnswer, result)) {
                switch (result->GetStatus()) {
                  case UserMeetingStatus::ATTENDEE:
                  case UserMeetingStatus::ORGANIZER:
                    if (AProc) AProc();
                    break;
                  case UserMeetingStatus::WAITING:
                    // A null proc is given to this scene and to the ask scene below, so their
                    // completion does not run AProc; it runs from this method only for attendees
                    // and organizers.
                    self->OpenWaitingForMeetingParticipation(
                        self->PushEmptyHost(AStageController, AConnectInfos), AConnectInfos,
                        AMeetingConnectInfos, AMeetingListingInfos, nullptr);
                    break;
                  case UserMeetingStatus::NONE:
                    self->OpenAskForMeetingParticipation(self->PushEmptyHost(AStageController, AConnectInfos),
                                                         AConnectInfos, AMeetingConnectInfos,
                                                         AMeetingListingInfos, false, nullptr);
                    break;
                  default:
                    break;
                }
              }
            });
}

void TQ3XSceneRouting::RoutMainToMeetingSetup(const Ptr<IQ3XStageController>& AStageController,
                                              const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                              const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                              TQ3XRoutProc AProc) {
  // Silent mode skips the setup without reading the configuration. Otherwise the stored choice
  // decides, and with no configuration the setup is shown.
  bool skipSetup = FSilentMode;
  if (!skipSetup) {
    Ptr<IQ3XClientConfig> config = ClientConfig();
    // The lock ends with this block, before the proc runs or the setup scene opens. Holding it
    // longer would keep the configuration locked during code that can take the lock itself.
    TRoutingConfigLock lock(config);
    skipSetup = config && config->GetDontShowMeetingWizard();
  }
  if (skipSetup) {
    if (AProc) AProc();
    return;
  }
  OpenMeetingSetup(AStageController, AConnectInfos, AMeetingConnectInfos, std::move(AProc));
}

void TQ3XSceneRouting::OpenMeetingSetup(const Ptr<IQ3XStageController>& AStageController,
                                        const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                        const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                        TQ3XRoutProc AProc) {
  Ptr<IQ3XMeetingSetupSceneInfos> setupInfos = MakeAs<IQ3XMeetingSetupSceneInfos, TQ3XMeetingSetupSceneInfos>(
      AConnectInfos, AMeetingConnectInfos, nullptr,
      [AStageController, AProc](const Ptr<IQ3XMeetingSetupController>& AController) {
        // Nothing is saved without a configuration or a controller, but the scene is still closed
        // and the proc still runs. The lock is released at the end of this block, ahead of both.
        if (Ptr<IQ3XClientConfig> config = ClientConfig(); config && AController) {
          TRoutingConfigLock lock(config);
          // The stored flag is the opposite of the controller's: if the user turns the wizard off,
          // GetShowMeetingWizard is false, true is stored, and the next RoutMainToMeetingSetup
          // goes straight to its proc.
          config->SetDontShowMeetingWizard(!AController->GetShowMeetingWizard());
          config->TrySave();
        }
        // Pops the outer stage, which removes the host together with the setup scene inside it,
        // before the proc can push anything. In the other order the pop would take away the scene
        // the proc had just opened.
        AStageController->PopScene();
        if (AProc) AProc();
      });
  // The host model is given the setup scene's name and infos, so no separate push on an inner
  // stage is needed here, unlike in the guest setup.
  Ptr<IQ3XSceneController> host = AStageController->PushScene(
      kConnectionHostScene,
      CreateConnectionHostSceneModel(AConnectInfos, false, false, kHostBackSettings, kMeetingSetupScene,
                                     setupInfos),
      true);
  setupInfos->SetHostController(host);
}

}  // namespace q3x
