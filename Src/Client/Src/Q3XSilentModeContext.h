// The headless gateway mode ("/silent"): another process drives the client
// through its standard input, one command a line. The silent-mode context
// wires it at start-up: the meeting connection service writes through the
// output writer, the command map gets the full-screen commands and one of two
// command sets, chosen once, and the standard-input reader starts.
//
// With a login in the meeting link the in-meeting commands are served; without
// one the keypad commands through which a gateway's caller enters a meeting
// ID and PIN. The commands write nothing to standard output themselves.
#pragma once

#include <string>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Packages/Task/Q3XStandardInputReader.h"
#include "Packages/Utils/Q3XCommandLine.h"

namespace q3x {

struct IQ3XApplicationContext;
struct IQ3XConnectByPinController;

// Builds and starts the silent mode over AContext (assertions "mcs",
// "LOSTools", "LOutputWriter" and "fsm" for missing context entries). The
// reader threads come from AThreadFactory, by default one reading standard
// input. The console log sink moves to standard error, so that standard
// output carries only the lines the controlling process reads.
void CreateSilentModeContext(const Ptr<IQ3XApplicationContext>& AContext,
                             TQ3XClientLaunchParameters* ALaunchParameters,
                             const Ptr<IQ3XInputReaderThreadFactory>& AThreadFactory = nullptr);
// Stops the reader (assertion "ir" without one) and takes the silent-mode
// entries out of the context.
void DestroySilentModeContext(const Ptr<IQ3XApplicationContext>& AContext);

struct IQ3XInMeetingCommandLineManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XInMeetingCommandLineManager, IInterface, "{6B2E9F41-8C3D-4A07-B5E6-1D9C4A7F3E28}")
};

// The in-meeting commands. Each acts on the content manager of the running
// meeting ("InMeetingContentManagerName") and does nothing without one, except
// start_video (a warning) and start_sharing (its bus id check).
class TQ3XInMeetingCommandLineManager : public TInterfacedObject,
                                        public IQ3XInMeetingCommandLineManager,
                                        public IQ3XCommandLineExecutorGetter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingCommandLineManager, IQ3XCommandLineExecutorGetter)
  // Both are required (assertions "naac" and "fclp"); the launch parameters
  // are not owned.
  TQ3XInMeetingCommandLineManager(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                  TQ3XClientLaunchParameters* AClientLaunchParameters);
  // The ten in-meeting commands, letters A to Z compared ignoring case.
  Ptr<IQ3XCommandLineExecutor> GetExecutor(const std::string& AName) override;

  std::string Execute_StartVideo(const TQ3XCommandWords& AWords);
  std::string Execute_StopVideo(const TQ3XCommandWords& AWords);
  // The bus id of the launch parameters wins over the argument; without
  // either, the assertion "videobus id is required".
  std::string Execute_StartSharing(const TQ3XCommandWords& AWords);
  std::string Execute_StopSharing(const TQ3XCommandWords& AWords);
  std::string Execute_Message(const TQ3XCommandWords& AWords);
  std::string Execute_DTMF(const TQ3XCommandWords& AWords);
  std::string Execute_FECC(const TQ3XCommandWords& AWords);
  std::string Execute_PresentationStarted(const TQ3XCommandWords& AWords);
  // The state name is matched ignoring case; an unknown one is logged and
  // changes nothing.
  std::string Execute_RecordStateReceived(const TQ3XCommandWords& AWords);
  // A Base64 JSON object {"type": ..., "data": {...}} of type "message"
  // (chat), "rights" (asks for rights) or "events" (camera and microphone).
  std::string Execute_WebRTCCommand(const TQ3XCommandWords& AWords);

 private:
  // The running meeting's content manager, or nil.
  Ptr<IQ3XInMeetingContentManager> ContentManager();
  void RunWebRTCCommand(const std::string& AJsonText);
  using TTextHandler = void (IQ3XInMeetingContentManager::*)(const std::string&);
  // Logs the argument text (as its length when AHidden: chat texts and
  // keypad digits) and hands it to AHandler of the content manager.
  std::string TextCommand(const TQ3XCommandWords& AWords, const char* ALogPrefix, bool AHidden,
                          TTextHandler AHandler);

  Ptr<IQ3XApplicationContext> FApplicationContext;
  TQ3XClientLaunchParameters* FClientLaunchParameters;
};

struct IQ3XConnectByPinCommandLineManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectByPinCommandLineManager, IInterface, "{A93D1C58-2E7F-4B64-8D0A-F5C2B9E71346}")
  // The keypad commands do nothing from now on; there is no way back.
  virtual void Disable() = 0;
};

// The keypad commands "dtmf" and "start_pin_code_process", driving the
// connect-by-PIN scene when it is on top of the server-selection stage.
class TQ3XConnectByPinCommandLineManager : public TInterfacedObject,
                                           public IQ3XConnectByPinCommandLineManager,
                                           public IQ3XCommandLineExecutorGetter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectByPinCommandLineManager, IQ3XCommandLineExecutorGetter)
  // Both are required (assertions "naac" and "fclp").
  TQ3XConnectByPinCommandLineManager(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                     TQ3XClientLaunchParameters* AClientLaunchParameters);
  void Disable() override { FDisabled = true; }
  Ptr<IQ3XCommandLineExecutor> GetExecutor(const std::string& AName) override;

  // Enters the first character of its argument as one key.
  std::string Execute_DTMF(const TQ3XCommandWords& AWords);
  // 180 s time-out, vision and audition, then the spoken dialogue.
  std::string Execute_startPinCodeProcess(const TQ3XCommandWords& AWords);

 private:
  // The connect-by-PIN controller on top of the server-selection stage.
  Ptr<IQ3XConnectByPinController> FindController();

  Ptr<IQ3XApplicationContext> FApplicationContext;
  TQ3XClientLaunchParameters* FClientLaunchParameters;
  bool FDisabled = false;
};

}  // namespace q3x
