// The program's command line, read once at start-up: the switches that
// change how the client runs, the keyed arguments and at most one meeting
// link ("q3x..."). Published in the application context as the plain object
// "LaunchParameters" and only read afterwards.
//
//   auto args = GetCommandLineParameters();
//   TQ3XClientLaunchParameters* lp = RegisterClientLaunchParameters(context);
//   lp->ParseParameters(args ? &*args : nullptr);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

struct IQ3XApplicationContext;

using TQ3XParameterList = std::vector<std::string>;

class TQ3XLaunchParameters : public TObject {
 public:
  virtual void Clear() {}
  // The base only clears.
  virtual void ParseParameters(const TQ3XParameterList* AParams);
};

class TQ3XClientLaunchParameters : public TQ3XLaunchParameters {
 public:
  void Clear() override;
  void ParseParameters(const TQ3XParameterList* AParams) override;

  const std::string& Q3XURL() const { return FQ3XURL; }
  const std::string& RSAddress() const { return FRSAddress; }
  const std::string& Login() const { return FLogin; }
  const TQ3XSecureString& Password() const { return FPassword; }
  const std::string& UniqueMeetingId() const { return FUniqueMeetingId; }
  const std::string& ShortMeetingId() const { return FShortMeetingId; }
  const std::string& PinCode() const { return FPinCode; }
  const std::string& Action() const { return FAction; }
  const std::string& NickName() const { return FNickName; }
  bool SilentMode() const { return FSilentMode; }
  bool StartHidden() const { return FStartHidden; }
  bool SubProcess() const { return FSubProcess; }
  bool NoVideo() const { return FNoVideo; }
  bool NoUIRendering() const { return FNoUIRendering; }
  bool NoVideoServer() const { return FNoVideoServer; }
  bool NoGatewayRemoteControls() const { return FNoGatewayRemotecontrols; }
  bool LogMeetingActivity() const { return FLogMeetingActivity; }
  const std::string& VideoBusID() const { return FVideoBusID; }
  const std::string& PresentationToShareBusID() const { return FPresentationToShareBusID; }
  const std::string& ShareToPresentationBusID() const { return FShareToPresentationBusID; }
  bool Debug() const { return FDebug; }
  bool NoQVM() const { return FNoQVM; }
  bool DebugTheme() const { return FDebugTheme; }
  const std::string& ConfigFileName() const { return FConfigFileName; }
  TQ3XLanguages Language() const { return FLanguage; }
  bool NoSharingOnPodium() const { return FNoSharingOnPodium; }

 private:
  void ParseMeetingLink(const std::string& AArgument);

  std::string FQ3XURL;
  std::string FRSAddress;
  std::string FLogin;
  TQ3XSecureString FPassword;
  std::string FUniqueMeetingId;
  std::string FShortMeetingId;
  std::string FPinCode;
  std::string FAction;
  std::string FNickName;
  bool FSilentMode = false;
  bool FStartHidden = false;
  bool FSubProcess = false;
  bool FNoVideo = false;
  bool FNoUIRendering = false;
  bool FNoVideoServer = false;
  bool FNoGatewayRemotecontrols = false;
  bool FLogMeetingActivity = false;
  std::string FVideoBusID;
  std::string FPresentationToShareBusID;
  std::string FShareToPresentationBusID;
  bool FDebug = false;
  bool FNoQVM = false;
  bool FDebugTheme = false;
  std::string FConfigFileName;
  TQ3XLanguages FLanguage = wlSystem;
  bool FNoSharingOnPodium = false;
};

// The arguments 1..n of AArgv (AArgv[0] is the program path), or none when
// there is none. Logs them at DEBUG, a meeting link with its password and PIN
// masked.
std::optional<TQ3XParameterList> GetCommandLineParameters(const std::vector<std::string>& AArgv);
// The same for this process (its arguments as the kernel holds them).
std::optional<TQ3XParameterList> GetCommandLineParameters();
// This process's command line as the kernel holds it (the program path,
// then the arguments), read without logging.
TQ3XParameterList GetProcessCommandLine();

// A new, empty parameters object, added to AContext as "LaunchParameters"
// (the context owns it).
TQ3XClientLaunchParameters* RegisterClientLaunchParameters(const Ptr<IQ3XApplicationContext>& AContext);

// A text with its surrounding double quotes removed ("" inside standing for
// one); a text that does not start with a double quote is returned as it is.
std::string RemoveSurroundingQuotes(const std::string& AText);

}  // namespace q3x
