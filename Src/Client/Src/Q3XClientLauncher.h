// The launcher of the program: the program title, the periodic heap trim,
// and an invisible form whose one-shot timer builds the application context
// and the user interface once the UI main loop runs, and whose destruction
// tears both down again. It also keeps the main window's caption in step
// with the meeting the user is in.
//
// Start-up is not retried: an exception or a failed assertion that ends it
// is logged at FATAL, reported on one line of standard error, and the
// process exits with code 1, so that no invisible process is left behind
// (and a controller of the headless mode sees the failure).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Client/Src/Q3XUICompositionRoot.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/Utils/Q3XChronoTrigger.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageView.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

inline constexpr const char* kProgramTitle = "Vexlo Communication Client";

// The program title: "Vexlo Communication Client" until the start-up makes
// it that text, a blank and the program's short version ("… 17.1.11").
std::string ProgramTitle();
void SetProgramTitle(const std::string& ATitle);
// The title of the application as the toolkit reports it: kept on our side,
// set once at start-up.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& ATitle);

// The heap trim: every 600000 ms on the scheduler, malloc_trim(0) and the
// DEBUG line "🧹 malloc_trim(0): <result>". Started once for the whole run;
// the finalization only lets go of the job.
void InitializeHeapTrim();
void FinalizeHeapTrim();

// Makes the call for the full information of meeting AMeetingId; the
// observer gets its answer (the meeting or an error) on the main thread.
using TQ3XMeetingFullInfosCall = std::function<Ptr<IQ3XAsyncServiceOperation>(int64_t AMeetingId)>;

// The main window's caption while the user is in a meeting: the plain title
// until the meeting's information arrives, then "<title> - <subject>:
// <creator e-mail>". Anonymous guests and error answers keep the plain
// title.
class TQ3XCaptionObserver : public TQ3XWeakInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XObserver)
  TQ3XCaptionObserver(std::string AAppName, Ptr<IQ3XStageView> AStageView,
                      Ptr<IQ3XConnectInfos> AConnectInfos, TQ3XMeetingFullInfosCall AGetMeetingFullInfos);
  ~TQ3XCaptionObserver() override;

  // Handles the meeting connection service only; other subjects are
  // ignored.
  void Update(const IInterfacePtr& ASubject) override;
  // The answer of the meeting-information call.
  void Update_GetMeetingFullInfos(const IInterfacePtr& ASubject);

 private:
  std::string FAppName;
  Ptr<IQ3XStageView> FStageView;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  TQ3XMeetingFullInfosCall FGetMeetingFullInfos;
};

// Builds and fills the application context: true when it ran to its end
// (errors propagate).
bool BuildApplicationContext();
// The application context and launch parameters of the launcher; nil
// outside the run.
Ptr<IQ3XApplicationContext> LauncherApplicationContext();
TQ3XClientLaunchParameters* LauncherLaunchParameters();

// Ends a failed start-up: FATAL log line, one line on standard error, exit
// code 1. AError may be nil (AWhat then says what failed).
[[noreturn]] void EndFailedStartup(const std::exception* AError, std::string_view AWhat);

class TVexloClientLauncherForm : public ui::Form {
 public:
  // Runs FormCreate.
  explicit TVexloClientLauncherForm(ui::Object* AOwner = nullptr);
  // Runs FormDestroy.
  ~TVexloClientLauncherForm() override;

  // A 1 × 1 form with the enabled 1 ms timer.
  void FormCreate();
  // After the main loop: the silent-mode context, the user interface and
  // the context go, in that order.
  void FormDestroy();
  // The one tick: hides the form, stops the timer, builds the context and
  // the user interface and registers the caption observer. A failure ends
  // the process (EndFailedStartup).
  void UITimerTimer();

  // What the tick runs in place of BuildApplicationContext (tests).
  std::function<bool()> BuildContext = BuildApplicationContext;

 private:
  Ptr<IQ3XObserver> FWeakObserver;
  std::unique_ptr<ui::Timer> FUITimer;
};

}  // namespace q3x
