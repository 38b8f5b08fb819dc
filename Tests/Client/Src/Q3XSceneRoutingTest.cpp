// The scene router on a recording stage: which scenes each route pushes and
// pops with which inputs, what it stores in the client configuration (a
// private configuration folder) and in the join-request storage, and how it
// handles the answers of scripted meeting-attendee and token services that
// answer through the main-thread queue.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/impl/Q3XSceneRoutingImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XIniParser.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/Security/impl/Q3XSecurePasswordStoreImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XAnonymousRequestStorage.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XMeetingSetupController.h"
#include "UI/Q3XWaitingForMeetingParticipationSceneInfos.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::scene_routing_test {

using test::TLogCapture;
using test::TTempDir;

constexpr const char* kServer = "https://private.example/meet/";

// --- The recording stage ------------------------------------------------------

class TFakeScene final : public TInterfacedObject, public IQ3XMeetingSetupController {
 public:
  // One class for two roles: the controller the recording stage returns for any pushed scene, and
  // the setup controller that tests hand to a setup's confirm callback. Only the name and the
  // wizard flag carry information.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingSetupController)
  TFakeScene(std::string AName, bool AShowWizard = true)
      : FName(std::move(AName)), FShowWizard(AShowWizard) {}
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return FName; }
  void ToggleDebugMode() override {}
  void ShowBackgroundFilters() override {}
  void Confirm(const std::string&) override {}
  // The empty name is what the saved options later show as "wizardfullname":"".
  std::string GetConfirmFullname() override { return {}; }
  // The router reads this choice when the setup is confirmed. False ends up as
  // "dontShowMeetingWizard":true in the saved options.
  bool GetShowMeetingWizard() override { return FShowWizard; }
  void SetShowMeetingWizard(bool Value) override { FShowWizard = Value; }

 private:
  std::string FName;
  bool FShowWizard;
};

// Declared ahead because an event holds a pointer to an inner stage, while the stage holds a list
// of events.
class TRecordingStage;

// One stage operation: "push", "pop" or "popUntilAndPush".
struct TStageEvent {
  // PopAllAndPush is recorded here as well, under "popAllAndPush".
  std::string Op;
  // Empty for a plain pop, which names no scene.
  std::string Scene;
  // The input handed to the scene. Tests query it for the scene's infos interface and call the
  // callbacks inside it, playing the part of the scene.
  IInterfacePtr Model;
  // The scene at which popUntilAndPush stops popping; empty for the other operations.
  std::string Until;
  // The inner stage of a pushed connection host.
  Ptr<TRecordingStage> Inner;
  // What PushScene returned to the router. Tests compare it with the host controller that a setup
  // scene receives.
  Ptr<IQ3XSceneController> Controller;
};

// Records every operation. A pushed connection host publishes a new inner
// recording stage in its host infos, as the host scene does; every host the
// router pushes is checked for its look.
class TRecordingStage final : public test::TTestStageController {
 public:
  // The inner stage is made and published before this call returns. The router can push on it
  // right after showing the host, so publishing it later would leave the router without a stage.
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    TStageEvent e{"push", AName, AModel, "", nullptr, MakeAs<IQ3XSceneController, TFakeScene>(AName)};
    if (AName == "connectionHostScene") e.Inner = HostInner(AModel);
    Events.push_back(e);
    return e.Controller;
  }
  Ptr<IQ3XSceneController> PopScene() override {
    // Adds an entry and removes nothing. Events is a history of operations, not the current stack.
    Events.push_back({"pop", "", nullptr, "", nullptr, nullptr});
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopUntilAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                           const std::string& AUntil, bool) override {
    Events.push_back({"popUntilAndPush", AName, AModel, AUntil, nullptr, nullptr});
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                         bool) override {
    Events.push_back({"popAllAndPush", AName, AModel, "", nullptr, nullptr});
    return nullptr;
  }
  // Counts the recorded operations, so it equals the depth of a stack only while nothing but
  // pushes has happened. The tests of the sent request rely on this: they push one or two scenes
  // first, which gives 1 or 2.
  int32_t GetStackCount() override { return static_cast<int32_t>(Events.size()); }

  // "op scene" of every event, e.g. "push connectSwitchScene".
  std::vector<std::string> Trace() const {
    std::vector<std::string> r;
    for (const TStageEvent& e : Events) r.push_back(e.Op + (e.Scene.empty() ? "" : " " + e.Scene));
    return r;
  }
  // Drops what the events hold (scene inputs hold closures over stages).
  void Clear() {
    // Goes into the inner stages first, because clearing the outer list drops the pointers to
    // them. Without this, the closures held by inner events could keep those stages alive.
    for (TStageEvent& e : Events)
      if (e.Inner) e.Inner->Clear();
    Events.clear();
  }

  std::vector<TStageEvent> Events;

 private:
  // Finds the host infos in the pushed model list, checks them and puts a new recording stage into
  // them. EXPECT does not end the function, so each nil is also returned early to avoid a crash
  // after the failure was recorded.
  Ptr<TRecordingStage> HostInner(const IInterfacePtr& AModel) {
    Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(AModel);
    EXPECT_TRUE(model);
    if (!model) return nullptr;
    Ptr<IQ3XConnectionHostSceneInfos> host =
        Query<IQ3XConnectionHostSceneInfos>(model->GetSceneModel(kConnectionHostInfosKey));
    EXPECT_TRUE(host);
    if (!host) return nullptr;
    EXPECT_FALSE(host->GetLogoVisible());
    EXPECT_FALSE(host->GetSettingsVisible());
    EXPECT_EQ(host->GetBackSettings().Value(), 3);
    Ptr<TRecordingStage> inner = Make<TRecordingStage>();
    // From here on the router's pushes into the host are recorded on the inner stage, separately
    // from those on the outer one.
    host->SetStageController(Ptr<IQ3XStageController>(inner));
    return inner;
  }
};

// --- Scripted services ----------------------------------------------------------

// An operation answering AAnswer through the main-thread queue once started
// (weakly referable, as operation lists keep their operations).
class TScriptedOperation final : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  explicit TScriptedOperation(IInterfacePtr AAnswer) : FAnswer(std::move(AAnswer)) {}
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    // Copied to a local so that the queued closure holds the answer and the observer but not this
    // operation. The answer is still delivered if the operation is released first.
    IInterfacePtr answer = FAnswer;
    // The observer is never called from within Start(). Nothing arrives until the test runs the
    // queue, which lets tests check the state between the request and its answer.
    ForceQueue([AObserver, answer] { AObserver->Update(answer); });
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  // Does nothing, so an answer that is already queued still reaches the observer.
  void Unlink() override {}

 private:
  IInterfacePtr FAnswer;
};

// What the services were asked ("GetMyStatus m-1") and what they answer, by
// method name; a method without an answer gets a web-service error
// "unscripted".
struct TServiceScript {
  // Filled when a service method is called, not when its operation is started. Each entry is the
  // method name and its arguments with spaces between, for example "GetMeetingUID m-1 4321".
  std::vector<std::string> Calls;
  std::map<std::string, IInterfacePtr> Answers;
  int SetUps = 0;

