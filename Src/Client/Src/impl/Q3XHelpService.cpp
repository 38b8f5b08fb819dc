/*
 * Turns help, support and account requests into web addresses and hands them to the desktop's
 * opener, and builds the script text used for signing in. The page methods join a fixed path to
 * the server address, which comes from the connect infos; until SetConnectInfos has run that
 * address is empty and most page methods do nothing. What is opened passes through OpenURL, which
 * filters by scheme. Ids and the e-mail address are percent-encoded before they enter an address,
 * and login data is escaped before it enters a script.
 */
#include "Client/Src/Q3XHelpService.h"

#include <glib.h>

#include <cstdio>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"

namespace q3x {

namespace {

// Reaps a browser starter once it has ended.
void HelpServiceChildEnded(GPid APid, gint, gpointer) { g_spawn_close_pid(APid); }

// Every byte but the unreserved characters of a URL, percent-encoded: a
// value that fits in a query whatever it holds.
std::string HelpServiceQueryValue(const std::string& AValue) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The byte is unsigned so that the shift below gives an index from 0 to 15. Byte 0xE9 splits
  // into 14 and 9 and becomes "%E9".
  for (unsigned char c : AValue) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

bool IsOpenableUrl(const std::string& AUrl) {
  const size_t colon = AUrl.find(':');
  if (colon == std::string::npos) return false;
  const std::string_view scheme = std::string_view(AUrl).substr(0, colon);
  return SameTextAscii(scheme, "http") || SameTextAscii(scheme, "https") || SameTextAscii(scheme, "mailto");
}

namespace {

struct THelpServiceOrigin {
  std::string Scheme, Host, Port;
  friend bool operator==(const THelpServiceOrigin&, const THelpServiceOrigin&) = default;
};

bool HelpServiceOriginOf(const std::string& AUrl, THelpServiceOrigin& AOrigin) {
  try {
    const TIdURI uri(AUrl);
    AOrigin.Scheme = AsciiLowerCopy(uri.Protocol());
    AOrigin.Host = AsciiLowerCopy(uri.Host());
    AOrigin.Port = uri.Port();
  } catch (const std::exception&) {
    return false;
  }
  if (AOrigin.Scheme.empty() || AOrigin.Host.empty()) return false;
  if (AOrigin.Port.empty())
    AOrigin.Port = AOrigin.Scheme == "https" ? "443" : AOrigin.Scheme == "http" ? "80" : "";
  return true;
}

}  // namespace

// Both addresses must yield an origin, so two unusable addresses do not count as equal. Path and
// query play no part.
bool IsSameOriginUrl(const std::string& AUrl, const std::string& AServerAddress) {
  THelpServiceOrigin page, server;
  return HelpServiceOriginOf(AUrl, page) && HelpServiceOriginOf(AServerAddress, server) && page == server;
}

std::string ScriptStringContent(std::string_view AText) {
  std::string out;
  AppendScriptStringContent(out, AText);
  return out;
}

// Appends the text in a form that fits between the double quotes of a script string. Writing into
// the caller's string spares the intermediate copy that ScriptStringContent makes.
void AppendScriptStringContent(std::string& out, std::string_view AText) {
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(c));
          out += esc;
        } else if (AText.substr(i, 3) == "\xE2\x80\xA8" || AText.substr(i, 3) == "\xE2\x80\xA9") {
          // U+2028 and U+2029 end a line in a script as well.
          out += AText[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
          // Together with the loop's own step this passes all three bytes of the UTF-8 sequence.
          i += 2;
        } else {
          out += c;
        }
    }
  }
}

TQ3XHelpService::TQ3XHelpService(std::string AWebSite) : FWebSite(std::move(AWebSite)) {}

TQ3XHelpService::~TQ3XHelpService() = default;

std::string TQ3XHelpService::ServerAddress() {
  return FConnectInfos ? FConnectInfos->GetQMDSAddress() : std::string();
}

void TQ3XHelpService::OpenURL(const std::string& AUrl) {
  // An address given by a server may name any scheme; only web and mail
  // addresses reach the desktop's opener.
  if (!IsOpenableUrl(AUrl)) {
    LogHook()->LogWarning(this, "Address not opened, its scheme is not allowed: " + AUrl);
    return;
  }
  // xdg-open gets the address as its one argument (no shell) and is not
  // waited for: in its fallback mode it waits for the browser to end. Its
  // standard output is not the controlling process's.
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(AUrl.c_str()), nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  // A child watch needs a child that GLib has not reaped itself, hence G_SPAWN_DO_NOT_REAP_CHILD.
  // The watch below then reaps it and closes the pid, which needs a running main loop.
  const auto flags =
      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL);
  if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, &error)) {
    LogHook()->LogWarning(this, "Cannot start xdg-open: " + std::string(error ? error->message : ""));
    g_clear_error(&error);
    return;
  }
  g_child_watch_add(pid, HelpServiceChildEnded, nullptr);
}

