// The connect infos: the server address and the signed-in user's
// credentials and names, shared by reference between the main thread and
// the web-service threads. Every accessor takes the object's lock and copies
// the value in or out.
//
// The SOAP header never holds the password: it carries a placeholder, and
// the request writer asks GetSoapPasswordForEndpoint for the text of the
// header's password element alone, just while it writes it.
#pragma once

#include <string>

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

namespace rest {
struct IUserToken;
}

enum TQ3XConnectInfosErrorState { esNone, esUserIsDisabled, esSSOAuthenticationFailed, esCredentialsExpired };

struct IQ3XRESTConnectInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XRESTConnectInfos, IInterface, "{0F7D8C43-3B1A-4D8E-A9E2-6C1D44B0F4A7}")
  // Sets the last update to 0 and keeps the tokens.
  virtual void Clear() = 0;
  // The outside lock of the token checks and renewals.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual TDateTime GetLastUpdate() = 0;
  virtual void SetLastUpdate(TDateTime Value) = 0;
  // The REST login's user token (IUserToken of the REST data objects).
  virtual Ptr<rest::IUserToken> GetTokens() = 0;
  virtual void SetTokens(const Ptr<rest::IUserToken>& Value) = 0;
};

struct IQ3XBaseConnectInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XBaseConnectInfos, IInterface, "{B7E1C6A2-93F4-4C0B-8E5D-1A2F3C4D5E61}")
  virtual std::string GetQMDSAddress() = 0;
  virtual std::string GetLogin() = 0;
  virtual TQ3XSecureString GetPassword() = 0;
  virtual TQ3XSecureString GetOAuthId() = 0;
  virtual std::string GetCaptcha() = 0;
  virtual std::string GetChallenge() = 0;
  virtual void SetQMDSAddress(const std::string& Value) = 0;
  virtual void SetLogin(const std::string& Value) = 0;
  virtual void SetPassword(const TQ3XSecureString& Value) = 0;
  virtual void SetOAuthId(const TQ3XSecureString& Value) = 0;
  virtual void SetCaptcha(const std::string& Value) = 0;
  virtual void SetChallenge(const std::string& Value) = 0;
  virtual void SetREST(const Ptr<IQ3XRESTConnectInfos>& Value) = 0;
  virtual Ptr<IQ3XRESTConnectInfos> GetREST() = 0;
};

struct IQ3XConnectInfos : virtual IQ3XBaseConnectInfos {
  Q3X_INTERFACE(IQ3XConnectInfos, IQ3XBaseConnectInfos, "{3E9A7B10-5C2D-4F6E-8A1B-9C0D7E6F5A42}")
  virtual std::string GetOnlineHelp() = 0;
  virtual bool GetDelegateAuth() = 0;
  virtual std::string GetFirstName() = 0;
  virtual std::string GetLastName() = 0;
  // The full name when set, otherwise first name, a blank and last name.
  virtual std::string GetFullname() = 0;
  virtual void SetFullname(const std::string& Value) = 0;
  virtual std::string GetEmail() = 0;
  virtual std::string GetUserName() = 0;
  virtual void SetOnlineHelp(const std::string& Value) = 0;
  virtual void SetDelegateAuth(bool Value) = 0;
  virtual void SetFirstName(const std::string& Value) = 0;
  virtual void SetLastName(const std::string& Value) = 0;
  virtual void SetEmail(const std::string& Value) = 0;
  virtual void SetUserName(const std::string& Value) = 0;
  // Empties the credentials and names; keeps the server address, the full
  // name, the user name, the OAuth identifier, the flags and the tokens.
  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool GetWalletPasswordEmpty() = 0;
  virtual void SetWalletPasswordEmpty(bool Value) = 0;
  virtual bool GetIsAnonymous() = 0;
  virtual void SetIsAnonymous(bool Value) = 0;
  virtual TQ3XConnectInfosErrorState GetErrorState() = 0;
  virtual void SetErrorState(TQ3XConnectInfosErrorState Value) = 0;
};

// A new, empty instance (with a new REST part).
Ptr<IQ3XConnectInfos> CreateConnectInfos();
Ptr<IQ3XRESTConnectInfos> CreateRESTConnectInfos();

// The process-wide instance ("connectInfos" of the application context).
void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos);
Ptr<IQ3XConnectInfos> GetConnectInfosSingleton();

// The password store the SOAP password is resolved with (the keyring store
// by default; tests put in their own). Nil restores the default.
void SetSoapPasswordStore(const Ptr<IQ3XSecurePasswordStore>& AStore);

// The text the placeholder stands for: "enc:" + Base64 of the process-wide
// user's password (a keyring reference resolved), empty without connect
// infos. Sets the wallet-password-empty flag.
TQ3XSecureString GetSoapPassword();
// The same for a request to AEndpoint, but only when AEndpoint's host is the
// connect infos' server host; for any other host "enc:" alone (logged), so
// that the user's password never goes to a server it was not given for.
TQ3XSecureString GetSoapPasswordForEndpoint(const std::string& AEndpoint);

// The fixed text the SOAP header holds in place of a password.
inline constexpr std::string_view KSoapPasswordPlaceholder = "2AE87BFB-72F2-35F0-CE29-23A38EC50A10";

// Overwrites the characters with zeros in place.
void WipeString(std::string& S) noexcept;

}  // namespace q3x