  // Notes the call, looks up the answer by method name alone and wraps it in an operation. The
  // arguments do not select the answer, so repeated calls of one method get the same object.
  Ptr<IQ3XAsyncServiceOperation> Call(const std::string& AMethod, const std::string& AArgs) {
    Calls.push_back(AMethod + " " + AArgs);
    auto it = Answers.find(AMethod);
    // A call the test did not expect thus takes the router's error path instead of hanging without
    // an answer, and "unscripted" appears in the message it reports.
    IInterfacePtr answer = it != Answers.end() ? it->second : Error("unscripted");
    return MakeAs<IQ3XAsyncServiceOperation, TScriptedOperation>(answer);
  }
  // Makes an answer that the router recognises as a failure. The message comes back in the
  // caller's error callback and in the log, where the tests look for it.
  static IInterfacePtr Error(const std::string& AMessage) {
    return IInterfacePtr(
        Ptr<IQ3XWebServiceError>(Make<TQ3XWebServiceErrorImpl>(AMessage, "TestException", false, false, -1)));
  }
};

// Three methods go through the script: GetMeetingUID, GetMyStatus and GetWaitingRequestStatus. The
// others return nil, so a route that begins to use one of them needs it scripted first.
class TFakeAttendeeService final : public TInterfacedObject, public IQ3XAsyncMeetingAttendeeService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingAttendeeService)
  explicit TFakeAttendeeService(TServiceScript* AScript) : FScript(AScript) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override { FScript->SetUps++; }
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override { FScript->SetUps++; }
  Ptr<IQ3XAsyncServiceOperation> GetInfos(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetMeetingUID(const std::string& ASUMI,
                                               const std::string& APinCode) override {
    return FScript->Call("GetMeetingUID", ASUMI + " " + APinCode);
  }
  Ptr<IQ3XAsyncServiceOperation> PostJoinMeeting(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> PostAnonymousJoinMeeting(const std::string&, const std::string&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> PatchWaitingUserStatus(const std::string&, WaitingUserStatus,
                                                        const std::string&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> DeleteAttendees(const std::string&,
                                                 const std::vector<std::string>&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> PatchAttendeesStatus(const std::string&, UserMeetingStatus,
                                                      const std::vector<std::string>&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> GetWaitingList(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetMyStatus(const std::string& AMeetingUID) override {
    return FScript->Call("GetMyStatus", AMeetingUID);
  }
  Ptr<IQ3XAsyncServiceOperation> GetWaitingRequestStatus(const std::string& ARequestUID) override {
    return FScript->Call("GetWaitingRequestStatus", ARequestUID);
  }
  Ptr<IQ3XAsyncServiceOperation> GetUserMe() override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetUserMeFeatures() override { return nullptr; }

 private:
  // Not owned. The script must outlive the service, which holds in TRoutingWorld because the
  // scripts are declared before the router.
  TServiceScript* FScript;
};

// Makes a new service on each call, all writing to the same script. The recorded calls are
// therefore in one list however many services the router creates.
class TFakeAttendeeFactory final : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  explicit TFakeAttendeeFactory(TServiceScript* AScript) : FScript(AScript) {}
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    return MakeAs<IQ3XAsyncService, TFakeAttendeeService>(FScript);
  }

 private:
  TServiceScript* FScript;
};

class TFakeTokenService final : public TInterfacedObject, public IQ3XAsyncTokenService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncTokenService)
  explicit TFakeTokenService(TServiceScript* AScript) : FScript(AScript) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override { FScript->SetUps++; }
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override { FScript->SetUps++; }
  Ptr<IQ3XAsyncServiceOperation> refreshMyToken(const std::string& ARefreshToken,
                                                const std::string& AUsername) override {
    // The second argument is recorded as well, because for a guest it is the request UID:
    // "refreshMyToken refresh-1 req-1".
    return FScript->Call("refreshMyToken", ARefreshToken + " " + AUsername);
  }

 private:
  TServiceScript* FScript;
};

template <class I, class R>
class TStatusResult final : public TInterfacedObject, public I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, I)
  explicit TStatusResult(R AStatus) : FStatus(AStatus) {}
  R GetStatus() override { return FStatus; }

 private:
  R FStatus;
};

IInterfacePtr MyStatus(UserMeetingStatus AStatus) {
  return IInterfacePtr(
      MakeAs<IQ3XMyStatusResult, TStatusResult<IQ3XMyStatusResult, UserMeetingStatus>>(AStatus));
}
IInterfacePtr RequestStatus(WaitingUserStatus AStatus) {
  return IInterfacePtr(MakeAs<IQ3XWaitingRequestStatusResult,
                              TStatusResult<IQ3XWaitingRequestStatusResult, WaitingUserStatus>>(AStatus));
}

// The answer to a resolved PIN code. Each getter gives a fixed value that the tests look for again
// in the meeting UID or in the listing shown by the ask scene.
class TMeetingUIDResult final : public TInterfacedObject, public IQ3XExtendedMeetingUIDResult {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExtendedMeetingUIDResult)
  std::string GetUID() override { return "uid-42"; }
  std::string GetSubject() override { return "Weekly"; }
  // The half day makes a lost time of day visible, since a date cut to whole days would read
  // 46000.
  TDateTime GetStartDateTime() override { return TDateTime(46000.5); }
  std::string GetCreatorEmail() override { return "host@private.example"; }
  MeetingState GetState() override { return MeetingState::STARTED; }
};

// --- Join requests ------------------------------------------------------------

class TTestMeetingConnectInfos final : public TInterfacedObject, public IQ3XMeetingConnectInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectInfos)
  std::string GetQMDSAddress() override { return FAddress; }
  void SetQMDSAddress(const std::string& V) override { FAddress = V; }
  std::string GetMeetingUID() override { return FMeetingUID; }
  void SetMeetingUID(const std::string& V) override { FMeetingUID = V; }
  bool GetIsAnonymous() override { return FAnonymous; }
  void SetIsAnonymous(bool V) override { FAnonymous = V; }
  std::string GetFullname() override { return FFullname; }
  void SetFullname(const std::string& V) override { FFullname = V; }
  std::string GetRequestUID() override { return FRequestUID; }
  void SetRequestUID(const std::string& V) override { FRequestUID = V; }
  IQ3XUserTokenPtr GetUserToken() override { return FToken; }
  void SetUserToken(const IQ3XUserTokenPtr& V) override { FToken = V; }
  void Reset() override {
    FAddress = FMeetingUID = FFullname = FRequestUID = "";
    FAnonymous = false;
    FToken = nullptr;
  }
  // Nil leaves the current values as they are. The token is taken over as the same object, not
  // copied.
  void Assign(const Ptr<IQ3XMeetingConnectInfos>& V) override {
    if (!V) return;
    FAddress = V->GetQMDSAddress();
    FMeetingUID = V->GetMeetingUID();
    FAnonymous = V->GetIsAnonymous();
    FFullname = V->GetFullname();
    FRequestUID = V->GetRequestUID();
    FToken = V->GetUserToken();
  }

 private:
  std::string FAddress, FMeetingUID, FFullname, FRequestUID;
  bool FAnonymous = false;
  IQ3XUserTokenPtr FToken;
};

// A join request as a caller begins it: address and meeting UID set, not anonymous, and without
// name, request UID or token. What else a test finds in it was filled in by the router.
Ptr<IQ3XMeetingConnectInfos> Meeting(const std::string& AMeetingUID) {
  Ptr<IQ3XMeetingConnectInfos> m = MakeAs<IQ3XMeetingConnectInfos, TTestMeetingConnectInfos>();
  m->SetQMDSAddress(kServer);
  m->SetMeetingUID(AMeetingUID);
  return m;
}

