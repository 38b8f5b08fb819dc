/*
 * Wires up the command channel of a client that runs in silent mode: command names are mapped to
 * executors, and an input reader works through an interpreter built over that map. The connection
 * service, the OS tools, the output writer and the full-screen manager must already be in the
 * application context, or an assertion fails. The login in the launch parameters decides which
 * manager serves the remaining commands. Creation publishes its objects in the context and ends by
 * starting the reader; teardown begins by stopping it and then removes them.
 */
#include "Client/Src/Q3XSilentModeContext.h"

#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Logging/Q3XLoggingToConsole.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace {

// Adds the executors that AGetter serves for ANames to AMap.
void AddSilentModeExecutors(const Ptr<IQ3XCommandLineMap>& AMap,
                            const Ptr<IQ3XCommandLineExecutorGetter>& AGetter,
                            std::initializer_list<const char*> ANames) {
  // One getter may serve several names, so each name is asked for separately and gets its own map
  // entry.
  for (const char* name : ANames) AMap->AddExecutor(name, AGetter->GetExecutor(name));
}

}  // namespace

void CreateSilentModeContext(const Ptr<IQ3XApplicationContext>& AContext,
                             TQ3XClientLaunchParameters* ALaunchParameters,
                             const Ptr<IQ3XInputReaderThreadFactory>& AThreadFactory) {
  // Standard output carries only what the controlling process reads.
  SetConsoleLogToStandardError(true);
  Ptr<IQ3XMeetingConnectionService> meetingConnectionService =
      Query<IQ3XMeetingConnectionService>(AContext->GetContextObjectIntf(cCtxMeetingConnectionService));
  Q3X_ASSERT(meetingConnectionService != nullptr, "mcs");
  Ptr<IQ3XOSTools> osTools = Query<IQ3XOSTools>(AContext->GetContextObjectIntf(cCtxOSTools));
  Q3X_ASSERT(osTools != nullptr, "LOSTools");
  Ptr<IQ3XOutputWriter> outputWriter =
      Query<IQ3XOutputWriter>(AContext->GetContextObjectIntf(cCtxOutputWriter));
  Q3X_ASSERT(outputWriter != nullptr, "LOutputWriter");
  meetingConnectionService->SetOutputWriter(outputWriter);

  Ptr<IQ3XCommandLineExecutorGetter> fullScreen =
      Query<IQ3XCommandLineExecutorGetter>(AContext->GetContextObjectIntf(cCtxFullScreenManager));
  // The object has to offer both interfaces: executors are fetched through the getter, while the
  // second test confirms that the context entry really is a full-screen manager.
  Q3X_ASSERT(fullScreen != nullptr && Supports<IQ3XFullScreenManager>(fullScreen), "fsm");

  Ptr<IQ3XCommandLineMap> map = MakeAs<IQ3XCommandLineMap, TQ3XCommandLineMap>();
  AddSilentModeExecutors(map, fullScreen, {"enter_fs", "exit_fs"});
  // Just one branch runs, and both register "dtmf": with a login it goes to the in-meeting
  // manager, without one to the manager that connects by PIN.
  if (!ALaunchParameters->Login().empty()) {
    Ptr<TQ3XInMeetingCommandLineManager> manager =
        Make<TQ3XInMeetingCommandLineManager>(AContext, ALaunchParameters);
    AddSilentModeExecutors(
        map, manager,
        {"start_video", "stop_video", "start_sharing", "stop_sharing", "message", "send_webRTC_command"});
    AContext->AddContextObject(cCtxInMeetingCommandLineManager, IInterfacePtr(manager));
    AddSilentModeExecutors(map, manager, {"dtmf", "fecc", "presentation_started", "record_state"});
  } else {
    Ptr<TQ3XConnectByPinCommandLineManager> manager =
        Make<TQ3XConnectByPinCommandLineManager>(AContext, ALaunchParameters);
    AddSilentModeExecutors(map, manager, {"dtmf", "start_pin_code_process"});
    AContext->AddContextObject(cCtxConnectByPinCommandLineManager, IInterfacePtr(manager));
  }
  AContext->AddContextObject(cCtxCommandLineMap, IInterfacePtr(map));

  Ptr<IQ3XInputReaderThreadFactory> threadFactory =
      AThreadFactory ? AThreadFactory : MakeAs<IQ3XInputReaderThreadFactory, TQ3XInputReaderThreadFactory>();
  Ptr<IQ3XInputReader> reader = MakeAs<IQ3XInputReader, TQ3XStandardInputReader>(
      osTools, threadFactory, MakeAs<IQ3XCommandLineInterpreter, TQ3XCommandLineInterpreter>(map));
  AContext->AddContextObject(cCtxInputReader, IInterfacePtr(reader));
  // Starting comes last, when the map is filled and both map and reader are in the context, so the
  // first command already finds its executor.
  reader->Start();
}

void DestroySilentModeContext(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XInputReader> reader = Query<IQ3XInputReader>(AContext->GetContextObjectIntf(cCtxInputReader));
  Q3X_ASSERT(reader != nullptr, "ir");
  // The reader's interpreter works over the command map, so reading has to stop before the map and
  // the managers leave the context.
  reader->Stop();
  AContext->RemoveContextObject(cCtxInputReader);
  AContext->RemoveContextObject(cCtxCommandLineMap);
  // Creation added one of these two managers, depending on the login, so one of the two removals
  // names an id it did not add.
  AContext->RemoveContextObject(cCtxConnectByPinCommandLineManager);
  AContext->RemoveContextObject(cCtxInMeetingCommandLineManager);
}

}  // namespace q3x
