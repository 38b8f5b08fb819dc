/*
 * Keeps a signed-in user's session and refresh tokens alive by renewing them shortly before they
 * run out. StartManage takes over a token set, publishes it through LoadCurrentToken and enables a
 * timer; each tick runs CheckTokensExpiry, which asks for a new session token, asks for a whole
 * new set, or does nothing. Answers come back through observer methods that store the new token,
 * publish it and stop the busy chronometer. An error answer leaves a flag that makes the next
 * check ask for a new set. StopManage ends the cycle and drops the secrets.
 */
#include "WebServices/Async/impl/Q3XTokenManagerImpl.h"

#include <cstdlib>
#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XLoginServiceREST.h"
#include "WebServices/Q3XRESTEngine.h"
#include "WebServices/Q3XRESTHelper.h"
#include "WebServices/Q3XVersionWebService.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x {

namespace {

constexpr const char* KRESTServerURI = "https://{qmds-server}/meet/services/json";
constexpr const char* KVersionInfosName = "VersionInfos";

// Whole milliseconds, while the delays carried by a token are in seconds; LoadCurrentToken
// converts them before CheckTokensExpiry compares the two.
int64_t TokenClockMs() { return ClockNow() / TicksPerMillisecond; }

const char* TrueFalse(bool AValue) { return AValue ? "True" : "False"; }

// Holds the REST connect infos' lock for a scope.
class TRESTConnectInfosLock {
 public:
  // AInfos must not be null. The lock owns a reference, so Unlock reaches the object that was
  // locked even if SetREST installs another one meanwhile. The body uses FInfos because AInfos has
  // been moved from.
  explicit TRESTConnectInfosLock(Ptr<IQ3XRESTConnectInfos> AInfos) : FInfos(std::move(AInfos)) {
    FInfos->Lock();
  }
  ~TRESTConnectInfosLock() { FInfos->Unlock(); }
  TRESTConnectInfosLock(const TRESTConnectInfosLock&) = delete;
  TRESTConnectInfosLock& operator=(const TRESTConnectInfosLock&) = delete;

 private:
  Ptr<IQ3XRESTConnectInfos> FInfos;
};

}  // namespace

TQ3XTokenManager::TQ3XTokenManager(
    Ptr<IQ3XConnectInfos> AConnectInfos, Ptr<IQ3XAsyncTokenService> ATokenService,
    Ptr<IQ3XAsyncUserService> AUserService, Ptr<IQ3XAsyncLoginServiceREST> ALoginServiceREST,
    Ptr<IQ3XAsyncServiceOperationList> APendingOperations, Ptr<IQ3XSecurePasswordStore> ASecurePasswordStore,
    Ptr<IQ3XChronometer> ABusyChronometer, Ptr<IQ3XApplicationContext> AApplicationContext) {
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  Q3X_ASSERT(ATokenService != nullptr, "ts");
  Q3X_ASSERT(AUserService != nullptr, "us");
  Q3X_ASSERT(ALoginServiceREST != nullptr);
  Q3X_ASSERT(ASecurePasswordStore != nullptr, "ps");
  Q3X_ASSERT(ABusyChronometer != nullptr, "bc");
  Q3X_ASSERT(AApplicationContext != nullptr);
  FConnectInfos = std::move(AConnectInfos);
  FTokenService = std::move(ATokenService);
  FUserService = std::move(AUserService);
  FLoginServiceREST = std::move(ALoginServiceREST);
  FPendingOperations = std::move(APendingOperations);
  FSecurePasswordStore = std::move(ASecurePasswordStore);
  FBusyChronometer = std::move(ABusyChronometer);
  FApplicationContext = std::move(AApplicationContext);
  FUserService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FBus = GetBus();
  FCheckTokensExpiryTimer = std::make_unique<TQ3XUITimer>();
  // Created idle: no check may run before StartManage has stored a token and enabled the timer.
  FCheckTokensExpiryTimer->SetEnabled(false);
  FCheckTokensExpiryTimer->SetInterval(KCheckInterval);
  FCheckTokensExpiryTimer->SetOnTimer([this](TObject*) { CheckTokensExpiry(); });
}