class TFakeRequestStorage final : public TInterfacedObject, public IQ3XAnonymousRequestStorage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnonymousRequestStorage)
  Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos(const std::string& AAddress,
                                                      const std::string& AMeetingUID) override {
    // The key is address, "|" and meeting UID, for example kServer followed by "|m-1". Tests that
    // place an entry directly in Items must build the same key.
    auto it = Items.find(AAddress + "|" + AMeetingUID);
    return it == Items.end() ? nullptr : it->second;
  }
  void AddMeetingConnectInfos(const std::string& AAddress, const Ptr<IQ3XMeetingConnectInfos>& V) override {
    // Notes only what comes through this method. Tests seed stored requests through Items, so this
    // list holds just the router's own writes.
    Added.push_back(AAddress);
    // Keeps the given object itself and replaces an entry with the same key. A test can therefore
    // check that the stored request is the very object the caller passed in.
    Items[AAddress + "|" + V->GetMeetingUID()] = V;
  }
  std::map<std::string, Ptr<IQ3XMeetingConnectInfos>> Items;
  std::vector<std::string> Added;
};

// A keyring stand-in: "wc:<n>" references to the secrets it was given.
class TFakePasswordStore final : public TInterfacedObject, public IQ3XSecurePasswordStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSecurePasswordStore)
  TQ3XSecureString EncodePassword(const std::string& AAccount, const TQ3XSecureString& APassword) override {
    // Numbered by the count of stored secrets, so the first reference is "wc:0". The router's
    // configuration then holds the reference while the secret stays in this map.
    std::string ref = "wc:" + std::to_string(Secrets.size());
    Secrets[ref] = {AAccount, APassword};
    return ref;
  }
  TQ3XSecureString DecodePassword(const std::string& AAccount, const TQ3XSecureString& APassword) override {
    auto it = Secrets.find(std::string(APassword));
    // An unknown reference, or one that belongs to another account, comes back unchanged. A plain
    // "pw" thus passes through as "pw", and decoding under the wrong wallet login shows up as an
    // unresolved reference.
    if (it == Secrets.end() || it->second.first != AAccount) return APassword;
    return it->second.second;
  }
  void RemovePassword(const std::string& AAccount) override {
    std::erase_if(Secrets, [&](const auto& AEntry) { return AEntry.second.first == AAccount; });
  }
  TQ3XSecureString EncodeBase64(const TQ3XSecureString& A) override { return A; }
  // Reference to account and secret, so tests can check under which wallet login a password was
  // saved.
  std::map<std::string, std::pair<std::string, TQ3XSecureString>> Secrets;
};

class TNullProxyCache final : public TInterfacedObject, public IQ3XProxySettingsCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

// "session/delay refresh/delay remember-me"; "none" for nil.
std::string TokenText(const IQ3XUserTokenPtr& AToken) {
  // Puts the whole token on one line for comparison. A token without a remember-me part ends in a
  // space, as in "session-2/90 refresh-2/900 ", and that space belongs to the expected texts.
  if (!AToken) return "none";
  return AToken->GetSessionToken() + "/" + std::to_string(AToken->GetSessionTokenExpiryDelay()) + " " +
         AToken->GetRefreshToken() + "/" + std::to_string(AToken->GetRefreshTokenExpiryDelay()) + " " +
         AToken->GetRememberMeToken();
}

// Repeats until a pass finds nothing to do, because handling one answer can queue the next step.
// Resuming a guest request, for example, goes from the status answer to the token refresh and then
// to the caller's callback.
void RunMainQueue() {
  while (ProcessMainThreadQueue() > 0) {
  }
}

// --- One router with everything around it ---------------------------------------

// The launch link, a private configuration folder with its client
// configuration, the application context (silent or not), the scripted
// services, the join-request storage and the router. One per test (silent
// mode is read when the router is made).
class TRoutingWorld {
 public:
  // The order matters: the configuration, the parsed launch parameters and the storage provider
  // are in place before the router is made, which comes near the end.
  explicit TRoutingWorld(bool ASilent = false, Ptr<IQ3XSecurePasswordStore> AStore = nullptr) {
    // The parameters are global and may already exist. FOwnParams remembers whether this world
    // made them, so that only then does the destructor finalize them.
    if (!GetApplicationParams()) {
      detail::InitializeApplicationParams();
      FOwnParams = true;
    }
    // Removes link values left by earlier code in the process, which would otherwise steer the
    // route of this test.
    GetApplicationParams()->Empty();
    Ptr<IQ3XIniConfig> ini =
        MakeAs<IQ3XIniConfig, TQ3XIniConfig>(Dir.File("config.ini"), Dir.File("master.ini"));
    CreateClientConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Dir.File("Config.xml"),
                       GetConvertDir(), Make<TNullProxyCache>(), ini);
    Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    TQ3XClientLaunchParameters* launch = RegisterClientLaunchParameters(Context);
    TQ3XParameterList args;
    if (ASilent) args.push_back("/silent");
    launch->ParseParameters(&args);
    Storage = Make<TFakeRequestStorage>();
    Ptr<IQ3XAnonymousRequestStorage> storage(Storage);
    // Ignores the context and always gives the same storage. The captured pointer keeps the
    // storage alive until the destructor removes the provider.
    SetAnonymousRequestStorageProvider([storage](const Ptr<IQ3XApplicationContext>&) { return storage; });
    Store = Make<TFakePasswordStore>();
    // Gets pointers to the two scripts of this world, and the caller's password store in place of
    // the fake one if it passed any. Making the router also registers it as the single one, as the
    // last test of this file checks.
    Router = Make<TQ3XSceneRouting>(MakeAs<IQ3XAsyncServiceFactory, TFakeAttendeeFactory>(&Attendee),
                                    MakeAs<IQ3XAsyncTokenService, TFakeTokenService>(&Token), Context,
                                    AStore ? AStore : Ptr<IQ3XSecurePasswordStore>(Store));
    ConnectInfos = CreateConnectInfos();
    ConnectInfos->SetQMDSAddress(kServer);
  }
  ~TRoutingWorld() {
    // Runs first, while the router, the stage and the configuration still exist, because queued
    // closures may use them.
    RunMainQueue();
    // Lets go of the scene inputs before the globals are reset, since their closures hold stages.
    Stage->Clear();
    // Frees the place of the single router. Tests that make a new world for each row would fail
    // the singleton assertion on the second row without it.
    SetSceneRouting(nullptr);
    SetAnonymousRequestStorageProvider(nullptr);
    ClearClientConfig();
    GetApplicationParams()->Empty();
    if (FOwnParams) detail::FinalizeApplicationParams();
  }

  // Adds a private server entry for kServer.
  TQ3XRSServer* AddServer(const std::string& ALogin, const TQ3XSecureString& APassword,
                          bool AOnlySSO = false) {
    // The configuration's server list owns the entry. The returned pointer is for looking at
    // changes the router makes, and it must not be used after the world is gone.
    TQ3XRSServer* e = ClientConfig()->GetRSServers()->Add();
    e->SetAddress(kServer);
    e->SetLogin(ALogin);
    e->SetPassword(APassword);
    e->SetOnlySSO(AOnlySSO);
    return e;
  }
  void Link(const std::string& ALogin, const std::string& APassword, const std::string& APinCode,
            const std::string& AAction, const std::string& ANickname = "") {
    // Plays the start through a link. Only the fields the routes under test need are arguments;
    // the action is passed as written, since its capitals matter.
    GetApplicationParams()->FillIn("q3x://link", kServer, ALogin, TQ3XSecureString(APassword), "", "",
                                   APinCode, AAction, ANickname, wlSystem);
  }
  // A value of the saved config.ini; nullopt when missing.
  std::optional<std::string> Ini(const std::string& ASection, const std::string& AKey) {
    // Parses the file from disk each time, so a test sees what was really saved and not just what
    // the configuration holds in memory.
    Ptr<IQ3XIniParser> p = MakeAs<IQ3XIniParser, TQ3XIniParser>();
    p->Load(Dir.File("config.ini"));
    // Keeps a missing key apart from one with an empty value.
    if (!p->KeyExists(ASection, AKey)) return std::nullopt;
    return p->GetKey(ASection, AKey)->Value();
  }

  // Declared first and so destroyed last, after the members that may still refer to files in the
  // folder.
  TTempDir Dir;
  Ptr<IQ3XApplicationContext> Context;
  // Both scripts stand before Router because the services hold plain pointers to them. Members are
  // destroyed in reverse order, so the router goes first.
  TServiceScript Attendee;
  TServiceScript Token;
  Ptr<TFakeRequestStorage> Storage;
  Ptr<TFakePasswordStore> Store;
  Ptr<TQ3XSceneRouting> Router;
  Ptr<IQ3XConnectInfos> ConnectInfos;
  Ptr<TRecordingStage> Stage = Make<TRecordingStage>();
  Ptr<IQ3XStageController> StageIntf() { return Ptr<IQ3XStageController>(Stage); }

 private:
  bool FOwnParams = false;
};

