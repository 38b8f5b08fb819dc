#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"

#include <glib-unix.h>
#include <signal.h>
#include <algorithm>

#include "Client/Src/Q3XTrayIcon.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XRunAtStartup.h"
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

struct TTerminationSignals {
  Ptr<IQ3XApplicationTerminator> Terminator;
  guint Sources[2] = {0, 0};
};

TTerminationSignals& TerminationSignals() {
  static TTerminationSignals signals;
  return signals;
}

gboolean OnTerminationSignal(gpointer) {
  // Runs on the main loop; the source stays so a second signal asks again.
  ui::App::guarded([] {
    if (Ptr<IQ3XApplicationTerminator> terminator = TerminationSignals().Terminator) terminator->Terminate();
  });
  return G_SOURCE_CONTINUE;
}

}  // namespace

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
  if (ATerminator && signals.Sources[0] == 0) {
    signals.Sources[0] = g_unix_signal_add(SIGTERM, OnTerminationSignal, nullptr);
    signals.Sources[1] = g_unix_signal_add(SIGINT, OnTerminationSignal, nullptr);
  } else if (!ATerminator) {
    for (guint& source : signals.Sources) {
      if (source != 0) g_source_remove(source);
      source = 0;
    }
  }
}

}  // namespace q3x