// The timer goes first because its handler captures this. Members declared after it, such as
// FBusyChronometer, would otherwise be destroyed while the timer still existed.
TQ3XTokenManager::~TQ3XTokenManager() { FCheckTokensExpiryTimer.reset(); }

// Valid means that both tokens are present and neither delay is negative. A delay of 0 passes: the
// token is loaded, and the next check already finds it due, since the limit is then 0 - 60000 ms.
bool TQ3XTokenManager::UserTokenIsValid(const IQ3XUserTokenPtr& AUserToken) {
  if (!AUserToken) {
    LogHook()->LogInfo(this, "TokenManager NOT UserTokenIsValid");
    return false;
  }
  const std::string session = AUserToken->GetSessionToken();
  const std::string refresh = AUserToken->GetRefreshToken();
  const int32_t sessionDelay = AUserToken->GetSessionTokenExpiryDelay();
  const int32_t refreshDelay = AUserToken->GetRefreshTokenExpiryDelay();
  if (!session.empty() && sessionDelay >= 0 && !refresh.empty() && refreshDelay >= 0) return true;
  // The lengths of the tokens only: a token never goes to the log.
  LogHook()->LogInfo(this, "TokenManager NOT UserTokenIsValid");
  LogHook()->LogInfo(this, " TokenManager session token length=%s", {std::to_string(session.size())});
  LogHook()->LogInfo(this, " TokenManager session token expiry delay=%s", {std::to_string(sessionDelay)});
  LogHook()->LogInfo(this, " TokenManager refresh token=%s", {std::to_string(refresh.size())});
  LogHook()->LogInfo(this, " TokenManager refresh token expiry delay=%s", {std::to_string(refreshDelay)});
  return false;
}

// Management starts even with an unusable token: the timer runs and a later check can obtain a new
// set. On a fresh manager both refresh values are still 0, so the first check compares the clock
// with 0 - 60000 and goes straight to AskNewTokens.
void TQ3XTokenManager::StartManage(const IQ3XUserTokenPtr& AUserToken, bool ARememberPassword,
                                   bool AIsAnonymous, TQ3XTokenManagerUpdateCallBack ACallBack) {
  Q3X_ASSERT(AUserToken != nullptr);
  if (FIsManaging) {
    LogHook()->LogWarning(this, "TokenManager StartManage stops previous management before starting");
    StopManage();
  }
  LogHook()->LogInfo(this, "TokenManager StartManage");
  FIsManaging = true;
  FUserToken = AUserToken;
  std::string rememberMeToken = FUserToken->GetRememberMeToken();
  FRememberMeToken = TQ3XSecureString(rememberMeToken);
  FIsAnonymous = AIsAnonymous;
  FForceAskNewTokens = false;
  FCallBack = std::move(ACallBack);
  FStartedEventFired = false;
  // Must come before LoadCurrentToken, which overwrites the password in the connect infos with the
  // session token. Without ARememberPassword the backup stays empty, and AskNewTokens can only use
  // the remember-me token.
  if (ARememberPassword) FPasswordBackup = FConnectInfos->GetPassword();
  if (UserTokenIsValid(FUserToken))
    LoadCurrentToken(false);
  else
    LogHook()->LogWarning(this, "TokenManager invalid usertoken received after starting");
  FBusyChronometer->Stop();
  FCheckTokensExpiryTimer->SetEnabled(true);
}

