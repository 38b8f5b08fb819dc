#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"

#include <glib-unix.h>
#include <signal.h>
#include <algorithm>

#include "Client/Src/Q3XTrayIcon.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XRunAtStartup.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x {

namespace {

void StopMainThreadCallSender(const Ptr<IQ3XAsyncCallSender>& ASender) {
  if (Ptr<IQ3XAsyncCallManager> manager = Query<IQ3XAsyncCallManager>(IInterfacePtr(ASender)))
    manager->Stop();
}

void StopProcessWorkers() {
  // A worker held by a server that keeps its answer back would hold the end.
  CutWaitingHttpRequests();
  TerminateThreadPools();
  StopMainThreadCallSender(GetAsyncCallSender());
  StopMainThreadCallSender(GetMainAsyncCallSender());
}

// The main form's tray icon, when the form keeps one.
Ptr<IQ3XTrayIcon> MainFormTrayIcon() {
  auto* form = dynamic_cast<IInterface*>(ui::App::mainForm());
  Ptr<IQ3XTrayIconController> controller =
      form ? Query<IQ3XTrayIconController>(IInterfacePtr(form)) : nullptr;
  return controller ? controller->GetTrayIcon() : nullptr;
}

// Set by the program-start handler: a plain one, as GLib's own would start
// GLib's worker thread before the program has set up its logging.
volatile sig_atomic_t GEarlyTerminationSignal = 0;

void OnEarlyTerminationSignal(int) { GEarlyTerminationSignal = 1; }

struct TTerminationSignals {
  Ptr<IQ3XApplicationTerminator> Terminator;
  bool EarlyHandlers = false;
  guint Sources[2] = {0, 0};
  // A signal came while no terminator was there, or while the start-up
  // held requests back: it runs once both are over.
  bool Pending = false;
  guint PendingSource = 0;
  // Start-up sections holding requests back (TQ3XTerminationHold).
  int Holds = 0;
};

TTerminationSignals& TerminationSignals() {
  static TTerminationSignals signals;
  return signals;
}

void RunTerminator() {
  ui::App::guarded([] {
    if (Ptr<IQ3XApplicationTerminator> terminator = TerminationSignals().Terminator) terminator->Terminate();
  });
}

gboolean OnPendingTermination(gpointer);

// Queues the remembered request for the next turn of the main loop, once a
// terminator is there and nothing holds requests back.
void SchedulePendingTermination() {
  TTerminationSignals& signals = TerminationSignals();
  if (!signals.Pending || !signals.Terminator || signals.Holds > 0 || signals.PendingSource != 0) return;
  signals.Pending = false;
  signals.PendingSource = g_idle_add_full(G_PRIORITY_DEFAULT, OnPendingTermination, nullptr, nullptr);
}

gboolean OnTerminationSignal(gpointer) {
  // Runs on the main loop; the source stays so a second signal asks again.
  // A main-loop turn taken inside the start-up (a window being shown, a
  // child process waited for) only remembers the request: the teardown must
  // not run under a start-up that goes on building afterwards.
  TTerminationSignals& signals = TerminationSignals();
  if (signals.Terminator && signals.Holds == 0)
    RunTerminator();
  else
    signals.Pending = true;
  return G_SOURCE_CONTINUE;
}

gboolean OnPendingTermination(gpointer) {
  TTerminationSignals& signals = TerminationSignals();
  signals.PendingSource = 0;
  if (signals.Holds > 0) {
    signals.Pending = true;
    return G_SOURCE_REMOVE;
  }
  RunTerminator();
  return G_SOURCE_REMOVE;
}

}  // namespace

void CatchTerminationSignals() {
  TTerminationSignals& signals = TerminationSignals();
  if (signals.EarlyHandlers || signals.Sources[0] != 0) return;
  struct sigaction action {};
  action.sa_handler = OnEarlyTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signals.EarlyHandlers = true;
}

void ReleaseTerminationSignals() {
  TTerminationSignals& signals = TerminationSignals();
  signals.Terminator = nullptr;
  signals.Pending = false;
  // GLib gives a signal back to its default action with its last source.
  const bool glibHandlers = signals.Sources[0] != 0;
  for (guint* source : {&signals.Sources[0], &signals.Sources[1], &signals.PendingSource}) {
    if (*source != 0) g_source_remove(*source);
    *source = 0;
  }
  if (signals.EarlyHandlers && !glibHandlers) {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
  }
  signals.EarlyHandlers = false;
  GEarlyTerminationSignal = 0;
}

