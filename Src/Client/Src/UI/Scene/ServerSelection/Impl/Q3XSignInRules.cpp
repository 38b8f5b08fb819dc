/*
 * Turns what a user typed, a launch link or a server answer into the values the sign-in scenes
 * work with: addresses, credentials, texts, styles and column widths. A typed address goes through
 * CheckServerAddress, which trims it, settles the scheme and hands it to FormatAddress for its
 * final form; LinkCredentialsApply compares two addresses after that same treatment. On the
 * credential side, SignInCredential prepares what is sent, and SignInRefusal turns a refusal code
 * into flags for the caller to act on. The functions keep no state between calls, so they can be
 * called in whatever order the scenes need.
 */
#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"

#include <algorithm>

#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUrl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";

bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
  return LowerAscii(A) == LowerAscii(B);
}

}  // namespace

// Codes 0 to 32 count, so the space goes too. The cast to unsigned matters: where char is signed,
// UTF-8 bytes above 127 would be negative, pass as below 33 and be cut off.
std::string TrimControlCharacters(const std::string& AText) {
  size_t b = 0, e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) < 33) ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) < 33) --e;
  return AText.substr(b, e - b);
}

// Changes A to Z alone, without the locale, so the bytes of UTF-8 letters stay as they are.
std::string LowerAscii(std::string AText) {
  for (char& c : AText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return AText;
}

std::string FormatAddress(const std::string& AAddress) {
  std::string address = AAddress;
  if (address.find(kHttps) == std::string::npos) address = std::string(kHttps) + address;
  // scheme://[user[:password]@]host[:port][/path][?query][#fragment]
  const size_t schemeEnd = address.find("://") + 3;
  size_t authorityEnd = address.find_first_of("/?#", schemeEnd);
  if (authorityEnd == std::string::npos) authorityEnd = address.size();
  std::string authority = address.substr(schemeEnd, authorityEnd - schemeEnd);
  // The last "@" is the one that counts, so a password holding an "@" is removed whole:
  // "user:p@ss@host" leaves "host".
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string rest = address.substr(authorityEnd);
  if (const size_t hash = rest.find('#'); hash != std::string::npos) rest.erase(hash);
  std::string query;
  bool hasQuery = false;
  if (const size_t q = rest.find('?'); q != std::string::npos) {
    query = rest.substr(q);
    rest.erase(q);
    hasQuery = true;
  }
  // The path's folders and its document (the part after the last "/").
  std::vector<std::string> folders;
  std::string document;
  {
    // With fragment and query gone, rest is empty or starts with "/"; starting at 1 keeps that
    // slash from giving an empty first folder.
    size_t from = rest.empty() ? 0 : 1;
    for (;;) {
      const size_t slash = rest.find('/', from);
      if (slash == std::string::npos) {
        document = from < rest.size() ? rest.substr(from) : std::string();
        break;
      }
      folders.push_back(rest.substr(from, slash - from));
      from = slash + 1;
    }
  }
  std::string result = address.substr(0, schemeEnd) + authority + "/";
  if (!folders.empty()) result += folders.front() + "/";
  result += document + (hasQuery ? query : std::string());

  if (!result.ends_with('/')) {
    const size_t last = result.rfind('/');
    if (last != std::string::npos && last >= schemeEnd && result.find('.', last) != std::string::npos) {
      result.erase(last + 1);
    } else {
      result += '/';
    }
  }
  const std::string beforeQuery = result.substr(0, result.find('?'));
  if (LowerAscii(beforeQuery).find("meet") == std::string::npos) {
    std::string formatted = beforeQuery + "meet/";
    // The query is read from the argument again, since the steps above may have cut it from
    // result. It ends at a second "?": "?a=1?b=2" gives "?a=1".
    if (const size_t first = AAddress.find('?'); first != std::string::npos) {
      const size_t second = AAddress.find('?', first + 1);
      formatted += "?" + AAddress.substr(
                             first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    result = formatted;
    LogHook()->LogWarning(
        nullptr,
        "ServerSelectionSceneController.FormatAddress : \"meet\" is missing in url Document. Forced.");
    LogHook()->LogInfo(nullptr, "Uri connection address is : " + result);
  }
  return result;
}

// Fills either the address or the key of an error text, so an empty Address means refused.
TQ3XServerAddressCheck CheckServerAddress(const std::string& ATyped) {
  std::string address = TrimControlCharacters(ATyped);
  if (address.empty()) return {{}, "RS_EMPTY_QMDSADDRESS"};
  // The scheme is read in any letter case. An address that the user typed
  // with http:// is asked over https: the road signs in with a credential.
  const std::string lower = LowerAscii(address);
  if (lower.starts_with(kHttp)) {
    address = std::string(kHttps) + address.substr(kHttp.size());
  } else if (lower.starts_with(kHttps)) {
    address = std::string(kHttps) + address.substr(kHttps.size());
  } else {
    address = std::string(kHttps) + address;
  }
  // The ends are trimmed already, so this finds blanks and control characters inside, as in "my
  // host".
  const bool controlInside =
      std::any_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) < 33; });
  if (controlInside || SameTextIgnoringCase(address, std::string(kHttps)) ||
      SameTextIgnoringCase(address, std::string(kHttp)) || !IsServerUrl(address))
    return {{}, "RSInvalidHost"};
  return {FormatAddress(address), {}};
}

bool IsCompatibleServerVersion(const TQ3XProtocolVersion& AServer) {
  return GetProgramVersion().IsCompatible(AServer);
}

std::string IncompatibleServerText(const TQ3XProtocolVersion& AServer) {
  return "Client " + GetProgramVersion().ToString(true) + " is not compatible with QMDS " +
         AServer.ToString(true);
}

