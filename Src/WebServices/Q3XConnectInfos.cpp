/*
 * Holds the connection data of the signed-in user behind locks, and derives the SOAP password from
 * it. One connect infos object and one password store are shared by the process and guarded by a
 * common mutex. The SOAP functions fetch that object, decode its stored password with the store
 * and return it encoded again. For a given endpoint this happens only if its host is that of the
 * signed-in server.
 */
#include "WebServices/Q3XConnectInfos.h"

#include <cstring>
#include <mutex>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/RESTQCL.h"

namespace q3x {

namespace connect_infos_detail {

// Uses two locks. FLock protects a single getter or setter call; FRESTLock is what callers hold
// through Lock and Unlock to keep several calls together. The accessors don't take FRESTLock, so
// it only excludes callers that lock too, as LoadCurrentToken does.
class TQ3RESTConnectInfo final : public TInterfacedObject, public IQ3XRESTConnectInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRESTConnectInfos)
  void Clear() override {
    // SetLastUpdate takes FLock again on the same thread, which is why that mutex is recursive.
    // The token record is kept; only the update time goes back to zero.
    std::lock_guard g(FLock);
    SetLastUpdate(TDateTime(0));
  }
  // Recursive, so one thread may nest its locks, but each Lock needs its own Unlock on that same
  // thread.
  void Lock() override { FRESTLock.lock(); }
  void Unlock() override { FRESTLock.unlock(); }
  TDateTime GetLastUpdate() override {
    std::lock_guard g(FLock);
    return FLastUpdate;
  }
  void SetLastUpdate(TDateTime Value) override {
    std::lock_guard g(FLock);
    FLastUpdate = Value;
  }
  Ptr<rest::IUserToken> GetTokens() override {
    std::lock_guard g(FLock);
    // Hands out the shared record itself. FLock covers the pointer, not the record's fields, so
    // changes to them belong between Lock and Unlock.
    return FTokens;
  }
  void SetTokens(const Ptr<rest::IUserToken>& Value) override {
    std::lock_guard g(FLock);
    FTokens = Value;
  }

 private:
  std::recursive_mutex FLock;
  std::recursive_mutex FRESTLock;
  TDateTime FLastUpdate{0};
  Ptr<rest::IUserToken> FTokens;
};

// FLock isn't recursive here: a method holding it must touch the fields directly and never call
// another accessor, or it deadlocks. Clear and IsEmpty do call accessors, so they take no lock
// themselves and other threads may see or cause changes between their steps.
class TQ3XConnectInfos final : public TInterfacedObject, public IQ3XConnectInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectInfos)

#define Q3X_CI_FIELD(TYPE, GETTER, SETTER, FIELD) \
  TYPE GETTER() override {                        \
    std::lock_guard g(FLock);                     \
    return FIELD;                                 \
  }                                               \
  void SETTER(const TYPE& Value) override {       \
    std::lock_guard g(FLock);                     \
    FIELD = Value;                                \
  }
  Q3X_CI_FIELD(std::string, GetQMDSAddress, SetQMDSAddress, FQMDSAddress)
  Q3X_CI_FIELD(std::string, GetLogin, SetLogin, FLogin)
  Q3X_CI_FIELD(TQ3XSecureString, GetPassword, SetPassword, FPassword)
  Q3X_CI_FIELD(TQ3XSecureString, GetOAuthId, SetOAuthId, FOAuthId)
  Q3X_CI_FIELD(std::string, GetCaptcha, SetCaptcha, FCaptcha)
  Q3X_CI_FIELD(std::string, GetChallenge, SetChallenge, FChallenge)
  Q3X_CI_FIELD(Ptr<IQ3XRESTConnectInfos>, GetREST, SetREST, FREST)
  Q3X_CI_FIELD(std::string, GetOnlineHelp, SetOnlineHelp, FOnlineHelp)
  Q3X_CI_FIELD(std::string, GetFirstName, SetFirstName, FFirstName)
  Q3X_CI_FIELD(std::string, GetLastName, SetLastName, FLastName)
  Q3X_CI_FIELD(std::string, GetEmail, SetEmail, FEmail)
  Q3X_CI_FIELD(std::string, GetUserName, SetUserName, FUserName)
