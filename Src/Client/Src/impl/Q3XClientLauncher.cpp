#include "Client/Src/Q3XClientLauncher.h"
#include "Client/Src/Q3XSilentModeContext.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

namespace {

struct TLauncherTitles {
  std::mutex Lock;
  std::string Program = kProgramTitle;
  std::string Application;
};

TLauncherTitles& LauncherTitles() {
  static TLauncherTitles titles;
  return titles;
}

// The repeating heap-trim job; the scheduler keeps it while this holds it.
TQ3XChronoTrigger::TChrono& HeapTrimJob() {
  static TQ3XChronoTrigger::TChrono job;
  return job;
}

// The launcher's globals: the context and the launch parameters.
Ptr<IQ3XApplicationContext>& LauncherContextSlot() {
  static Ptr<IQ3XApplicationContext> context;
  return context;
}
TQ3XClientLaunchParameters*& LauncherParametersSlot() {
  static TQ3XClientLaunchParameters* parameters = nullptr;
  return parameters;
}

}  // namespace

std::string ProgramTitle() {
  std::lock_guard g(LauncherTitles().Lock);
  return LauncherTitles().Program;
}

void SetProgramTitle(const std::string& ATitle) {
  std::lock_guard g(LauncherTitles().Lock);
  LauncherTitles().Program = ATitle;
}

std::string ApplicationTitle() {
  std::lock_guard g(LauncherTitles().Lock);
  return LauncherTitles().Application;
}

void SetApplicationTitle(const std::string& ATitle) {
  std::lock_guard g(LauncherTitles().Lock);
  LauncherTitles().Application = ATitle;
}

void InitializeHeapTrim() {
  if (HeapTrimJob().Job()) return;
  // Returns freed heap pages to the system now and then, for the whole run
  // (the headless mode included).
  HeapTrimJob() = TQ3XChronoTrigger::NewChrono(
                      [] { LogHook()->LogDebug(nullptr, "\U0001F9F9 malloc_trim(0): %d", {malloc_trim(0)}); },
                      600000, {TQ3XChronoTrigger::TOption::Repeating})
                      .Start();
}

void FinalizeHeapTrim() { HeapTrimJob() = TQ3XChronoTrigger::TChrono(); }

// -- caption observer -------------------------------------------------------

TQ3XCaptionObserver::TQ3XCaptionObserver(std::string AAppName, Ptr<IQ3XStageView> AStageView,
                                         Ptr<IQ3XConnectInfos> AConnectInfos,
                                         TQ3XMeetingFullInfosCall AGetMeetingFullInfos)
    : FAppName(std::move(AAppName)),
      FStageView(std::move(AStageView)),
      FPendingOperations(MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>()),
      FConnectInfos(std::move(AConnectInfos)),
      FGetMeetingFullInfos(std::move(AGetMeetingFullInfos)) {}

// The answers reach this object through weak method observers: detaching
// the calls first keeps a late answer from reaching it.
TQ3XCaptionObserver::~TQ3XCaptionObserver() { FPendingOperations->Unlink(); }

void TQ3XCaptionObserver::Update(const IInterfacePtr& ASubject) {
  Ptr<IQ3XMeetingConnectionService> service = Query<IQ3XMeetingConnectionService>(ASubject);
  if (!service) return;
  // Guests see the plain title; a signed-in user gets the meeting's
  // subject and creator once its information has arrived.
  if (service->GetConnected() && FConnectInfos && !FConnectInfos->GetIsAnonymous() && FGetMeetingFullInfos)
    if (Ptr<IQ3XAsyncServiceOperation> call = FGetMeetingFullInfos(service->GetMeetingId()))
      FPendingOperations->Start(call,
                                Method2WeakObserver(this, &TQ3XCaptionObserver::Update_GetMeetingFullInfos));
  if (FStageView) FStageView->SetCaption(FAppName);
}

void TQ3XCaptionObserver::Update_GetMeetingFullInfos(const IInterfacePtr& ASubject) {
  Ptr<IQ3XMeetingFullInfos> infos = Query<IQ3XMeetingFullInfos>(ASubject);
  if (!infos || !FStageView) return;
  FStageView->SetCaption(Format("%s - %s: %s", FAppName, infos->GetSubject(), infos->GetCreatorEmail()));
}

// -- context and user interface -----------------------------------------------

bool BuildApplicationContext() {
  Ptr<IQ3XApplicationContext> context = CreateClientApplicationContext();
  LauncherContextSlot() = context;
  InjectClientDependencies(context);
  InitClientApplicationContextAudio(context);
  auto* parameters =
      dynamic_cast<TQ3XClientLaunchParameters*>(context->GetContextObject(cCtxLaunchParameters));
  Q3X_ASSERT(parameters != nullptr, cCtxLaunchParameters);
  LauncherParametersSlot() = parameters;
  Ptr<IQ3XClientConfig> config = ClientConfig();
  Q3X_ASSERT(config != nullptr, "cfg");
  SetLanguage(LanguageFromConfigIndex(config->GetLanguage()));
  // The standard-input commands, after the language and before the user
  // interface.
  if (parameters->SilentMode()) CreateSilentModeContext(context, parameters);
  return true;
}