TQ3XApplicationTerminator::TQ3XApplicationTerminator(
    const Ptr<IQ3XStageController>& AMainStageController,
    const Ptr<IQ3XStageController>& ANotificationStageController, const Ptr<IQ3XInputReader>& AInputReader)
    : StopWorkers(StopProcessWorkers), EndMainLoop([] { ui::App::terminate(); }) {
  FMainStageController = AMainStageController ? WeakRef(AMainStageController) : nullptr;
  Q3X_ASSERT(FMainStageController != nullptr, "msc");
  if (ANotificationStageController) {
    FNotificationStageController = WeakRef(ANotificationStageController);
    Q3X_ASSERT(FNotificationStageController != nullptr, "nsc");
  }
  FInputReader = AInputReader;
}

TQ3XApplicationTerminator::~TQ3XApplicationTerminator() {
  FMainStageController = nullptr;
  FNotificationStageController = nullptr;
  FInputReader = nullptr;
}

void TQ3XApplicationTerminator::Terminate() {
  LogHook()->LogDebug(this, "procedure TQ3XApplicationTerminator.Terminate");
  // Web-service errors stop following the system's suspend and resume.
  TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
  if (Ptr<IQ3XTrayIcon> trayIcon = MainFormTrayIcon()) trayIcon->TrayIconVisible(false);
  for (const Ptr<IQ3XWeakRef>& ref : {FMainStageController, FNotificationStageController}) {
    Ptr<IQ3XStageController> stage;
    if (WeakRefGetAs(ref, stage)) stage->FlushAllScenes();
  }
  if (FInputReader) FInputReader->Stop();
  // The autostart entry is written again while it is registered, except by
  // a client the version manager started as a sub-process.
  {
    const std::optional<TQ3XParameterList> arguments = GetCommandLineParameters();
    const bool subProcess =
        arguments && std::any_of(arguments->begin(), arguments->end(),
                                 [](const std::string& AArg) { return SameTextAscii(AArg, "/SubProcess"); });
    if (!subProcess) {
      auto registrar = Make<TQ3XRunAtStartupRegistrar>();
      if (registrar->IsRegistered()) registrar->RegisterCurrentProgram();
    }
  }
  if (StopWorkers) StopWorkers();
  FMainStageController = nullptr;
  FNotificationStageController = nullptr;
  LogHook()->LogDebug(this, "Before Application.Terminate;");
  if (EndMainLoop) EndMainLoop();
  LogHook()->LogDebug(this, "/procedure TQ3XApplicationTerminator.Terminate");
}

void InstallTerminationSignals(const Ptr<IQ3XApplicationTerminator>& ATerminator) {
  TTerminationSignals& signals = TerminationSignals();
  signals.Terminator = ATerminator;
  if (!ATerminator) {
    if (signals.PendingSource != 0) g_source_remove(signals.PendingSource);
    signals.PendingSource = 0;
    return;
  }
  // The main loop's own sources take over from the program-start handlers.
  if (signals.Sources[0] == 0) {
    signals.Sources[0] = g_unix_signal_add(SIGTERM, OnTerminationSignal, nullptr);
    signals.Sources[1] = g_unix_signal_add(SIGINT, OnTerminationSignal, nullptr);
  }
  if (GEarlyTerminationSignal) {
    GEarlyTerminationSignal = 0;
    signals.Pending = true;
  }
  // An earlier request ends the program as soon as the current main-loop
  // callback (the start-up) has returned.
  SchedulePendingTermination();
}

TQ3XTerminationHold::TQ3XTerminationHold() { ++TerminationSignals().Holds; }

TQ3XTerminationHold::~TQ3XTerminationHold() {
  TTerminationSignals& signals = TerminationSignals();
  if (--signals.Holds > 0) return;
  // A request that came by the program-start handler while the terminator
  // was already there but the plain handler still installed.
  if (GEarlyTerminationSignal && signals.Terminator) {
    GEarlyTerminationSignal = 0;
    signals.Pending = true;
  }
  SchedulePendingTermination();
}

}  // namespace q3x
