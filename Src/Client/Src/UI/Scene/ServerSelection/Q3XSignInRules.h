// The rules of the sign-in road that hold no state: how a typed server
// address becomes the address asked, which server versions this client
// speaks to, the reconnect delay and its countdown text, how the connection
// host splits its width, the credential a password sign-in sends, what a
// refused sign-in answer leads to, and when a launch link's login and
// password may be used. The scenes call them; the tests read them as tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// The context name of the accepted version answer of the server being
// signed into.
inline constexpr char cCtxVersionInfos[] = "VersionInfos";

// AText without the characters below code 33 at both ends.
std::string TrimControlCharacters(const std::string& AText);
// AText with the ASCII letters A to Z lowered.
std::string LowerAscii(std::string AText);

// -- server selection ----------------------------------------------------------

// What Connect makes of a typed address: the address to ask (empty when it
// is refused) or the language-string key of the refusal
// ("RS_EMPTY_QMDSADDRESS", "RSInvalidHost").
struct TQ3XServerAddressCheck {
  std::string Address;
  std::string ErrorKey;
};
// Trimmed; empty is refused; "https://" goes in front of an address without
// "http://" or "https://"; only a scheme, no host or a control character or
// blank inside is refused; then FormatAddress. An "http://" address is asked
// as its "https://" form: the sign-in sends credentials.
TQ3XServerAddressCheck CheckServerAddress(const std::string& ATyped);
// https://host[:port]/<first path segment>/[?query]: user, password, fragment
// and deeper segments dropped, a document cut, "meet/" added when "meet" is
// missing before the query (with a warning and the resulting address logged).
std::string FormatAddress(const std::string& AAddress);

// Whether a server of protocol version AServer speaks with this client: the
// same program family and major number (17.1.x).
bool IsCompatibleServerVersion(const TQ3XProtocolVersion& AServer);
// "Client %s is not compatible with QMDS %s", both versions with their build.
std::string IncompatibleServerText(const TQ3XProtocolVersion& AServer);

// The reconnect delay: 60000 ms plus ARandomBelow(540000).
using TQ3XRandomBelow = std::function<int32_t(int32_t ABound)>;
int32_t ReconnectDelayMs(const TQ3XRandomBelow& ARandomBelow);
// AErrorMessage, a blank and "Try to automatically connect in %d sec." with
// the whole seconds left, never below 0.
std::string ReconnectCountdownText(const std::string& AErrorMessage, int32_t ARemainingMs);
// The message of a failed version call: "You have been disconnected. " for a
// signed-in user, the TLS advice with the server address for a rejected
// certificate, otherwise the error's text and a line feed.
std::string VersionCallErrorText(bool ASignedIn, bool ACertificateRejected, const std::string& AErrorText,
                                 const std::string& AAddress);

// The error label's style for a message: "error_labelstyle" (fewer than three
// lines, at most 200 characters), "small_error_labelstyle" (fewer than three
// lines, longer) or "smaller_error_labelstyle" (three lines or more).
std::string ErrorLabelStyle(const std::string& AMessage);
// A proxy refusal ("Proxy Authentication Required" and "407") becomes the
// proxy-settings advice; anything else stays.
std::string ServerSelectionErrorText(const std::string& AMessage);

// -- the connection host ---------------------------------------------------------

struct TQ3XHostColumns {
  float LogoWidth = 0;
  float ContentWidth = 0;
};
// From 1516 on each column is half the width; below, the content is 758
// wide and the logo takes the rest, or nothing when that is under 151.6.
TQ3XHostColumns ConnectionHostColumns(float AWidth);

// -- password sign-in -------------------------------------------------------------

// The credential sent for the password text APassword: "jwt:" texts as they
// are; without delegated authentication the scrypt credential of a plain
// password (raises EQ3XSCryptError when none can be made) and any other
// credential text as it is; with it a keyring reference as it is, otherwise
// "enc:" and Base64.
TQ3XSecureString SignInCredential(const std::string& ALogin, const TQ3XSecureString& APassword,
                                  bool ADelegateAuth, IQ3XSecurePasswordStore& AStore);

enum class TQ3XAuthType : uint8_t { atPassword, atSSO, atRememberMeToken, atReadyLoggedIn };
using enum TQ3XAuthType;

// What a refused password or remember-me sign-in leads to.
struct TQ3XSignInRefusal {
  bool RequestCaptcha = false;
  bool EmptyPassword = false;
  // The connect infos' error state to set before going back to
  // "authSelectionScene"; back without one when only BackToAuthSelection.
  bool BackToAuthSelection = false;
  int ErrorState = 0;  // TQ3XConnectInfosErrorState
  bool ShowMessage = true;
};
// AHasCode false: the answer carried no exception data.
TQ3XSignInRefusal SignInRefusal(bool AHasCode, int ACode, TQ3XAuthType AAuthType);

// The remember-me token a stored credential carries: what follows "jwt:",
// "saml_remember_me:" or "oauth_token:" at its start; empty for any other
// text ("oauth:" included).
TQ3XSecureString RememberMeTokenOf(const TQ3XSecureString& ACredential);
// The text a remember-me token is kept as in the keyring: "jwt:" in front,
// unless it starts with "saml_remember_me:" or "oauth:".
TQ3XSecureString StoredRememberMeToken(const TQ3XSecureString& AToken);

// Whether a launch link's login and password apply to the server being
// signed into: only when the link names that server (letter case ignored).
bool LinkCredentialsApply(const std::string& ALinkServer, const std::string& AConnectServer);

}  // namespace q3x