#undef Q3X_CI_FIELD

#define Q3X_CI_FLAG(TYPE, GETTER, SETTER, FIELD) \
  TYPE GETTER() override {                       \
    std::lock_guard g(FLock);                    \
    return FIELD;                                \
  }                                              \
  void SETTER(TYPE Value) override {             \
    std::lock_guard g(FLock);                    \
    FIELD = Value;                               \
  }
  Q3X_CI_FLAG(bool, GetDelegateAuth, SetDelegateAuth, FDelegateAuth)
  Q3X_CI_FLAG(bool, GetWalletPasswordEmpty, SetWalletPasswordEmpty, FWalletPasswordEmpty)
  Q3X_CI_FLAG(bool, GetIsAnonymous, SetIsAnonymous, FIsAnonymous)
  Q3X_CI_FLAG(TQ3XConnectInfosErrorState, GetErrorState, SetErrorState, FErrorState)
#undef Q3X_CI_FLAG

  std::string GetFullname() override {
    std::lock_guard g(FLock);
    // A full name that was set wins, even if the first or last name changes later. Otherwise the
    // two are joined; with both empty the result is a single space, not an empty string.
    return FFullname.empty() ? FFirstName + " " + FLastName : FFullname;
  }
  void SetFullname(const std::string& Value) override {
    std::lock_guard g(FLock);
    FFullname = Value;
  }

  // The server address is kept, so IsEmpty stays false afterwards while one is set.
  void Clear() override {
    SetCaptcha({});
    SetChallenge({});
    SetOnlineHelp({});
    SetLogin({});
    SetPassword(TQ3XSecureString());
    SetFirstName({});
    SetLastName({});
    SetEmail({});
    SetDelegateAuth(false);
    if (Ptr<IQ3XRESTConnectInfos> rest = GetREST()) {
      // Waits for a token update in progress under the same lock, so the reset can't fall into the
      // middle of it.
      rest->Lock();
      rest->Clear();
      rest->Unlock();
    }
  }

  bool IsEmpty() override {
    return GetQMDSAddress().empty() && GetCaptcha().empty() && GetChallenge().empty() &&
           GetOnlineHelp().empty() && GetLogin().empty() && GetPassword().GetLength() == 0 &&
           GetFirstName().empty() && GetLastName().empty() && GetEmail().empty();
  }

 private:
  std::mutex FLock;
  // Present from construction, so GetREST gives null only after a null was passed to SetREST.
  Ptr<IQ3XRESTConnectInfos> FREST = CreateRESTConnectInfos();
  std::string FQMDSAddress, FCaptcha, FChallenge, FOnlineHelp;
  bool FDelegateAuth = false;
  std::string FLogin;
  TQ3XSecureString FPassword;
  std::string FFirstName, FLastName, FFullname, FEmail, FUserName;
  bool FWalletPasswordEmpty = false;
  bool FIsAnonymous = false;
  TQ3XConnectInfosErrorState FErrorState = esNone;
  TQ3XSecureString FOAuthId;
};

struct TConnectInfosGlobals {
  std::mutex Lock;
  Ptr<IQ3XConnectInfos> Instance;
  Ptr<IQ3XSecurePasswordStore> Store;
};

TConnectInfosGlobals& Globals() {
  // Built on first use, which C++ makes thread-safe, so it is ready even for calls made while
  // other static objects are being initialized.
  static TConnectInfosGlobals g;
  return g;
}

Ptr<IQ3XSecurePasswordStore> Store() {
  TConnectInfosGlobals& g = Globals();
  std::lock_guard l(g.Lock);
  // Testing and creating under one lock keeps two threads from making two stores.
  // CreateSecurePasswordStore must not call back into functions that take this mutex. After
  // SetSoapPasswordStore with null, the next call creates a new store.
  if (!g.Store) g.Store = CreateSecurePasswordStore();
  return g.Store;
}