// Publishes FUserToken, which must be set and valid, to the REST record and to the connect infos'
// password. With AOnlySessionToken the refresh token's date, delay and record entry stay as they
// were, so its lifetime keeps counting from the last full load.
void TQ3XTokenManager::LoadCurrentToken(bool AOnlySessionToken) {
  LogHook()->LogWarning(this, "TokenManager LoadCurrentToken");
  const std::string prefix = FIsAnonymous ? "jwt_unauthenticated:" : "jwt:";
  std::string session = FUserToken->GetSessionToken();
  // Adds the prefix just once: "abc" becomes "jwt:abc", while "jwt:abc" stays as it is.
  if (!session.starts_with(prefix)) session = prefix + session;
  {
    const Ptr<IQ3XRESTConnectInfos> rest = FConnectInfos->GetREST();
    // Held over the whole update, so that code taking the same lock can't meet a new session token
    // beside an old refresh token, and two callers can't both create the record. It is released
    // before the callback runs.
    TRESTConnectInfosLock lock(rest);
    Ptr<rest::IUserToken> record = rest->GetTokens();
    if (!record) {
      record = MakeAs<rest::IUserToken, rest::TUserToken>();
      rest->SetTokens(record);
    }
    rest->SetLastUpdate(Now());
    if (!AOnlySessionToken) {
      FRefreshTokenGenerationDate = TokenClockMs();
      // Widened before multiplying: 2592000 seconds give 2592000000 ms, more than an int32_t can
      // hold.
      FRefreshTokenExpiryDelay = int64_t{FUserToken->GetRefreshTokenExpiryDelay()} * 1000;
      record->SetrefreshTokenExpiryDelay(KRESTTokenExpiryDelay);
      record->SetrefreshToken(FUserToken->GetRefreshToken());
    }
    FSessionTokenGenerationDate = TokenClockMs();
    FSessionTokenExpiryDelay = int64_t{FUserToken->GetSessionTokenExpiryDelay()} * 1000;
    record->SetsessionTokenExpiryDelay(KRESTTokenExpiryDelay);
    record->SetsessionToken(std::string_view(session));
  }
  // The secure value takes the text and wipes the plain copy.
  FConnectInfos->SetPassword(TQ3XSecureString(session));
  LogHook()->LogInfo(this, "TokenManager process CallBack");
  if (FCallBack && !FStartedEventFired) {
    LogHook()->LogInfo(this, "TokenManager process CallBack BEFORE Execute");
    // Set before the call, so that a callback leading back here isn't run a second time. The
    // callback thus fires once per StartManage, at the first successful load, which may be a later
    // re-creation if the starting token was invalid.
    FStartedEventFired = true;
    FCallBack();
    LogHook()->LogInfo(this, "TokenManager process CallBack AFTER Execute");
  }
}

void TQ3XTokenManager::CheckTokensExpiry() {
  const bool busy = IsBusy();
  bool busyTooLong = false;
  if (busy) {
    // A request sent at one check is still pending 20 s later, so that check is skipped; at 40 s
    // the limit of 30 s is passed and the check goes on.
    busyTooLong = FBusyChronometer->GetElapsedTime() > KBusyTooLong;
    if (busyTooLong) LogHook()->LogWarning(this, "TokenManager was busy too long");
  }
  if (busy && !busyTooLong) {
    LogHook()->LogDebug(this, "TokenManager straps check tokens expiry because it's busy");
    return;
  }
  // Needed after a timeout: both Ask methods return at once while the chronometer runs, so the
  // abandoned request would otherwise block its successor.
  FBusyChronometer->Stop();
  const int64_t now = TokenClockMs();
  // The refresh token is tested first, because a new set brings a new session token too. A token
  // of 3600 s is due once more than 3540000 ms have passed. The absolute value makes a clock set
  // far back trigger a request as well, instead of postponing it by the size of the jump.
  if (std::llabs(now - FRefreshTokenGenerationDate) > FRefreshTokenExpiryDelay - KTokenExpiryAnticipation ||
      FForceAskNewTokens) {
    LogHook()->LogInfo(this, "TokenManager force (%s) or anticipates a refresh token expiration",
                       {TrueFalse(FForceAskNewTokens)});
    AskNewTokens();
  } else if (std::llabs(now - FSessionTokenGenerationDate) >
             FSessionTokenExpiryDelay - KTokenExpiryAnticipation) {
    LogHook()->LogInfo(this, "TokenManager anticipates a session token expiration");
    AskRenewSessionToken();
  }
}

void TQ3XTokenManager::AskRenewSessionToken() {
  if (IsBusy()) {
    LogHook()->LogWarning(this, "TokenManager has strapped AskRenewSessionToken because it's busy");
    return;
  }
  LogHook()->LogInfo(this, "TokenManager is asking for renew session token");
  // Started before the request goes out, so that even an immediate answer finds it running and
  // stops it. Started afterwards, it would mark the manager busy with nothing pending.
  FBusyChronometer->Start();
  // The server address is read again for each renewal, while the refresh token and login travel as
  // arguments of the call below.
  FTokenService->SetUp("", TQ3XSecureString(), FConnectInfos->GetQMDSAddress());
  FPendingOperations->Start(
      FTokenService->refreshMyToken(FUserToken->GetRefreshToken(), FConnectInfos->GetLogin()),
      Method2Observer(this, &TQ3XTokenManager::SessionTokenRenewed));
}

