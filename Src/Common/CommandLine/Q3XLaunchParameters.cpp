/*
 * Turns the process arguments into launch settings. The raw list is read from the proc file
 * system, the program name is dropped and each argument is logged, with the secrets of links
 * masked. ParseParameters goes through such a list once: an argument with the link prefix fills
 * the meeting fields, the others are matched against known switches and name=value pairs. Unknown
 * arguments are skipped without a message, and of a repeated pair the last one counts.
 */
#include "Common/CommandLine/Q3XLaunchParameters.h"

#include <fstream>
#include <iterator>

#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUrl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// A bus id: the value without surrounding quotes, then without leading and
// trailing blanks and control characters.
std::string LaunchParamsBusId(const std::string& AValue) {
  // The quotes go first, so blanks inside them are trimmed as well: " a1 " becomes a1. A blank in
  // front of the opening quote keeps the quotes, because RemoveSurroundingQuotes looks for one at
  // the first character only.
  return std::string(TrimBlanks(RemoveSurroundingQuotes(AValue)));
}

bool LaunchParamsIsLink(const std::string& AArgument) { return StartsWithTextAscii(AArgument, "q3x"); }

}  // namespace

void TQ3XLaunchParameters::ParseParameters(const TQ3XParameterList*) { Clear(); }

void TQ3XClientLaunchParameters::Clear() {
  for (std::string* text :
       {&FQ3XURL, &FRSAddress, &FLogin, &FUniqueMeetingId, &FShortMeetingId, &FPinCode, &FAction, &FNickName,
        &FVideoBusID, &FPresentationToShareBusID, &FShareToPresentationBusID})
    text->clear();
  FPassword = TQ3XSecureString();
  FSilentMode = FStartHidden = FNoVideo = FNoUIRendering = FNoVideoServer = false;
  FNoGatewayRemotecontrols = FLogMeetingActivity = FNoSharingOnPodium = false;
  FLanguage = wlSystem;
}

void TQ3XClientLaunchParameters::ParseMeetingLink(const std::string& AArgument) {
  FQ3XURL = AArgument;
  // A new object for each link, so fields that this link leaves out still replace those of an
  // earlier one; switches such as /silent are not affected.
  TQ3XMeetingUrl link;
  // The link fields are taken even when the link names no server.
  ParseMeetingUrl(AArgument, link);
  FRSAddress = link.ServerUrl;
  FLogin = link.Login;
  FPassword = link.Password;
  FUniqueMeetingId = link.UniqueMeetingId;
  FShortMeetingId = link.ShortMeetingId;
  FPinCode = link.PinCode;
  FAction = link.Action;
  FNickName = link.NickName;
  FLanguage = link.Language;
}

void TQ3XClientLaunchParameters::ParseParameters(const TQ3XParameterList* AParams) {
  Clear();
  if (AParams) {
    for (const std::string& arg : *AParams) {
      if (LaunchParamsIsLink(arg)) {
        ParseMeetingLink(arg);
        continue;
      }
      auto is = [&arg](std::string_view ALiteral) { return SameTextAscii(arg, ALiteral); };
      auto starts = [&arg](std::string_view APrefix) { return StartsWithTextAscii(arg, APrefix); };
      if (is("/silent")) {
        FSilentMode = true;
      } else if (starts("config=")) {
        FConfigFileName = RemoveSurroundingQuotes(arg.substr(7));
        TQ3XPathManager::UserConfigIniFile = FConfigFileName;
      } else if (is("/StartHidden")) {
        FStartHidden = true;
      } else if (is("/SubProcess")) {
        FSubProcess = true;
      } else if (is("/NoVideo")) {
        FNoVideo = true;
      } else if (is("/NoUIRendering")) {
        FNoUIRendering = true;
      } else if (is("/NoVideoServer")) {
        FNoVideoServer = true;
      } else if (is("/NoGatewayRemoteControls")) {
        FNoGatewayRemotecontrols = true;
      } else if (is("/LogMeetingActivity")) {
        FLogMeetingActivity = true;
      } else if (is("/NoSharingOnPodium")) {
        FNoSharingOnPodium = true;
      } else if (starts("VideoBusID=")) {
        // The substr numbers are the prefix lengths, 11 here and 25 for the two below, and have to
        // follow any change of the text.
        FVideoBusID = LaunchParamsBusId(arg.substr(11));
      } else if (starts("PresentationToShareBusID=")) {
        FPresentationToShareBusID = LaunchParamsBusId(arg.substr(25));
      } else if (starts("ShareToPresentationBusID=")) {
        FShareToPresentationBusID = LaunchParamsBusId(arg.substr(25));
      } else if (is("/debug")) {
        FDebug = true;
        if (IQ3XLogging* logging = Logging()) logging->SetLogLevelToAllSpecificLogger(lvDebug);
      } else if (is("/noQVM")) {
        FNoQVM = true;
      } else if (is("/debugTheme")) {
        FDebugTheme = true;
      }
    }
  }
  LogHook()->LogDebug(this, TQ3XPathManager::ToString());
}

std::optional<TQ3XParameterList> GetCommandLineParameters(const std::vector<std::string>& AArgv) {
  // A list with only the program name gives no value rather than an empty list. An empty one does
  // too, which keeps begin() + 1 valid below.
  if (AArgv.size() < 2) return std::nullopt;
  TQ3XParameterList params(AArgv.begin() + 1, AArgv.end());
  // "/debug" acts at once: the lines of the arguments themselves are shown.
  for (const std::string& arg : params)
    if (!LaunchParamsIsLink(arg) && SameTextAscii(arg, "/debug"))
      if (IQ3XLogging* logging = Logging()) logging->SetLogLevelToAllSpecificLogger(lvDebug);
  LogHook()->LogDebug(
      nullptr, "There is %d parameters on %s command line:", {static_cast<int32_t>(params.size()), AArgv[0]});
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string& arg = params[i];
    // A link can carry a password and a PIN code, hence the mask; other arguments are logged as
    // given.
    LogHook()->LogDebug(
        nullptr, "[Parameter #%d]: [%s]",
        {static_cast<int32_t>(i + 1), LaunchParamsIsLink(arg) ? MaskMeetingLinkSecrets(arg) : arg});
  }
  return params;
}

TQ3XParameterList GetProcessCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> argv;
  size_t start = 0;
  // Linux ends each argument with a zero byte. Two of them in a row give an empty argument, and a
  // last piece without one still counts. If the file cannot be opened, raw is empty and so is the
  // list.
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    argv.emplace_back(raw, start, end - start);
    start = end + 1;
  }
  return argv;
}

std::optional<TQ3XParameterList> GetCommandLineParameters() {
  return GetCommandLineParameters(GetProcessCommandLine());
}

TQ3XClientLaunchParameters* RegisterClientLaunchParameters(const Ptr<IQ3XApplicationContext>& AContext) {
  Q3X_ASSERT(AContext != nullptr, "ac");
  auto* params = new TQ3XClientLaunchParameters();
  // A refused object is deleted before the assertion, so it does not leak. An accepted one is not
  // deleted here, and the caller gets the same pointer the context was given.
  if (!AContext->AddContextObject(cCtxLaunchParameters, params)) {
    delete params;
    Q3X_ASSERT(false, "LaunchParameters");
  }
  return params;
}

std::string RemoveSurroundingQuotes(const std::string& AText) {
  // A closing quote alone is not removed: a1" stays as it is.
  if (AText.empty() || AText[0] != '"') return AText;
  size_t pos = 0;
  return ReadQuotedText(AText, pos);
}

}  // namespace q3x
