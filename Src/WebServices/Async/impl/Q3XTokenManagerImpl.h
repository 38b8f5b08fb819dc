// The token manager over the token and user facades, the REST login wrapper
// and an operation list, with a main-thread timer for its checks and a
// chronometer that runs while a renewal or a re-creation is pending (the
// only guard against overlapping requests: after 30000 ms a check goes on
// anyway).
//
// The generation times are read from the program's clock in milliseconds,
// so that a simulated clock drives the whole manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Common/Q3XApplicationContext.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncTokenService.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XTokenManager final : public TInterfacedObject, public IQ3XTokenManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTokenManager)
  Q3X_CLASS_NAME(TQ3XTokenManager)

  // The milliseconds between two checks; a token is renewed when less than
  // KTokenExpiryAnticipation is left of it; a pending request holds the
  // checks for KBusyTooLong.
  static constexpr uint32_t KCheckInterval = 20000;
  static constexpr int64_t KTokenExpiryAnticipation = 60000;
  static constexpr uint32_t KBusyTooLong = 30000;
  // The expiry delays written into the REST token record, whatever the
  // token's own.
  static constexpr int32_t KRESTTokenExpiryDelay = 2592000;

  // Every argument is required (assertions "ci", "po", "ts", "us", none,
  // "ps", "bc", none). Sets the user facade up with AConnectInfos.
  TQ3XTokenManager(Ptr<IQ3XConnectInfos> AConnectInfos, Ptr<IQ3XAsyncTokenService> ATokenService,
                   Ptr<IQ3XAsyncUserService> AUserService, Ptr<IQ3XAsyncLoginServiceREST> ALoginServiceREST,
                   Ptr<IQ3XAsyncServiceOperationList> APendingOperations,
                   Ptr<IQ3XSecurePasswordStore> ASecurePasswordStore, Ptr<IQ3XChronometer> ABusyChronometer,
                   Ptr<IQ3XApplicationContext> AApplicationContext);
  ~TQ3XTokenManager() override;

  void StartManage(const IQ3XUserTokenPtr& AUserToken, bool ARememberPassword, bool AIsAnonymous,
                   TQ3XTokenManagerUpdateCallBack ACallBack) override;
  void StopManage() override;
  bool IsManaging() override { return FIsManaging; }

  // The answers, on the main thread: of the session renewal (a user token
  // or an error object), of a re-creation (user infos or an error object)
  // and of the remember-me login (the REST token record or an error object).
  void SessionTokenRenewed(const IInterfacePtr& AObservable);
  void NewTokensCreated(const IInterfacePtr& AObservable);
  void RememberMeLoginAnswered(const IInterfacePtr& AObservable);

  // The check the timer runs every KCheckInterval while managing.
  void CheckTokensExpiry();

 private:
  bool UserTokenIsValid(const IQ3XUserTokenPtr& AUserToken);
  void LoadCurrentToken(bool AOnlySessionToken);
  void AskRenewSessionToken();
  void AskNewTokens();
  void CredentialsExpired();
  // An error answer is logged with its class and untranslated message (what
  // failed, what the next check does) and forces a new token set then.
  void ForceAfterError(const IInterfacePtr& AObservable, std::string_view AWhile, std::string_view AThen);
  bool IsBusy() { return !FBusyChronometer->IsStopped(); }

  int64_t FSessionTokenExpiryDelay = 0;
  int64_t FSessionTokenGenerationDate = 0;  // the clock, in milliseconds
  int64_t FRefreshTokenExpiryDelay = 0;
  int64_t FRefreshTokenGenerationDate = 0;
  bool FIsAnonymous = false;
  bool FStartedEventFired = false;
  Ptr<IQ3XAsyncTokenService> FTokenService;
  Ptr<IQ3XAsyncUserService> FUserService;
  Ptr<IQ3XAsyncLoginServiceREST> FLoginServiceREST;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  IQ3XUserTokenPtr FUserToken;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XSecurePasswordStore> FSecurePasswordStore;
  std::unique_ptr<TQ3XUITimer> FCheckTokensExpiryTimer;
  bool FForceAskNewTokens = false;
  Ptr<IQ3XChronometer> FBusyChronometer;
  bool FIsManaging = false;
  TQ3XTokenManagerUpdateCallBack FCallBack;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  TQ3XSecureString FPasswordBackup;
  // A secret like the password: kept as a secure value and wiped on stop.
  TQ3XSecureString FRememberMeToken;
};

}  // namespace q3x