// Gives 60000 to 599999 ms, from one minute to just under ten; without a random source it is
// 60000. The clamp keeps that range even when the source returns a number outside its bounds.
int32_t ReconnectDelayMs(const TQ3XRandomBelow& ARandomBelow) {
  const int32_t r = ARandomBelow ? ARandomBelow(540000) : 0;
  return 60000 + std::clamp<int32_t>(r, 0, 539999);
}

std::string ReconnectCountdownText(const std::string& AErrorMessage, int32_t ARemainingMs) {
  // Whole seconds, rounded down: 59999 ms shows 59. A negative remainder shows 0.
  const int32_t seconds = std::max<int32_t>(ARemainingMs / 1000, 0);
  return AErrorMessage + " " + FormatArgs(GetRSText("RS_TRYING_CONNECTION"), {TFormatArg(seconds)});
}

// The order decides: a signed-in user gets the disconnected text even when the certificate was
// rejected too.
std::string VersionCallErrorText(bool ASignedIn, bool ACertificateRejected, const std::string& AErrorText,
                                 const std::string& AAddress) {
  if (ASignedIn) return GetRSText("RS_DISCONNECTED");
  if (ACertificateRejected)
    return GetRSText("RSCertificateCheckFailed") + "\n" + GetRSText("RSCertificateCheckFailedAdvise") + " (" +
           GetRSText("RSServer") + ": " + AAddress + ")\n";
  return AErrorText + "\n";
}

std::string ErrorLabelStyle(const std::string& AMessage) {
  // Counts line breaks plus one, so the certificate text above, with its two breaks, has at least
  // three lines and gets the smallest style. Otherwise the length in bytes decides: 200 keeps the
  // normal style, 201 takes the small one.
  const size_t lines = 1 + static_cast<size_t>(std::count(AMessage.begin(), AMessage.end(), '\n'));
  if (lines >= 3) return "smaller_error_labelstyle";
  return AMessage.size() > 200 ? "small_error_labelstyle" : "error_labelstyle";
}

std::string ServerSelectionErrorText(const std::string& AMessage) {
  if (AMessage.find("Proxy Authentication Required") != std::string::npos &&
      AMessage.find("407") != std::string::npos)
    return GetRSText("RSProxyAuthError");
  return AMessage;
}

TQ3XHostColumns ConnectionHostColumns(float AWidth) {
  // The pair is logo width, then content width. 1600 gives 800 and 800, 1000 gives 242 and 758,
  // and 900 gives 0 and 900.
  if (AWidth >= 1516) return {AWidth - AWidth / 2, AWidth / 2};
  // The logo column would be under 151.6 below 758 + 151.6.
  if (AWidth < 909.6f) return {0, AWidth};
  return {AWidth - 758, 758};
}

// A "jwt:" value passes unchanged in both modes. Otherwise delegated sign-in needs the password in
// a form that can be read back, hence Base64, while the other mode sends a hash made with the
// login.
TQ3XSecureString SignInCredential(const std::string& ALogin, const TQ3XSecureString& APassword,
                                  bool ADelegateAuth, IQ3XSecurePasswordStore& AStore) {
  if (APassword.StartsWith("jwt:", false)) return APassword;
  if (!ADelegateAuth) {
    if (!IsEncodedPassword(APassword)) return HashPasswordScryptSha1(ALogin, APassword);
    return APassword;
  }
  if (APassword.StartsWith("wc:", false)) return APassword;
  return AStore.EncodeBase64(APassword);
}

// Without a code, or with one not listed, the result keeps its defaults. For 1014, 1030 and 1038
// the way the user signed in decides as well.
TQ3XSignInRefusal SignInRefusal(bool AHasCode, int ACode, TQ3XAuthType AAuthType) {
  TQ3XSignInRefusal r;
  if (!AHasCode) return r;
  switch (ACode) {
    case 1011:
    case 1029:
      r.RequestCaptcha = true;
      r.EmptyPassword = true;
      break;
    case 1012:
      r.BackToAuthSelection = true;
      r.ErrorState = esUserIsDisabled;
      r.ShowMessage = false;
      break;
    case 1014:
      if (AAuthType == atSSO) {
        r.BackToAuthSelection = true;
        r.ErrorState = esSSOAuthenticationFailed;
        r.ShowMessage = false;
      } else {
        r.EmptyPassword = true;
      }
      break;
    case 1030:
      if (AAuthType == atSSO) {
        r.BackToAuthSelection = true;
        r.ShowMessage = false;
      }
      break;
    case 1038:
      if (AAuthType == atRememberMeToken) {
        r.BackToAuthSelection = true;
        r.ErrorState = esCredentialsExpired;
      }
      break;
    default:
      break;
  }
  return r;
}

bool LinkCredentialsApply(const std::string& ALinkServer, const std::string& AConnectServer) {
  const TQ3XServerAddressCheck link = CheckServerAddress(ALinkServer);
  const TQ3XServerAddressCheck server = CheckServerAddress(AConnectServer);
  return !link.Address.empty() && !server.Address.empty() &&
         SameTextIgnoringCase(link.Address, server.Address);
}

// Returns the token without its prefix, "jwt:abc" giving "abc"; empty means that the credential is
// no remember-me token.
TQ3XSecureString RememberMeTokenOf(const TQ3XSecureString& ACredential) {
  for (std::string_view prefix : {"jwt:", "saml_remember_me:", "oauth_token:"})
    if (ACredential.StartsWith(prefix, false)) return ACredential.Substring(static_cast<int>(prefix.size()));
  return {};
}

TQ3XSecureString StoredRememberMeToken(const TQ3XSecureString& AToken) {
  if (AToken.StartsWith("saml_remember_me:", false) || AToken.StartsWith("oauth:", false)) return AToken;
  return "jwt:" + AToken;
}

}  // namespace q3x