void TQ3XTokenManager::SessionTokenRenewed(const IInterfacePtr& AObservable) {
  if (const IQ3XUserTokenPtr token = Query<IQ3XUserToken>(AObservable)) {
    LogHook()->LogInfo(this, "TokenManager has received a renewed session token");
    // FUserToken is null after StopManage, so an answer arriving late is dropped. The answer must
    // carry a refresh token too, or UserTokenIsValid refuses it; the old token and its dates then
    // stay and the next check asks again.
    if (FUserToken && UserTokenIsValid(token)) {
      FUserToken = token;
      LoadCurrentToken(true);
    } else {
      LogHook()->LogWarning(this, "TokenManager invalid usertoken received after renewing the session token");
    }
  } else {
    ForceAfterError(AObservable, "renewing the session token", "ask for new tokens creation");
  }
  FBusyChronometer->Stop();
}

void TQ3XTokenManager::ForceAfterError(const IInterfacePtr& AObservable, std::string_view AWhile,
                                       std::string_view AThen) {
  const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(AObservable);
  // An answer that isn't an error object, null included, forces nothing; the next check then
  // decides from the dates alone.
  if (!error) return;
  LogHook()->LogWarning(this, "TokenManager has encountered an error while " + std::string(AWhile) + " (" +
                                  error->GetExceptionClass() + ": " + error->GetExceptionMsg(wseNone) +
                                  "), will " + std::string(AThen) + " at next check");
  FForceAskNewTokens = true;
}

// Obtains a complete new set, preferring the remember-me token over the saved password. With
// neither there is nothing to sign in with, so the credentials are reported as expired without a
// request.
void TQ3XTokenManager::AskNewTokens() {
  if (IsBusy()) {
    LogHook()->LogWarning(this, "TokenManager has strapped AskNewTokens because it's busy");
    return;
  }
  if (FRememberMeToken.IsEmpty() && FPasswordBackup.IsEmpty()) {
    LogHook()->LogDebug(this, "Disconnect user RememberMeToken=%s Backup=%s",
                        {TrueFalse(FRememberMeToken.IsEmpty()), TrueFalse(FPasswordBackup.IsEmpty())});
    CredentialsExpired();
    return;
  }
  LogHook()->LogDebug(this, "TokenManager is asking for new tokens");
  FBusyChronometer->Start();
  // Cleared as the request starts; an error reported to NewTokensCreated sets it again through
  // ForceAfterError, which gives one retry per check.
  FForceAskNewTokens = false;
  if (!FRememberMeToken.IsEmpty()) {
    FLoginServiceREST->Setup(FConnectInfos, nullptr, KRESTServerURI);
    const Ptr<IQ3XJX2RequestInfos> requestInfos = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    requestInfos->SetManaged(false);
    const Ptr<rest::ILoginWithRememberMeTokenDto> login =
        MakeAs<rest::ILoginWithRememberMeTokenDto, rest::TLoginWithRememberMeTokenDto>();
    login->SetrememberMeToken(FRememberMeToken);
    login->SetdeviceInfo(TQ3XRESTHelper::GetDeviceInfoDto());
    // Servers before 17.1.7 know the /v1 path only. Without the server's
    // version infos the current path is asked.
    bool v1 = false;
    if (const Ptr<IQ3XVersionInfos> version =
            Query<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf(KVersionInfosName)))
      v1 = rest::UseLoginV1Operations(version->GetProtocolVersion());
    else
      LogHook()->LogWarning(this, "TokenManager found no VersionInfos, asks /login/remember-me-token");
    const Ptr<IQ3XAsyncServiceOperation> operation =
        v1 ? FLoginServiceREST->LoginWithRememberMeToken_1(requestInfos, Ptr<IJX2>(login))
           : FLoginServiceREST->LoginWithRememberMeToken(requestInfos, Ptr<IJX2>(login));
    // This answer is a REST record rather than user infos, hence an observer of its own that
    // converts it before joining the path of the password case.
    FPendingOperations->Start(operation, Method2Observer(this, &TQ3XTokenManager::RememberMeLoginAnswered));
  } else {
    FConnectInfos->GetREST()->Clear();
    // The connect infos hold the session token as password since LoadCurrentToken. The user's own
    // password has to be back before the call, because the user service was set up with these same
    // connect infos.
    FConnectInfos->SetPassword(FPasswordBackup);
    FPendingOperations->Start(FUserService->GetMyUserInfos(),
                              Method2Observer(this, &TQ3XTokenManager::NewTokensCreated));
  }
}