// Only the PIN code switch differs between tests. The other values are the same fixed ones each
// time.
Ptr<IQ3XVersionInfos> Version(bool APinCodeEnabled) {
  return MakeAs<IQ3XVersionInfos, TQ3XVersionInfosImpl>(TQ3XProtocolVersion(), "", "", "", false, "", "", "",
                                                        "", APinCodeEnabled, false, "", "", false, 6);
}

// --- Route 1: the sign-in choice ----------------------------------------------------

struct TServerSelectionRow {
  const char* Name;
  bool Silent;
  const char* Action;
  const char* LinkLogin;
  const char* LinkPassword;
  const char* LinkPin;
  // Stored entry: nullptr for none; "wc:" passwords are made keyring
  // references to the given secret.
  const char* EntryLogin;
  // Taken literally when EntryKeyringReference is false. Otherwise it is the secret that is stored
  // in the fake keyring, and the entry gets only the reference.
  const char* EntryPassword;
  bool EntryKeyringReference;
  bool OnlySSO;
  bool PinEnabled;
  // The action the connect switch scene is told to start by itself; caaNone leaves the choice to
  // the user.
  TQ3XConnectSwitchAutoAction Expected;
};

// Rows often satisfy several rules at once so that they prove the order. The first has a sign-up
// action, a stored token, single sign-on and PIN codes, and the action wins.
TEST(SceneRoutingTest, ServerSelectionPicksTheFirstRuleThatHolds) {
  // Read together, the rows that are not silent give this order: the link's action, a stored
  // remember-me token, single sign-on, a stored login, then the link's PIN code if the server
  // allows PIN codes. In silent mode the stored login does not count, and the link's login and
  // password are used only when it has no PIN code.
  const TServerSelectionRow rows[] = {
      {"createAccount beats a stored token", false, "createAccount", "", "", "", "ann", "jwt:abc", false,
       true, true, caaCreateAccount},
      {"other capitals match no action", false, "CreateAccount", "", "", "", nullptr, nullptr, false, false,
       false, caaNone},
      {"otpLogin", false, "otpLogin", "", "", "", "ann", "pw", false, false, true, caaLoginOTP},
      {"otpSignup", false, "otpSignup", "", "", "", nullptr, nullptr, false, false, false,
       caaConfirmAccountOtp},
      {"keyring reference to a SAML token", false, "", "", "", "", "ann", "saml_remember_me:x", true, true,
       false, caaLoginWithRememberMeToken},
      {"stored OAuth token", false, "", "", "", "1234", "ann", "oauth_token:x", false, false, true,
       caaLoginWithRememberMeToken},
      {"JWT prefix in other capitals is a password", false, "", "", "", "", "ann", "JWT:abc", false, false,
       false, caaLoginWithPassword},
      {"single sign-on only", false, "", "", "", "", "ann", "pw", false, true, true, caaLoginSSO},
      {"stored login", false, "", "", "", "1234", "ann", "", false, false, true, caaLoginWithPassword},
      {"entry without login, PIN in the link", false, "", "", "", "1234", "", "", false, false, true,
       caaConnectByPin},
      {"PIN in the link, server without PIN codes", false, "", "", "", "1234", nullptr, nullptr, false, false,
       false, caaNone},
      {"silent: link login and password", true, "", "bob", "pw", "", nullptr, nullptr, false, false, true,
       caaLoginWithPassword},
      {"silent: link with a PIN code takes the PIN road", true, "", "bob", "pw", "1234", "ann", "pw", false,
       false, true, caaConnectByPin},
      {"silent: the stored login does not count", true, "", "", "", "", "ann", "pw", false, false, false,
       caaNone},
      {"silent: PIN codes enabled", true, "", "", "", "", nullptr, nullptr, false, false, true,
       caaConnectByPin},
  };
  for (const TServerSelectionRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // A new world for each row, as silent mode is fixed once the router exists and a server entry
    // from one row must not reach the next.
    TRoutingWorld w(row.Silent);
    w.Link(row.LinkLogin, row.LinkPassword, row.LinkPin, row.Action);
    // A null login means no stored server at all. An empty one means an entry without a login,
    // which the PIN row needs.
    if (row.EntryLogin) {
      TQ3XSecureString password(row.EntryPassword);
      // The secret is filed under the wallet login of this account and server. If the router
      // decoded it under another account, the fake would return "wc:0" unchanged and the token
      // prefix would not be recognised.
      if (row.EntryKeyringReference)
        password = w.Store->EncodePassword(GetWalletLogin(row.EntryLogin, kServer), password);
      w.AddServer(row.EntryLogin, password, row.OnlySSO);
    }
    w.Router->RoutServerSelection(w.StageIntf(), w.ConnectInfos, Version(row.PinEnabled));
    // Exactly one push, whichever rule applied. The choice is carried in the scene's input and not
    // in the scene name.
    ASSERT_EQ(w.Stage->Trace(), std::vector<std::string>{"push connectSwitchScene"});
    Ptr<IQ3XConnectSwitchSceneInfos> infos = Query<IQ3XConnectSwitchSceneInfos>(w.Stage->Events[0].Model);
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->GetAutoAction(), row.Expected);
    EXPECT_EQ(infos->GetConnectInfos(), w.ConnectInfos);
  }
}

// The stored password is a reference into the real desktop keyring, which
// holds a JWT remember-me token.
TEST(SceneRoutingTest, ServerSelectionResolvesAKeyringReferenceToARememberMeToken) {
  test::TTestKeyring keyring;
  ASSERT_TRUE(keyring.Ready());
  // The body reports through its return text, either a short reason for failure or the number of
  // the chosen action. It does not use assertions inside, and an empty optional fails the final
  // comparison as well.
  std::optional<std::string> answer = test::RunOnSessionBus(keyring.Address(), [] {
    Ptr<IQ3XSecurePasswordStore> keyringStore = MakeAs<IQ3XSecurePasswordStore, TQ3XSecurePasswordStore>();
    TRoutingWorld w(false, keyringStore);
    TQ3XSecureString ref = keyringStore->EncodePassword(GetWalletLogin("ann", kServer), "jwt:eyJhbGciOi");
    // Makes sure the secret really went into the keyring. With a plain value the test could pass
    // without any reference being resolved.
    if (!IsKeyringReference(ref)) return std::string("keyring refused");
    w.AddServer("ann", ref);
    w.Router->RoutServerSelection(w.StageIntf(), w.ConnectInfos, Version(false));
    if (w.Stage->Events.size() != 1) return std::string("pushes");
    Ptr<IQ3XConnectSwitchSceneInfos> infos = Query<IQ3XConnectSwitchSceneInfos>(w.Stage->Events[0].Model);
    if (!infos) return std::string("no infos");
    return std::to_string(static_cast<int>(infos->GetAutoAction()));
  });
  EXPECT_EQ(answer, std::to_string(static_cast<int>(caaLoginWithRememberMeToken)));
}