void TQ3XHelpService::OpenQmdsURL(const std::string& AUrl) {
  TIdURI uri(ServerAddress());
  std::string root;
  if (!uri.Protocol().empty()) root += uri.Protocol() + "://";
  if (!uri.Username().empty()) {
    root += uri.Username();
    if (!uri.Password().empty()) root += ":" + uri.Password();
    root += "@";
  }
  root += uri.Host();
  if (!uri.Port().empty()) root += ":" + uri.Port();
  if (!AUrl.empty()) root += "/" + AUrl;
  OpenURL(root);
}

void TQ3XHelpService::OpenQMDSUrl() {
  if (CanOpenQMDSUrl()) OpenQmdsURL({});
}

void TQ3XHelpService::SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(FConnectInfos != nullptr, "na");
}

void TQ3XHelpService::ShowHelp() {
  if (FConnectInfos) OpenURL(FConnectInfos->GetOnlineHelp());
}

void TQ3XHelpService::ContactSupport() {
  if (FConnectInfos)
    OpenURL(Format("%scontactSupport.html?email=%s", ServerAddress(),
                   HelpServiceQueryValue(FConnectInfos->GetEmail())));
}

void TQ3XHelpService::VisitVexloWebSite() { OpenURL(FWebSite); }

void TQ3XHelpService::OpenImportContactsPage() {
  if (FConnectInfos) OpenURL(Format("%ssecure/attendee/addContacts.html", ServerAddress()));
}

void TQ3XHelpService::OpenForgotPasswordPage() {
  if (FConnectInfos) OpenURL(Format("%sforgot-password?qcl=1", ServerAddress()));
}

void TQ3XHelpService::OpenCreateFreeAccount() {
  OpenURL(Format(GetRSText("RS_CreateFreeAccountPage"), FWebSite));
}

void TQ3XHelpService::OpenDeleteMyAccount() {
  if (FConnectInfos) OpenURL(Format("%ssecure/attendee/deleteAccount.html", ServerAddress()));
}

bool TQ3XHelpService::CanOpenQMDSUrl() { return FConnectInfos && !ServerAddress().empty(); }

// A null id gives an empty umi value.
std::string TQ3XHelpService::GetViewRecordingPage(const Ptr<IQ3XString>& AUniqueID) {
  // The id is one query value: "#", "?", "&" or "/" in it cannot change
  // the page that opens signed in.
  return Format("%slogin.html?qcl=1&redirect=/meet/secure/qcl/meetingVideo.html?umi=%s", ServerAddress(),
                HelpServiceQueryValue(AUniqueID ? AUniqueID->GetValue() : std::string()));
}

std::string TQ3XHelpService::GetReadTranscriptionPage(const Ptr<IQ3XString>& AUniqueID) {
  return GetViewRecordingPage(AUniqueID);
}

// The result is relative, without server address or leading slash, which is the form OpenQmdsURL
// takes.
std::string TQ3XHelpService::GetMeetingAttachmentsUri(const std::string& AUniqueID) {
  // The id is one path segment: "/", "?" or "#" in it cannot change the page.
  return Format("meet/meeting/%s#attachments", RESTEncodePathSegment(AUniqueID));
}

// Without connect infos the script is empty. Otherwise login and password are two quoted
// arguments, so each is escaped: a password a"b appears as a\"b and cannot end its string early.
Ptr<IQ3XString> TQ3XHelpService::GetJavascriptLogin() {
  if (!FConnectInfos) return Make<TQ3XString>(std::string());
  std::string password = static_cast<std::string>(FConnectInfos->GetPassword());
  // The password is copied straight into the script, no other copy is left.
  std::string script = "enableWebviewMode(\"";
  AppendScriptStringContent(script, FConnectInfos->GetLogin());
  script += "\", \"";
  AppendScriptStringContent(script, password);
  script += "\");";
  NukeString(password);
  return Make<TQ3XString>(std::move(script));
}

// The closing getcode() call is the last expression, so its value is the result of the script. A
// missing element is null, which the loose comparison with undefined also catches, and the result
// is then an empty string.
Ptr<IQ3XString> TQ3XHelpService::GetJavascriptSso() {
  return Make<TQ3XString>(
      std::string("function getcode() {"
                  "  if(document.getElementById(\"code\") != undefined){"
                  "    return(document.getElementById(\"code\").value);"
                  "  } else {"
                  "    return(\"\");"
                  "  }"
                  "}"
                  "getcode();"));
}

}  // namespace q3x