// Turns the REST record into user infos and hands them to NewTokensCreated. Both a record and a
// success flag are required; any other answer reports expired credentials at once, without the
// retry that ForceAfterError arranges in the password case.
void TQ3XTokenManager::RememberMeLoginAnswered(const IInterfacePtr& AObservable) {
  const Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(AObservable);
  const Ptr<IQ3XJX2ResponseInfos> infos = response ? response->GetInfos() : nullptr;
  const Ptr<rest::IUserToken> record = Query<rest::IUserToken>(AObservable);
  if (record && infos && infos->GetSuccess().AsBoolean()) {
    const IQ3XUserTokenPtr token = MakeAs<IQ3XUserToken, TQ3XUserToken>(
        record->GetrefreshToken().ToString(), record->GetrefreshTokenExpiryDelay().AsInteger(),
        record->GetsessionToken().ToString(), record->GetsessionTokenExpiryDelay().AsInteger(),
        record->GetrememberMeToken().ToString());
    // Filler around the token: NewTokensCreated reads nothing but GetUserToken.
    const IQ3XUserInfosPtr user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
        MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(), 0, UserOnlineStatusType::UNKNOWN, token, nullptr);
    NewTokensCreated(user);
    return;
  }
  LogHook()->LogDebug(this, "Login with remember me failed");
  CredentialsExpired();
}

void TQ3XTokenManager::NewTokensCreated(const IInterfacePtr& AObservable) {
  if (const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AObservable)) {
    LogHook()->LogInfo(this, "TokenManager has received new created tokens");
    const IQ3XUserTokenPtr token = user->GetUserToken();
    // User infos without a token set keep the one held: the next renewal
    // needs its refresh token.
    if (token) FUserToken = token;
    // Tests the token received, not the one held, so an answer without a token isn't loaded as if
    // it were new. When the load is skipped the old dates stay, and the next check decides from
    // them.
    if (UserTokenIsValid(token))
      LoadCurrentToken(false);
    else
      LogHook()->LogWarning(this, "TokenManager invalid usertoken received after asking tokens creation");
  } else {
    ForceAfterError(AObservable, "asking tokens creation", "ask again");
  }
  FBusyChronometer->Stop();
}

void TQ3XTokenManager::CredentialsExpired() {
  // Set before the message is sent, so that a receiver reading the connect infos already finds the
  // reason.
  FConnectInfos->SetErrorState(esCredentialsExpired);
  FBus->Send(cBusChannel_Credentials_Expired, nullptr);
  FBusyChronometer->Stop();
}

void TQ3XTokenManager::StopManage() {
  if (!FIsManaging) {
    LogHook()->LogWarning(
        this, "TokenManager has been asked to stop manage tokens but has not started, so ignore it");
    return;
  }
  LogHook()->LogDebug(this, "TokenManager stop managing tokens");
  // Keeps a load that happens after the stop from running the callback; StartManage resets the
  // flag.
  FStartedEventFired = true;
  FPasswordBackup = TQ3XSecureString();
  FRememberMeToken = TQ3XSecureString();
  FCheckTokensExpiryTimer->SetEnabled(false);
  FBusyChronometer->Stop();
  if (FUserToken) {
    FUserToken->Clean();
    // A request may still be answered after this point, and SessionTokenRenewed recognizes that
    // case by the null token.
    FUserToken = nullptr;
  }
  FIsManaging = false;
}

}  // namespace q3x