// --- Routes 2 and 3: account activation ------------------------------------------

TEST(SceneRoutingTest, ActivationScenesCarryTheSignupCredentials) {
  TRoutingWorld w;
  w.Router->RoutWaitingForUserActivation(w.StageIntf(), w.ConnectInfos, "new@private.example", "s3cret");
  ASSERT_EQ(w.Stage->Trace(), std::vector<std::string>{"push waitingForUserActivationScene"});
  Ptr<IQ3XWaitingForUserActivationSceneInfos> infos =
      Query<IQ3XWaitingForUserActivationSceneInfos>(w.Stage->Events[0].Model);
  ASSERT_TRUE(infos);
  // The scene works on the caller's own connection object, so changes made there are seen by the
  // caller.
  EXPECT_EQ(infos->GetConnectInfos(), w.ConnectInfos);
  EXPECT_EQ(infos->GetSignupEmail(), "new@private.example");
  EXPECT_TRUE(infos->GetSignupPassword() == "s3cret");
  EXPECT_EQ(infos->GetMode(), smSignup);
}

// Works in two steps. The route only pushes the scene; storing the login and going back happen
// when the scene calls the procedure it was given, which the test does itself.
TEST(SceneRoutingTest, RetroActivationStoresTheCredentialsAndReturnsToTheSignInChoice) {
  TRoutingWorld w;
  // The three lines set the opposite of what is expected later: no login, RememberMe off and an
  // error state. Each of the changes can then be told from a value that was there before.
  TQ3XRSServer* entry = w.AddServer("", "");
  ClientConfig()->SetRememberMe(false);
  w.ConnectInfos->SetErrorState(esUserIsDisabled);
  w.Router->RoutWaitingForUserActivationRetro(w.StageIntf(), w.ConnectInfos, "new@private.example", "s3cret");
  ASSERT_EQ(w.Stage->Trace(), std::vector<std::string>{"push waitingForUserActivationRetroScene"});
  Ptr<IQ3XWaitingForUserActivationRetroSceneInfos> infos =
      Query<IQ3XWaitingForUserActivationRetroSceneInfos>(w.Stage->Events[0].Model);
  ASSERT_TRUE(infos && infos->GetProc());
  EXPECT_EQ(infos->GetSignupEmail(), "new@private.example");

  // Stands for the scene reporting that the account is active.
  infos->GetProc()();
  EXPECT_EQ(entry->Login(), "new@private.example");
  // The entry holds a keyring reference to the password, stored under the
  // wallet login of the new account.
  const std::string ref(entry->Password());
  // The entry's password must be a key of the fake store. A password written in plain form would
  // not be found here.
  ASSERT_TRUE(w.Store->Secrets.count(ref)) << ref;
  EXPECT_EQ(w.Store->Secrets[ref].first, GetWalletLogin("new@private.example", kServer));
  EXPECT_TRUE(w.Store->Secrets[ref].second == "s3cret");
  EXPECT_TRUE(ClientConfig()->GetRememberMe());
  EXPECT_EQ(w.ConnectInfos->GetErrorState(), esNone);
  // Reads the raw file to prove both halves: the reference was saved, and the password itself
  // appears nowhere in it.
  const std::string saved = w.Dir.Read("config.ini");
  EXPECT_NE(saved.find(ref), std::string::npos) << saved;
  EXPECT_EQ(saved.find("s3cret"), std::string::npos) << saved;
  EXPECT_EQ(w.Ini("Server", "RememberMe"), "true");

  ASSERT_EQ(w.Stage->Events.size(), 2u);
  const TStageEvent& back = w.Stage->Events[1];
  // Goes back to connectSwitchScene and shows the sign-in choice above it, which takes the
  // activation scene off the stack. The automatic action then signs in with the password that was
  // just stored.
  EXPECT_EQ(back.Op, "popUntilAndPush");
  EXPECT_EQ(back.Scene, "authSelectionScene");
  EXPECT_EQ(back.Until, "connectSwitchScene");
  Ptr<IQ3XAuthSelectionSceneInfos> auth = Query<IQ3XAuthSelectionSceneInfos>(back.Model);
  ASSERT_TRUE(auth);
  EXPECT_EQ(auth->GetAutoAction(), saaLoginWithPassword);
  EXPECT_EQ(auth->GetConnectInfos(), w.ConnectInfos);
}

// --- Route 4: a guest or PIN user enters a meeting --------------------------------

// A stored guest request with a token.
Ptr<IQ3XMeetingConnectInfos> StoredRequest(TRoutingWorld& w) {
  // Puts a request into the storage by way of Items, so Storage->Added stays empty until the
  // router writes. The token can be renewed with "refresh-1", and its session token is one that
  // the resumed request must replace.
  Ptr<IQ3XMeetingConnectInfos> stored = Meeting("m-1");
  stored->SetIsAnonymous(true);
  stored->SetRequestUID("req-1");
  stored->SetFullname("Guest");
  stored->SetUserToken(MakeAs<IQ3XUserToken, TQ3XJsonUserToken>("refresh-1", 600, "session-1", 60));
  w.Storage->Items[std::string(kServer) + "|m-1"] = stored;
  return stored;
}

// The full path of a resumed guest: stored request found, status APPROVED, token renewed, result
// stored, caller told to connect. No scene is shown on the way.
TEST(SceneRoutingTest, ConnectByPinResumesAnApprovedStoredRequest) {
  TRoutingWorld w;
  StoredRequest(w);
  w.Attendee.Answers["GetWaitingRequestStatus"] = RequestStatus(WaitingUserStatus::APPROVED);
  w.Token.Answers["refreshMyToken"] =
      IInterfacePtr(MakeAs<IQ3XUserToken, TQ3XUserToken>("refresh-2", 900, "session-2", 90, "remember-me"));
  Ptr<IQ3XMeetingConnectInfos> meeting = Meeting("m-1");
  int entered = 0;
  w.Router->RoutConnectByPIN(w.StageIntf(), w.ConnectInfos, meeting, nullptr, [&] { entered++; });
  // Nothing happens within the caller's call.
  EXPECT_TRUE(w.Attendee.Calls.empty());
  EXPECT_EQ(entered, 0);

  RunMainQueue();
  EXPECT_EQ(w.Attendee.Calls, std::vector<std::string>{"GetWaitingRequestStatus req-1"});
  EXPECT_EQ(w.Token.Calls, std::vector<std::string>{"refreshMyToken refresh-1 req-1"});
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(w.Stage->Events.empty());
  // The caller's request began without a UID or a name, so both were taken from the stored one.
  EXPECT_EQ(meeting->GetRequestUID(), "req-1");
  EXPECT_EQ(meeting->GetFullname(), "Guest");
  // The stored copy carries no remember-me token.
  EXPECT_EQ(TokenText(meeting->GetUserToken()), "session-2/90 refresh-2/900 ");
  EXPECT_EQ(w.Storage->Added, std::vector<std::string>{kServer});
  // The stored entry is now the caller's object in place of the seeded one, so the next attempt
  // finds the renewed token.
  EXPECT_EQ(w.Storage->Items[std::string(kServer) + "|m-1"], meeting);
}

