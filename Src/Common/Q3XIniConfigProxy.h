// The converters of the [Proxy] password of config.ini, and the password
// store they go through.
//
// The file holds the proxy password only as a keyring reference ("wc:...").
// Reading turns a reference back into the password kept in the store; a
// clear password written before the keyring was used reads as it stands and
// goes into the store on the next save. Writing hands a clear password to the
// store and writes the reference it answers; when the store refuses, the key
// gets an empty value (and so is left out of the file), so the password is
// never written in clear.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// Where the configuration keeps its passwords (the desktop keyring).
struct IQ3XIniPasswordStore : virtual IInterface {
  Q3X_INTERFACE(IQ3XIniPasswordStore, IInterface, "{5E0C7A51-2B8D-4F6A-9C31-7D2E4B8A6F10}")
  // Stores the password under the account name and returns the reference
  // ("wc:..."); anything else means the store refused it.
  virtual TQ3XSecureString EncodePassword(const std::string& AAccountName,
                                          const TQ3XSecureString& APassword) = 0;
  // The password a reference stands for (empty when there is none); another
  // text comes back as it is.
  virtual TQ3XSecureString DecodePassword(const std::string& AAccountName,
                                          const TQ3XSecureString& AValue) = 0;
};

// The store the converters use; nil puts back the default, which refuses
// every password and knows no reference.
void SetIniConfigPasswordStore(const Ptr<IQ3XIniPasswordStore>& AStore);
Ptr<IQ3XIniPasswordStore> GetIniConfigPasswordStore();

// Whether the text is a credential rather than a clear password: it starts
// with "wc:", "sha1:", "tok:", "tok_unauthenticated:", "jwt:",
// "jwt_unauthenticated:", "scryptsha1:", "oauth:" or "saml:" (case-sensitive).
bool IsEncodedPassword(const TQ3XSecureString& AValue);

// The keyring account of the [Proxy] password.
inline constexpr const char* KIniProxyPasswordAccount = "QCL proxy password";

namespace IniConfigProxy {
// Read converter: a credential goes through the store, a clear text stays.
TQ3XSecureString DecodePassword(const TQ3XSecureString& AValue);
// Write converter: a keyring reference stays; any other text goes into the
// store, and the reference it answers is written, else an empty value.
TQ3XSecureString EncodePassword(const TQ3XSecureString& AValue);
}  // namespace IniConfigProxy

}  // namespace q3x