TQ3XSecureString SoapPasswordOf(const Ptr<IQ3XConnectInfos>& AInfos) {
  const Ptr<IQ3XSecurePasswordStore> store = Store();
  const std::string account = GetWalletLogin(AInfos->GetLogin(), AInfos->GetQMDSAddress());
  const TQ3XSecureString password = AInfos->GetPassword();
  TQ3XSecureString plain;
  if (!account.empty() && !password.IsEmpty()) plain = store->DecodePassword(account, password);
  // Records the outcome at each call, so the flag also returns to false once a password can be
  // decoded. It is true for a missing account, a missing password or an empty decoding result.
  AInfos->SetWalletPasswordEmpty(plain.IsEmpty());
  return store->EncodeBase64(plain);
}

}  // namespace connect_infos_detail

Ptr<IQ3XConnectInfos> CreateConnectInfos() {
  return MakeAs<IQ3XConnectInfos, connect_infos_detail::TQ3XConnectInfos>();
}

Ptr<IQ3XRESTConnectInfos> CreateRESTConnectInfos() {
  return MakeAs<IQ3XRESTConnectInfos, connect_infos_detail::TQ3RESTConnectInfo>();
}

void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  auto& g = connect_infos_detail::Globals();
  std::lock_guard l(g.Lock);
  g.Instance = AConnectInfos;
}

Ptr<IQ3XConnectInfos> GetConnectInfosSingleton() {
  auto& g = connect_infos_detail::Globals();
  std::lock_guard l(g.Lock);
  // The returned reference keeps the object alive for the caller even if SetConnectInfos replaces
  // it right after.
  return g.Instance;
}

void SetSoapPasswordStore(const Ptr<IQ3XSecurePasswordStore>& AStore) {
  auto& g = connect_infos_detail::Globals();
  std::lock_guard l(g.Lock);
  // Affects later calls; a password computation already running keeps the store it fetched.
  g.Store = AStore;
}

namespace connect_infos_detail {
// The connect infos of the process; null, with an error logged, when none
// were set.
Ptr<IQ3XConnectInfos> SingletonOrLog() {
  Ptr<IQ3XConnectInfos> infos = GetConnectInfosSingleton();
  if (!infos) LogHook()->LogError(nullptr, "GetConnectInfosSingleton returns nil");
  return infos;
}
}  // namespace connect_infos_detail

TQ3XSecureString GetSoapPassword() {
  const Ptr<IQ3XConnectInfos> infos = connect_infos_detail::SingletonOrLog();
  return infos ? connect_infos_detail::SoapPasswordOf(infos) : TQ3XSecureString();
}

TQ3XSecureString GetSoapPasswordForEndpoint(const std::string& AEndpoint) {
  const Ptr<IQ3XConnectInfos> infos = connect_infos_detail::SingletonOrLog();
  if (!infos) return {};
  const std::string serverHost = GetUrlHost(infos->GetQMDSAddress());
  // The test for an empty host matters: without it, an unset server address would match an
  // endpoint that has no host either. Hosts that differ only in ASCII letter case are taken as
  // equal.
  if (serverHost.empty() || !SameTextAscii(serverHost, GetUrlHost(AEndpoint))) {
    LogHook()->LogWarning(nullptr, "SOAP password withheld: the endpoint is not on the signed-in server");
    // Unlike the empty result for missing connect infos, this is a fixed non-empty text. The
    // wallet flag keeps its value, since SoapPasswordOf isn't run.
    return TQ3XSecureString("enc:");
  }
  return connect_infos_detail::SoapPasswordOf(infos);
}

void WipeString(std::string& S) noexcept {
  // explicit_bzero, because a compiler may drop a plain memset on a buffer that isn't read again.
  // The length is kept: five characters become five zero bytes.
  if (!S.empty()) explicit_bzero(S.data(), S.size());
}

}  // namespace q3x
