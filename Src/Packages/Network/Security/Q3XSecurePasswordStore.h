// The secure password store: passwords kept in the desktop keyring and
// referred to from configuration files by keyring references.
//
// A keyring reference is "wc:" followed by the Base64 text of the UTF-16LE
// form of a new braced GUID (107 characters, ending with "=="). Only the
// prefix means anything: the password is found by the account name alone.
// The transport form "enc:" + Base64 of the secret's UTF-8 bytes is what the
// web services send as the password.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

struct IQ3XSecurePasswordStore : virtual IInterface {
  Q3X_INTERFACE(IQ3XSecurePasswordStore, IInterface, "{AB33D73C-4763-49DB-91C7-39AB189C6FF7}")
  // Stores the password under the lower-cased account name and answers a new
  // keyring reference. When the keyring refuses, the password itself comes
  // back, for use in memory only: callers write a value to a file only when
  // IsKeyringReference holds for it. A blank account name or an empty
  // password stores nothing and answers an empty value.
  virtual TQ3XSecureString EncodePassword(const std::string& AAccountName,
                                          const TQ3XSecureString& APassword) = 0;
  // The password a keyring reference stands for (empty when the keyring has
  // none); any other value comes back unchanged.
  virtual TQ3XSecureString DecodePassword(const std::string& AAccountName,
                                          const TQ3XSecureString& APassword) = 0;
  // Removes the password stored under the lower-cased account name (none
  // stored is no failure); a blank name removes nothing.
  virtual void RemovePassword(const std::string& AAccountName) = 0;
  // "enc:" + Base64 of the UTF-8 bytes; a value that already starts with
  // "enc:" comes back unchanged.
  virtual TQ3XSecureString EncodeBase64(const TQ3XSecureString& Astr) = 0;
};

// A new store over the desktop keyring.
Ptr<IQ3XSecurePasswordStore> CreateSecurePasswordStore();

// The host name of the public cloud service (a build setting).
extern const char* const KPublicCloudHost;

// The account name of a user's sign-in password on a server: the login for
// the public cloud service or an unknown server, else
// "private-server_" + host + "_" + login.
std::string GetWalletLogin(const std::string& ALogin, const std::string& AQMDSUrl);
// The host part of a server URL (scheme, user part, port and path removed);
// an IPv6 literal keeps its brackets ("[::1]").
std::string GetUrlHost(const std::string& AUrl);

// Whether the value starts with a credential prefix ("wc:", "sha1:", "tok:",
// "tok_unauthenticated:", "jwt:", "jwt_unauthenticated:", "scryptsha1:",
// "oauth:", "saml:"; case-sensitive).
bool IsEncodedPassword(const TQ3XSecureString& AValue);
// Whether the value is a keyring reference ("wc:"): the only form of a
// password that is ever written to a file.
bool IsKeyringReference(const TQ3XSecureString& AValue);
// The value when it is a keyring reference, else an empty value.
TQ3XSecureString KeyringReferenceOrEmpty(const TQ3XSecureString& AValue);

// Account names are lower-cased with the Unicode simple mapping, the same
// in every locale.
std::string LowerAccountName(const std::string& AAccountName);

}  // namespace q3x