Ptr<IQ3XApplicationContext> LauncherApplicationContext() { return LauncherContextSlot(); }

TQ3XClientLaunchParameters* LauncherLaunchParameters() { return LauncherParametersSlot(); }

// -- start-up failure ---------------------------------------------------------

void EndFailedStartup(const std::exception* AError, std::string_view AWhat) {
  std::string reason(AWhat);
  if (AError)
    reason += std::string(reason.empty() ? "" : ": ") + ExceptionClassName(*AError) + ": " + AError->what();
  try {
    LogHook()->LogFatal(nullptr, AError, "Start-up failed: " + std::string(AWhat));
  } catch (...) {
  }
  // One line for whoever started the program, whatever the text holds.
  std::string line = "vexloclient: start-up failed: " + reason;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  line += '\n';
  std::fflush(stdout);
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Threads of the foundation are still running: leave at once, without
  // the exit handlers that would wait for them.
  std::_Exit(1);
}

// -- launcher form ------------------------------------------------------------

TVexloClientLauncherForm::TVexloClientLauncherForm(ui::Object* AOwner) : ui::Form(AOwner) {
  setCaption("Vexlo Client Launcher");
  setBounds(left(), top(), 640, 480);
  FormCreate();
}

TVexloClientLauncherForm::~TVexloClientLauncherForm() { FormDestroy(); }

void TVexloClientLauncherForm::FormCreate() {
  FUITimer = std::make_unique<ui::Timer>();
  FUITimer->setInterval(1);
  FUITimer->setOnTimer([this](ui::Timer*) { UITimerTimer(); });
  FUITimer->setEnabled(true);
  setWidth(1);
  setHeight(1);
}

void TVexloClientLauncherForm::FormDestroy() {
  FUITimer.reset();
  FWeakObserver = nullptr;
  Ptr<IQ3XApplicationContext> context = LauncherContextSlot();
  if (!context) return;
  // The silent-mode context goes first, before the user interface.
  if (TQ3XClientLaunchParameters* parameters = LauncherParametersSlot();
      parameters && parameters->SilentMode())
    DestroySilentModeContext(context);
  DestroyUIFramework(context);
  // The device cadencer stops polling before the objects it polls go; a
  // check still waiting for the main thread then does nothing.
  ReleaseClientApplicationContextAudio(context);
  if (auto* full = dynamic_cast<TQ3XApplicationContext*>(context.get())) full->Clear();
  LauncherParametersSlot() = nullptr;
  LauncherContextSlot() = nullptr;
}

void TVexloClientLauncherForm::UITimerTimer() {
  hide();
  FUITimer->setEnabled(false);
  // A SIGTERM or SIGINT during the start-up ends the program once it is
  // built, never half-way through.
  TQ3XTerminationHold termination;
  try {
    if (BuildContext && BuildContext()) {
      const std::string title = ApplicationTitle();
      Ptr<IQ3XApplicationContext> context = LauncherContextSlot();
      CreateUIFramework(title, context, LauncherParametersSlot());
      Ptr<IQ3XConnectInfos> connectInfos =
          context ? Query<IQ3XConnectInfos>(context->GetContextObjectIntf(cCtxConnectInfos)) : nullptr;
      // The meeting information comes from a meeting service of the server
      // communication manager, signed in as the connect infos say.
      Ptr<IQ3XQMDSComMgr> comMgr =
          context ? Query<IQ3XQMDSComMgr>(context->GetContextObjectIntf(cCtxQMDSComMgr)) : nullptr;
      Q3X_ASSERT(comMgr != nullptr, cCtxQMDSComMgr);
      Ptr<IQ3XAsyncMeetingService> meetingService = As<IQ3XAsyncMeetingService>(
          IInterfacePtr(comMgr->GetAsyncMeetingServiceFactory()->CreateAsyncService()));
      meetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(connectInfos));
      FWeakObserver = MakeAs<IQ3XObserver, TQ3XCaptionObserver>(
          title, MainStageView(), connectInfos,
          [meetingService](int64_t AMeetingId) { return meetingService->GetMeetingFullInfos(AMeetingId); });
      Ptr<IQ3XMeetingConnectionService> service =
          context ? Query<IQ3XMeetingConnectionService>(
                        context->GetContextObjectIntf(cCtxMeetingConnectionService))
                  : nullptr;
      Q3X_ASSERT(service != nullptr, cCtxMeetingConnectionService);
      service->RegisterObserver(FWeakObserver);
    }
  } catch (const std::exception& e) {
    EndFailedStartup(&e, "the application could not be built");
  } catch (...) {
    EndFailedStartup(nullptr, "the application could not be built");
  }
  hide();
}

}  // namespace q3x
