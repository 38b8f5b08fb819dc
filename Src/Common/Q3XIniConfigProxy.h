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

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// Where the configuration keeps its passwords: the secure password store
// over the desktop keyring.
using IQ3XIniPasswordStore = IQ3XSecurePasswordStore;

// The store the converters use; the start-up installs the keyring store.
// Nil puts back the default, which refuses every password and knows no
// reference (tests use it so that nothing reaches the desktop keyring).
void SetIniConfigPasswordStore(const Ptr<IQ3XIniPasswordStore>& AStore);
Ptr<IQ3XIniPasswordStore> GetIniConfigPasswordStore();

// The keyring account of the [Proxy] password.
inline constexpr const char* KIniProxyPasswordAccount = "QCL proxy password";

namespace IniConfigProxy {
// Read converter: a credential goes through the store, a clear text stays.
TQ3XSecureString DecodePassword(const TQ3XSecureString& AValue);
// Write converter: a keyring reference stays; any other text goes into the
// store, and the reference it answers is written, else an empty value.
TQ3XSecureString EncodePassword(const TQ3XSecureString& AValue);
}  // namespace IniConfigProxy

namespace IniConfigServer {
// Write converter of a server's password: only a keyring reference is
// written; anything else (a password the keyring refused, a token) gives an
// empty value, which leaves the key out of the file.
TQ3XSecureString KeepKeyringReference(const TQ3XSecureString& AValue);
}  // namespace IniConfigServer

}  // namespace q3x