// What the guest sees when the stored request cannot be resumed: the host
// with the meeting setup inside; confirming the name sends a new request.
TEST(SceneRoutingTest, ConnectByPinAsksAnewWhenTheStoredRequestCannotBeResumed) {
  // Each row breaks the path at another point: nothing stored, the host said no, the status query
  // failed, or the token could not be renewed. All four must end in the same scenes.
  struct TRow {
    const char* Name;
    bool Stored;
    IInterfacePtr StatusAnswer;
    IInterfacePtr TokenAnswer;
    // Expected lines of the router's own log category. A failed status query is logged, whereas
    // the rejected request and the failed token refresh expect no line.
    std::vector<std::string> Log;
  };
  const TRow rows[] = {
      {"no stored request", false, nullptr, nullptr, {}},
      {"rejected", true, RequestStatus(WaitingUserStatus::REJECTED), nullptr, {}},
      {"status query failed",
       true,
       TServiceScript::Error("boom"),
       nullptr,
       {"TQ3XSceneRouting GetWaitingRequestStatus exception boom"}},
      {"token refresh failed",
       true,
       RequestStatus(WaitingUserStatus::APPROVED),
       TServiceScript::Error("expired"),
       {}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TLogCapture log;
    TRoutingWorld w;
    if (row.Stored) StoredRequest(w);
    if (row.StatusAnswer) w.Attendee.Answers["GetWaitingRequestStatus"] = row.StatusAnswer;
    if (row.TokenAnswer) w.Token.Answers["refreshMyToken"] = row.TokenAnswer;
    Ptr<IQ3XMeetingConnectInfos> meeting = Meeting("m-1");
    int entered = 0;
    w.Router->RoutConnectByPIN(w.StageIntf(), w.ConnectInfos, meeting, nullptr, [&] { entered++; });
    RunMainQueue();
    ASSERT_EQ(w.Stage->Trace(), std::vector<std::string>{"push connectionHostScene"});
    // The setup scene goes onto the stage inside the pushed host, so the outer stage keeps a
    // single event.
    Ptr<TRecordingStage> inner = w.Stage->Events[0].Inner;
    ASSERT_TRUE(inner);
    ASSERT_EQ(inner->Trace(), std::vector<std::string>{"push meetingSetupScene"});
    Ptr<IQ3XMeetingSetupSceneInfos> setup = Query<IQ3XMeetingSetupSceneInfos>(inner->Events[0].Model);
    ASSERT_TRUE(setup);
    // The setup scene receives the controller of the host that surrounds it, the same object the
    // outer push returned.
    EXPECT_EQ(setup->GetHostController(), w.Stage->Events[0].Controller);
    EXPECT_EQ(setup->GetMeetingConnectInfos(), meeting);
    EXPECT_EQ(entered, 0);
    std::vector<std::string> logged;
    // Other code may log too, so only the router's category is compared.
    for (const test::TLoggedLine& l : log->Lines())
      if (l.Category == "TQ3XSceneRouting") logged.push_back(l.Text);
    EXPECT_EQ(logged, row.Log);

    // Plays the guest confirming the name in the setup scene.
    setup->GetValidProc()(MakeAs<IQ3XMeetingSetupController, TFakeScene>("meetingSetupScene"));
    ASSERT_EQ(inner->Trace(),
              (std::vector<std::string>{"push meetingSetupScene", "push askForMeetingParticipationScene"}));
    Ptr<IQ3XAskForMeetingParticipationSceneInfos> ask =
        Query<IQ3XAskForMeetingParticipationSceneInfos>(inner->Events[1].Model);
    ASSERT_TRUE(ask && ask->GetStatusProc());
    // The guest has just confirmed, so the request goes out without a further click. For a
    // signed-in user the same flag is false.
    EXPECT_TRUE(ask->GetAutoSendRequest());
    EXPECT_EQ(ask->GetMeetingConnectInfos(), meeting);
    EXPECT_EQ(ask->GetConnectInfos(), w.ConnectInfos);
  }
}

// With status PENDING the guest waits, and the token is left alone until the host decides.
TEST(SceneRoutingTest, ConnectByPinWaitsForTheHostOfAPendingStoredRequest) {
  TRoutingWorld w;
  StoredRequest(w);
  w.Attendee.Answers["GetWaitingRequestStatus"] = RequestStatus(WaitingUserStatus::PENDING);
  w.Token.Answers["refreshMyToken"] =
      IInterfacePtr(MakeAs<IQ3XUserToken, TQ3XUserToken>("refresh-2", 900, "session-2", 90, ""));
  Ptr<IQ3XMeetingConnectInfos> meeting = Meeting("m-1");
  int entered = 0;
  w.Router->RoutConnectByPIN(w.StageIntf(), w.ConnectInfos, meeting, nullptr, [&] { entered++; });
  RunMainQueue();
  ASSERT_EQ(w.Stage->Trace(), std::vector<std::string>{"push connectionHostScene"});
  Ptr<TRecordingStage> inner = w.Stage->Events[0].Inner;
  ASSERT_EQ(inner->Trace(), std::vector<std::string>{"push waitingForMeetingParticipationScene"});
  // Renewing here would use the refresh token before the guest is let in, so the call must not
  // have happened yet.
  EXPECT_TRUE(w.Token.Calls.empty());
  EXPECT_EQ(entered, 0);

  // Once the host lets the guest in, the request's token is renewed and
  // stored before the caller connects.
  Ptr<IQ3XWaitingForMeetingParticipationSceneInfos> waiting =
      Query<IQ3XWaitingForMeetingParticipationSceneInfos>(inner->Events[0].Model);
  ASSERT_TRUE(waiting && waiting->GetStatusProc());
  // Plays the waiting scene reporting that the host let the guest in. The callback continues with
  // the same token renewal as for an approved request.
  waiting->GetStatusProc()(nullptr);
  RunMainQueue();
  EXPECT_EQ(w.Token.Calls, std::vector<std::string>{"refreshMyToken refresh-1 req-1"});
  // Stored once, and only after the approval.
  EXPECT_EQ(w.Storage->Added.size(), 1u);
  EXPECT_EQ(entered, 1);
}

// A link can carry a request that is already approved. The router then asks no service and shows
// no scene, but it still enters through the queue.
TEST(SceneRoutingTest, ConnectByPinTakesTheReadyRequestOfTheLink) {
  TRoutingWorld w;
  // For such a link the login is the request UID, the password is the session token and the
  // nickname is the guest's name.
  w.Link("req-7", "link-session-token", "", "", "Guest Seven");
  Ptr<IQ3XMeetingConnectInfos> meeting = Meeting("m-7");
  int entered = 0;
  w.Router->RoutConnectByPIN(w.StageIntf(), w.ConnectInfos, meeting, nullptr, [&] { entered++; });
  EXPECT_EQ(entered, 0);
  RunMainQueue();
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(w.Stage->Events.empty());
  EXPECT_TRUE(w.Attendee.Calls.empty());
  EXPECT_TRUE(meeting->GetIsAnonymous());
  EXPECT_EQ(meeting->GetFullname(), "Guest Seven");
  EXPECT_EQ(meeting->GetRequestUID(), "req-7");
  // The link has no refresh token, which gives the empty text with delay 0. The session token gets
  // a delay of 3600.
  EXPECT_EQ(TokenText(meeting->GetUserToken()), "link-session-token/3600 /0 ");
  // The link's values are used once.
  EXPECT_TRUE(GetApplicationParams()->Password().IsEmpty());
  EXPECT_EQ(GetApplicationParams()->Login(), "");
  EXPECT_EQ(GetApplicationParams()->Nickname(), "");
}

// The token a stored request carries: a copy without the remember-me token,
// cleaned to empty tokens with zero delays; no storage without a provider.
TEST(SceneRoutingTest, StoredRequestTokenCopiesTheSessionAndRefreshTokensOnly) {
  Ptr<IQ3XUserToken> source = MakeAs<IQ3XUserToken, TQ3XUserToken>("refresh", 900, "session", 90, "remember");
  Ptr<IQ3XUserToken> copy = MakeAs<IQ3XUserToken, TQ3XJsonUserToken>(source);
  EXPECT_EQ(TokenText(copy), "session/90 refresh/900 ");
  // A nil source is allowed and gives an empty token with zero delays.
  EXPECT_EQ(TokenText(MakeAs<IQ3XUserToken, TQ3XJsonUserToken>(IQ3XUserTokenPtr())), "/0 /0 ");
  // The copy starts without a remember-me token but keeps one that is set later. Clean() empties
  // the session and refresh parts only, which leaves "/0 /0 kept".
  copy->SetRememberMeToken("kept");
  copy->Clean();
  EXPECT_EQ(TokenText(copy), "/0 /0 kept");
  EXPECT_FALSE(GetAnonymousRequestStorage(MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>()));
}

// --- Route 7: the request was sent ------------------------------------------------

// A signed-in user's ask scene is replaced when it is its host's only scene:
// a pop would make the host leave, taking the waiting scene along.
TEST(SceneRoutingTest, SentRequestMovesToTheWaitingScene) {
  struct TCase {
    const char* Name;
    bool Guest;
    // Scenes pushed before the route runs. Their number is what GetStackCount reports, so it
    // decides between replacing the ask scene and popping it.
    std::vector<std::string> Before;
    std::vector<std::string> Trace;
  } cases[] = {
      {"guest", true, {}, {"popUntilAndPush waitingForMeetingParticipationScene"}},
      {"signed-in user, the host's only scene",
       false,
       {"askForMeetingParticipationScene"},
       {"push askForMeetingParticipationScene", "popAllAndPush waitingForMeetingParticipationScene"}},
      {"signed-in user above another scene",
       false,
       {"meetingSetupScene", "askForMeetingParticipationScene"},
       {"push meetingSetupScene", "push askForMeetingParticipationScene", "pop",
        "push waitingForMeetingParticipationScene"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool guest = c.Guest;
    TRoutingWorld w;
    for (const std::string& scene : c.Before) w.Stage->PushScene(scene, nullptr, true);
    // Remembered so the test can tell that the route itself did nothing yet; the scene change
    // comes with the queue.
    const size_t before = w.Stage->Events.size();
    Ptr<IQ3XMeetingConnectInfos> meeting = Meeting("m-1");
    meeting->SetIsAnonymous(guest);
    std::vector<int32_t> statuses;
    Ptr<IQ3XAskForMeetingParticipationSceneInfos> ask =
        MakeAs<IQ3XAskForMeetingParticipationSceneInfos, TQ3XAskForMeetingParticipationSceneInfos>(
            w.ConnectInfos, guest, meeting, nullptr, [&](int32_t s) { statuses.push_back(s); });
    // With one scene before, the trace gains a single "popAllAndPush". With two it gains "pop" and
    // then a push, as the scene below keeps the host open.
    w.Router->RoutAskToWaitingForMeetingParticipation(w.StageIntf(), w.ConnectInfos, ask);
    EXPECT_EQ(w.Stage->Events.size(), before);
    RunMainQueue();
    ASSERT_EQ(w.Stage->Trace(), c.Trace);
    // The guest returns to the PIN scene first, which removes the setup and ask scenes above it.
    // Before is empty for this case, so the route's event has index 0.
    if (guest) EXPECT_EQ(w.Stage->Events[0].Until, "connectByPinScene");
    Ptr<IQ3XWaitingForMeetingParticipationSceneInfos> waiting =
        Query<IQ3XWaitingForMeetingParticipationSceneInfos>(w.Stage->Events.back().Model);
    ASSERT_TRUE(waiting && waiting->GetStatusProc());
    EXPECT_EQ(waiting->GetMeetingConnectInfos(), meeting);
    // The waiting scene's approval must reach the callback of the ask scene that started the
    // request, exactly once and with status 0.
    waiting->GetStatusProc()(nullptr);
    EXPECT_EQ(statuses, std::vector<int32_t>{0});
  }
}

// --- Route 5: a signed-in user enters a meeting -------------------------------------

TEST(SceneRoutingTest, MainToMeetingFollowsTheUsersStatus) {
  struct TRow {
    const char* Name;
    const char* PinCode;
    // Set only for rows with a PIN code. The checks below use it to tell which of the two calls a
    // row is about.
    IInterfacePtr UIDAnswer;
    IInterfacePtr StatusAnswer;
    std::vector<std::string> Calls;
    // Events expected on the stage passed to the route; Inner holds those on the stage inside the
    // connection host.
    std::vector<std::string> Outer;
    std::vector<std::string> Inner;
    int Entered;
    std::vector<std::string> Failures;
  };
  const IInterfacePtr uid(MakeAs<IQ3XExtendedMeetingUIDResult, TMeetingUIDResult>());
  // Attendee and organizer enter directly, WAITING leads to the waiting scene and NONE to the ask
  // scene. A failed query shows no scene and only reports its message.
  const TRow rows[] = {
      {"attendee", "", nullptr, MyStatus(UserMeetingStatus::ATTENDEE), {"GetMyStatus m-1"}, {}, {}, 1, {}},
      {"organizer", "", nullptr, MyStatus(UserMeetingStatus::ORGANIZER), {"GetMyStatus m-1"}, {}, {}, 1, {}},
      {"waiting",
       "",
       nullptr,
       MyStatus(UserMeetingStatus::WAITING),
       {"GetMyStatus m-1"},
       {"push connectionHostScene"},
       {"push waitingForMeetingParticipationScene"},
       0,
       {}},
      {"not invited",
       "",
       nullptr,
       MyStatus(UserMeetingStatus::NONE),
       {"GetMyStatus m-1"},
       {"push connectionHostScene"},
       {"push askForMeetingParticipationScene"},
       0,
       {}},
      {"status query failed",
       "",
       nullptr,
       TServiceScript::Error("down"),
       {"GetMyStatus m-1"},
       {},
       {},
       0,
       {"down"}},
      {"PIN resolved",
       "4321",
       uid,
       MyStatus(UserMeetingStatus::NONE),
       {"GetMeetingUID m-1 4321", "GetMyStatus uid-42"},
       {"push connectionHostScene"},
       {"push askForMeetingParticipationScene"},
       0,
       {}},
      {"PIN not resolved",
       "4321",
       TServiceScript::Error("bad pin"),
       nullptr,
       {"GetMeetingUID m-1 4321"},
       {},
       {},
       0,
       {"bad pin"}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TLogCapture log;
    TRoutingWorld w;
    if (row.UIDAnswer) w.Attendee.Answers["GetMeetingUID"] = row.UIDAnswer;
    if (row.StatusAnswer) w.Attendee.Answers["GetMyStatus"] = row.StatusAnswer;
    Ptr<IQ3XMeetingConnectInfos> meeting = Meeting("m-1");
    int entered = 0;
    std::vector<std::string> failures;
    w.Router->RoutMainToMeeting(
        w.StageIntf(), w.ConnectInfos, meeting, row.PinCode,
        [&](const std::string& AMessage) { failures.push_back(AMessage); }, [&] { entered++; });
    RunMainQueue();
    // For a resolved PIN code this is "GetMeetingUID m-1 4321" and then "GetMyStatus uid-42", so
    // the second call already uses the first one's answer.
    EXPECT_EQ(w.Attendee.Calls, row.Calls);
    EXPECT_EQ(w.Stage->Trace(), row.Outer);
    EXPECT_EQ(entered, row.Entered);
    EXPECT_EQ(failures, row.Failures);
    if (!row.Failures.empty()) {
      // A failing row with a UID answer failed in GetMeetingUID, since its status is then never
      // asked. The other failing row has no PIN code and failed in GetMyStatus.
      const std::string call = row.UIDAnswer ? "GetMeetingUID" : "GetMyStatus";
      std::vector<std::string> logged;
      for (const test::TLoggedLine& l : log->Lines())
        if (l.Category == "TQ3XSceneRouting" && l.Level == lvDebug) logged.push_back(l.Text);
      EXPECT_EQ(logged,
                std::vector<std::string>{"TQ3XSceneRouting " + call + " exception " + row.Failures[0]});
    }
    // Rows without inner scenes pushed no host, so there is no Events[0] to look at.
    if (row.Inner.empty()) continue;
    Ptr<TRecordingStage> inner = w.Stage->Events[0].Inner;
    ASSERT_TRUE(inner);
    ASSERT_EQ(inner->Trace(), row.Inner);
    // The query gives nil for the waiting scene's input, so these checks run only for rows that
    // end at the ask scene.
    if (Ptr<IQ3XAskForMeetingParticipationSceneInfos> ask =
            Query<IQ3XAskForMeetingParticipationSceneInfos>(inner->Events[0].Model)) {
      // The signed-in user sends the request himself.
      EXPECT_FALSE(ask->GetAutoSendRequest());
      if (row.UIDAnswer) {
        // The resolved UID replaces "m-1" in the caller's own request. The subject, date and
        // creator of the same answer are passed on for the scene to show.
        EXPECT_EQ(meeting->GetMeetingUID(), "uid-42");
        Ptr<IQ3XMeetingListingInfos> listing = ask->GetMeetingListingInfos();
        ASSERT_TRUE(listing);
        EXPECT_EQ(listing->GetServerAddress(), kServer);
        EXPECT_EQ(listing->GetSubject(), "Weekly");
        EXPECT_EQ(listing->GetStartDate(), 46000.5);
        EXPECT_EQ(listing->GetCreatorEmail(), "host@private.example");
      } else {
        // Without a PIN code no meeting details were fetched, so the scene gets none.
        EXPECT_FALSE(ask->GetMeetingListingInfos());
      }
    }
  }
}

// Three routes that each reach a point where a callback would be due or a scene is shown: entering
// as attendee, a failed PIN code, and a guest without a stored request.
TEST(SceneRoutingTest, NilCallbacksAreNeverCalled) {
  TRoutingWorld w;
  w.Attendee.Answers["GetMyStatus"] = MyStatus(UserMeetingStatus::ATTENDEE);
  w.Router->RoutMainToMeeting(w.StageIntf(), w.ConnectInfos, Meeting("m-1"), "", nullptr, nullptr);
  // GetMeetingUID has no scripted answer, so this route gets the "unscripted" error and has to do
  // without an error callback.
  w.Router->RoutMainToMeeting(w.StageIntf(), w.ConnectInfos, Meeting("m-1"), "9", nullptr, nullptr);
  w.Router->RoutConnectByPIN(w.StageIntf(), w.ConnectInfos, Meeting("m-1"), nullptr, nullptr);
  RunMainQueue();
  // One GetMyStatus and one GetMeetingUID. The guest route asks nothing, as there is no stored
  // request to check.
  EXPECT_EQ(w.Attendee.Calls.size(), 2u);
}

// --- Route 6: the setup before a signed-in user's meeting -----------------------------

TEST(SceneRoutingTest, MeetingSetupIsSkippedInSilentModeAndWhenSwitchedOff) {
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent mode" : "option set");
    TRoutingWorld w(silent);
    if (!silent) ClientConfig()->SetDontShowMeetingWizard(true);
    int entered = 0;
    w.Router->RoutMainToMeetingSetup(w.StageIntf(), w.ConnectInfos, Meeting("m-1"), [&] { entered++; });
    // No queue run is needed: when the setup is skipped, the callback is called before the route
    // returns.
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(w.Stage->Events.empty());
  }
}

TEST(SceneRoutingTest, ConfirmedMeetingSetupRemembersTheWizardChoice) {
  TRoutingWorld w;
  Ptr<IQ3XMeetingConnectInfos> meeting = Meeting("m-1");
  int entered = 0;
  w.Router->RoutMainToMeetingSetup(w.StageIntf(), w.ConnectInfos, meeting, [&] { entered++; });
  ASSERT_EQ(w.Stage->Trace(), std::vector<std::string>{"push connectionHostScene"});
  // This route names the inner scene in the host's own model and does not push it onto the inner
  // stage afterwards, so the test reads name and input from the model list.
  Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(w.Stage->Events[0].Model);
  ASSERT_TRUE(model);
  EXPECT_EQ(As<IQ3XString>(model->GetSceneModel(kConnectionHostSceneNameKey))->GetValue(),
            "meetingSetupScene");
  Ptr<IQ3XMeetingSetupSceneInfos> setup =
      Query<IQ3XMeetingSetupSceneInfos>(model->GetSceneModel(kConnectionHostSceneModelKey));
  ASSERT_TRUE(setup && setup->GetValidProc());
  EXPECT_EQ(setup->GetHostController(), w.Stage->Events[0].Controller);
  EXPECT_EQ(setup->GetMeetingConnectInfos(), meeting);
  EXPECT_EQ(entered, 0);

  // The second argument makes the controller report that the wizard should not be shown again.
  setup->GetValidProc()(MakeAs<IQ3XMeetingSetupController, TFakeScene>("meetingSetupScene", false));
  // The host is popped before the meeting is entered, so nothing of the setup stays on the stage.
  EXPECT_EQ(w.Stage->Trace(), (std::vector<std::string>{"push connectionHostScene", "pop"}));
  EXPECT_EQ(entered, 1);
  // Read back from the saved file. The choice is stored inverted, and the empty name is the one
  // the fake scene returned.
  EXPECT_EQ(w.Ini("", "GUIOptions"), R"({"dontShowMeetingWizard":true,"wizardfullname":""})");

  // The next join goes straight in.
  w.Router->RoutMainToMeetingSetup(w.StageIntf(), w.ConnectInfos, meeting, [&] { entered++; });
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(w.Stage->Events.size(), 2u);
}

// --- The single router --------------------------------------------------------------

TEST(SceneRoutingTest, ASecondRouterFailsTheSingletonAssertion) {
  TRoutingWorld w;
  // The fixture does not register the router itself, so this shows that the constructor did.
  ASSERT_EQ(SceneRouting(), Ptr<IQ3XSceneRouting>(w.Router));
  TLogCapture log;
  // A script of its own, so the failed router has no link to the services of the first one.
  TServiceScript script;
  EXPECT_THROW((void)Make<TQ3XSceneRouting>(MakeAs<IQ3XAsyncServiceFactory, TFakeAttendeeFactory>(&script),
                                            MakeAs<IQ3XAsyncTokenService, TFakeTokenService>(&script),
                                            w.Context, MakeAs<IQ3XSecurePasswordStore, TFakePasswordStore>()),
               std::exception);
  EXPECT_TRUE(test::LoggedAssert(log, "TQ3XSceneRouting is a singleton"));
  // The failed construction must leave the first router in place.
  EXPECT_EQ(SceneRouting(), Ptr<IQ3XSceneRouting>(w.Router));
}

}  // namespace q3x::scene_routing_test
