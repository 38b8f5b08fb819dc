#include "Support/Q3XInProcessClient.h"

#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#else
#include <execinfo.h>
#endif

#include "Client/Src/Q3XClientLauncher.h"
#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XApplicationTerminator.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowedStageFactory.h"

namespace q3x::test {

namespace {

// A run that stalls (its main loop blocked, a teardown that never ends)
// would hang until the test's own timeout with nothing said. The watchdog
// thread waits for the run's heartbeat; when none comes within the phase's
// limit it prints the main thread's stack (from a signal handler on that
// thread) and ends the program.
void PrintMainThreadStack(int) {
  static const char head[] = "\nvexlo road watchdog: the main thread's stack\n";
  (void)!write(STDERR_FILENO, head, sizeof head - 1);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  __sanitizer_print_stack_trace();
#else
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
#endif
}

class TStallWatchdog {
 public:
  TStallWatchdog() : FMain(pthread_self()) {
    struct sigaction action {};
    action.sa_handler = PrintMainThreadStack;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    Beat("the start-up", 120000);
    FThread = std::thread([this] { Watch(); });
  }
  ~TStallWatchdog() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FWake.notify_all();
    FThread.join();
    signal(SIGUSR2, SIG_DFL);
  }
  // The run is alive in APhase; the next beat is due within ALimitMs.
  void Beat(const char* APhase, int ALimitMs) {
    std::lock_guard<std::mutex> lock(FMutex);
    FPhase = APhase;
    FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ALimitMs);
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStop) {
      if (std::chrono::steady_clock::now() < FDeadline) {
        FWake.wait_until(lock, FDeadline);
        continue;
      }
      std::fprintf(stderr, "vexlo road watchdog: stalled in %s\n", FPhase);
      std::fflush(stdout);
      pthread_kill(FMain, SIGUSR2);
      // The handler prints on the main thread; it is given a moment.
      FWake.wait_for(lock, std::chrono::seconds(5), [this] { return FStop; });
      if (FStop) return;
      std::fprintf(stderr, "vexlo road watchdog: ending the program\n");
      std::fflush(stderr);
      _exit(3);
    }
  }

  const pthread_t FMain;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStop = false;
  const char* FPhase = "";
  std::chrono::steady_clock::time_point FDeadline;
  std::thread FThread;
};

struct TDriverState {
  TStallWatchdog* Watchdog = nullptr;
  const TClientRoad* Road = nullptr;
  std::string ShotPrefix;
  size_t Step = 0;
  std::chrono::steady_clock::time_point StepDeadline;
  bool StepStarted = false;
  std::chrono::steady_clock::time_point LastStepAt;
  bool LeftToEnd = false;  // every step taken; the program ends by itself
  bool Ended = false;
  // A step is acting (a click, typing): the animation clock stands still
  // until the input it sent has been handled, so that no slide moves another
  // control under the pointer between a button's press and its release.
  bool Acting = false;
  TRoadOutcome Outcome;
};

void EndRun(const Ptr<IQ3XApplicationContext>& AContext) {
  if (Ptr<IQ3XApplicationTerminator> t = Query<IQ3XApplicationTerminator>(
          AContext ? AContext->GetContextObjectIntf(cCtxApplicationTerminator) : nullptr)) {
    t->Terminate();
  } else {
    ui::App::terminate();
  }
}

ui::Control* MainRoot(const Ptr<IQ3XApplicationContext>& AContext);

void Fail(TDriverState& AState, const Ptr<IQ3XApplicationContext>& AContext, const std::string& AWhat) {
  const std::string shot = AState.ShotPrefix + "-failed";
  const bool saved = AContext && SaveMainStageShot(AContext, shot);
  AState.Outcome.Failure =
      AWhat + "\nmain stage's top scene: \"" + MainStageTopScene(AContext) + "\"\n" +
      (AContext ? DescribeMainStage(AContext) : std::string("no application context\n")) +
      (saved ? "shot: " + ui::test::ShotsDir() + "/" + shot + ".png" : "no shot");
  AState.Ended = true;
  AState.Watchdog->Beat("the program's end after a failed step", 90000);
  EndRun(AContext);
}

gboolean DriverTick(gpointer AData) {
  auto* s = static_cast<TDriverState*>(AData);
  if (s->Ended) return G_SOURCE_REMOVE;
  // The loop turns every 50 ms; a minute and a half without a turn is a
  // main thread blocked.
  s->Watchdog->Beat("the main loop", 90000);
  const auto now = std::chrono::steady_clock::now();
  Ptr<IQ3XApplicationContext> context = LauncherApplicationContext();
  const bool staged = context && context->GetContextObjectIntf(cCtxMainStageController);
  const std::vector<TRoadStep>& steps = s->Road->Steps;
  if (s->LeftToEnd) {
    // Still running: the program did not end by itself in time.
    if (now - s->LastStepAt > std::chrono::milliseconds(s->Road->EndsWithinMs))
      Fail(*s, context,
           "the program did not end within " + std::to_string(s->Road->EndsWithinMs) +
               " ms after the last step");
    return s->Ended ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }
  if (!s->StepStarted) {
    s->StepStarted = true;
    s->StepDeadline = now + std::chrono::milliseconds(s->Step < steps.size() ? steps[s->Step].TimeoutMs : 0);
  }
  if (s->Step < steps.size()) {
    const TRoadStep& step = steps[s->Step];
    ui::Control* found = nullptr;
    if (staged)
      ui::App::guarded([&] {
        found = step.Ready(context);
        if (found && step.Act) {
          s->Acting = true;
          step.Act(context, *found);
          // Every event the input made is handled before the clock moves on.
          ui::test::SettleInput(0);
        }
      });
    s->Acting = false;
    if (!found) {
      if (now > s->StepDeadline)
        Fail(*s, context,
             "timed out after " + std::to_string(step.TimeoutMs / 1000) + " s awaiting " + step.What +
                 " (step " + std::to_string(s->Step + 1) + " of " + std::to_string(steps.size()) + ")");
      return s->Ended ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }
    ++s->Step;
    s->StepStarted = false;
    if (s->Step < steps.size()) return G_SOURCE_CONTINUE;
  }
  s->LastStepAt = std::chrono::steady_clock::now();
  s->Outcome.Done = true;
  if (s->Road->EndsWithinMs > 0) {
    s->LeftToEnd = true;
    return G_SOURCE_CONTINUE;
  }
  s->Ended = true;
  s->Watchdog->Beat("the program's end after the last step", 90000);
  EndRun(context);
  return G_SOURCE_REMOVE;
}

// The look of FindShown at a place waiting for the window's frame: the
// clock's time it was first made at, the window's frame clock and its frame
// then. While it waits the animation clock holds, for a quarter of a second
// at most (a look no longer made holds nothing).
struct TPlaceLook {
  double Clock = -1;
  const GdkFrameClock* Frames = nullptr;
  gint64 Frame = 0;
  bool Holding = false;
  std::chrono::steady_clock::time_point HoldSince;
};
TPlaceLook GPlaceLook;

bool PlaceLookHolds() {
  return GPlaceLook.Holding &&
         std::chrono::steady_clock::now() - GPlaceLook.HoldSince < std::chrono::milliseconds(250);
}

ui::Control* MainRoot(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XStageController> main = Query<IQ3XStageController>(
      AContext ? AContext->GetContextObjectIntf(cCtxMainStageController) : nullptr);
  Ptr<IQ3XFmxStageView> view = main ? Query<IQ3XFmxStageView>(main->GetStageView()) : nullptr;
  return view ? view->GetFmxRoot() : nullptr;
}

// The stage shows a scene view's scene control, not the view itself: the
// view named AFrame owns it. The first such control from the top, depth
// first with an explicit stack.
ui::Control* SceneViewNamed(ui::Control& ARoot, const std::string& AFrame) {
  std::vector<ui::Object*> stack{&ARoot};
  while (!stack.empty()) {
    ui::Object* o = stack.back();
    stack.pop_back();
    auto* c = dynamic_cast<ui::Control*>(o);
    if (c && (c->name() == AFrame || (c->owner() && c->owner()->name() == AFrame))) return c;
    const std::vector<ui::Object*>& children = o->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

bool ShownUpToRoot(const ui::Control* AControl) {
  for (const ui::Control* c = AControl; c; c = c->parentControl())
    if (!c->visible()) return false;
  return true;
}

}  // namespace

TClientRoad& TClientRoad::Await(std::string AWhat, TRoadCheck AReady, TRoadAction AAct, int ATimeoutMs) {
  Steps.push_back({std::move(AWhat), std::move(AReady), std::move(AAct), ATimeoutMs});
  return *this;
}

TClientRoad& TClientRoad::ThenItEndsWithin(int ATimeoutMs) {
  EndsWithinMs = ATimeoutMs;
  return *this;
}

std::string TRoadOutcome::Report() const { return Done && Failure.empty() ? "ok" : "failed: " + Failure; }

TRoadOutcome RunClientInProcess(const std::vector<std::string>& AArgs, const TClientRoad& ARoad,
                                const std::string& AShotPrefix) {
  GPlaceLook = {};  // a window of an earlier run may have left its frame clock's address
  std::vector<std::string> args = AArgs;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::unique_ptr<TVexloClientLauncherForm> launcher;
  TStallWatchdog watchdog;
  CatchTerminationSignals();
  FoundationInitialize(static_cast<int>(args.size()), argv.data());
  InitializeVideoRendererUnit();
  InitializeHeapTrim();
  SetProgramTitle(std::string(kProgramTitle) + " " + GetProgramVersion().ToString(false));
  if (!ui::test::StartApp()) return {false, "no display", -1};
  SetApplicationTitle(ProgramTitle());
  SetLanguage(wlSystem);
  CreateStringsModule();
  launcher = std::make_unique<TVexloClientLauncherForm>();
  ui::App::setMainForm(launcher.get());
  TDriverState state;
  state.Watchdog = &watchdog;
  state.Road = &ARoad;
  state.ShotPrefix = AShotPrefix;
  const guint tick = g_timeout_add(50, &DriverTick, &state);
  // The animations (scene slides of up to 0.6 s, fades) run five times as
  // fast as on screen, through every step of theirs, on the manual clock
  // moved on 100 ms every 20 ms for the whole run, the teardown included,
  // and held while a step acts: a road's steps wait for what a slide ends
  // in, not for the slide.
  ui::AnimationClock::instance().setManual(true);
  const guint animations = g_timeout_add(
      20,
      +[](gpointer AData) -> gboolean {
        if (!static_cast<TDriverState*>(AData)->Acting && !PlaceLookHolds())
          ui::App::guarded([] { ui::AnimationClock::instance().advance(0.1); });
        return G_SOURCE_CONTINUE;
      },
      &state);
  ui::App::run();
  watchdog.Beat("the teardown", 90000);
  if (!state.Ended) g_source_remove(tick);
  state.Ended = true;
  launcher.reset();
  g_source_remove(animations);
  ReleaseTerminationSignals();
  FinalizeHeapTrim();
  FoundationFinalize();
  // The program's end: its teardown included.
  const auto ended = std::chrono::steady_clock::now();
  if (state.LeftToEnd && state.Outcome.Failure.empty())
    state.Outcome.EndMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(ended - state.LastStepAt).count());
  else if (!state.Outcome.Done && state.Outcome.Failure.empty())
    state.Outcome.Failure = "the program ended at step " + std::to_string(state.Step + 1) + " of " +
                            std::to_string(ARoad.Steps.size()) + " (" +
                            (state.Step < ARoad.Steps.size() ? ARoad.Steps[state.Step].What : std::string()) +
                            ")";
  return state.Outcome;
}

TRoadCheck Shown(const std::string& AName, const std::string& AFrame) {
  return [AName, AFrame](const Ptr<IQ3XApplicationContext>& C) { return FindShown(C, AName, AFrame); };
}

TRoadCheck Gone(const std::string& AName, const std::string& AFrame) {
  return [AName, AFrame](const Ptr<IQ3XApplicationContext>& C) -> ui::Control* {
    return FindVisible(C, AName, AFrame) ? nullptr : MainRoot(C);
  };
}

TRoadCheck ShownAndEnabled(const std::string& AName, const std::string& AFrame) {
  return [AName, AFrame](const Ptr<IQ3XApplicationContext>& C) -> ui::Control* {
    ui::Control* c = FindShown(C, AName, AFrame);
    return c && c->enabled() ? c : nullptr;
  };
}

TRoadCheck LabelShown(const std::string& AText) {
  return [AText](const Ptr<IQ3XApplicationContext>& C) -> ui::Control* {
    ui::Control* root = MainRoot(C);
    std::vector<ui::Object*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
      ui::Object* o = stack.back();
      stack.pop_back();
      if (auto* label = dynamic_cast<ui::Label*>(o); label && label->text() == AText && ShownUpToRoot(label))
        return label;
      stack.insert(stack.end(), o->children().begin(), o->children().end());
    }
    return nullptr;
  };
}

TRoadCheck SceneOnTop(const std::string& AScene) {
  return [AScene](const Ptr<IQ3XApplicationContext>& C) -> ui::Control* {
    return MainStageTopScene(C) == AScene ? MainRoot(C) : nullptr;
  };
}

void TypeInto(ui::Control& AControl, const std::string& AText) {
  // The keyboard focus is given as the Tab key would: the control may stand
  // partly outside its clipped parent, where a click would reach another.
  AControl.setFocus();
  ui::test::PumpUntil([&] { return AControl.isFocused(); }, 30000);
  // XTest's keys go to the window that holds the X input focus: under load
  // the window manager may not have given it to this window yet, and the
  // first keys would be lost. The bounds only limit a failure.
  auto* widget = static_cast<GtkWidget*>(AControl.gtkWidget());
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  if (top && GTK_IS_WINDOW(top))
    ui::test::PumpUntil([top] { return gtk_window_is_active(GTK_WINDOW(top)) != FALSE; }, 30000);
  ui::test::Key(GDK_KEY_a, ui::ssCtrl);
  ui::test::Type(AText);
}

std::string MainStageTitle(const Ptr<IQ3XApplicationContext>& AContext) {
  ui::Form* form = MainStageForm(AContext);
  return form ? form->caption() : std::string();
}

ui::Control* FindVisible(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName,
                         const std::string& AFrame) {
  ui::Control* root = MainRoot(AContext);
  if (!root) return nullptr;
  if (!AFrame.empty()) {
    root = SceneViewNamed(*root, AFrame);
    if (!root || !ShownUpToRoot(root)) return nullptr;
  }
  // Into scroll boxes too: their rows live in the box's content.
  auto* c = dynamic_cast<ui::Control*>(ui::test::FindNamed(*root, AName));
  return c && ShownUpToRoot(c) && c->width() > 0 ? c : nullptr;
}

ui::Control* FindShown(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName,
                       const std::string& AFrame) {
  ui::Control* c = FindVisible(AContext, AName, AFrame);
  if (!c) return nullptr;
  // A control is ready for input once GTK shows it and it stands still: a
  // scene sliding in moves it from one check to the next, and a click aimed
  // at where it was would miss.
  auto* widget = static_cast<GtkWidget*>(c->gtkWidget());
  if (!widget || !gtk_widget_get_mapped(widget)) return nullptr;
  // Still means: in the same place as at the last look, with the animation
  // clock moved on since (the driver's checks and the clock's steps are two
  // timers, which a busy loop may run in any order). Another look before the
  // clock moved gives the last answer again, for a control still in that
  // place.
  // The place is GTK's, which follows the model only at the window's next
  // frame: the clock's timers may run several times before it on a busy
  // loop, and a place read before it is an old one that looks still, then
  // moves under the click (the press lands on the panel behind). So a place
  // counts only once a frame of the window has begun since the clock was
  // first seen at its present time; till then a frame is asked for, the
  // clock holds for it, and the control is not yet found.
  GdkFrameClock* frames = gtk_widget_get_frame_clock(widget);
  if (!frames) return nullptr;
  const double clock = ui::AnimationClock::instance().now();
  const gint64 frame = gdk_frame_clock_get_frame_counter(frames);
  if (clock != GPlaceLook.Clock || frames != GPlaceLook.Frames) {
    GPlaceLook.Clock = clock;
    GPlaceLook.Frames = frames;
    GPlaceLook.Frame = frame;
  }
  if (frame <= GPlaceLook.Frame) {
    GPlaceLook.HoldSince = std::chrono::steady_clock::now();
    GPlaceLook.Holding = true;
    gdk_frame_clock_request_phase(frames, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    return nullptr;
  }
  GPlaceLook.Holding = false;
  struct TSeen {
    ui::PointF At;
    double Clock;
    bool Still;
  };
  static std::map<const ui::Control*, TSeen> lastSeen;
  const ui::PointF at = c->localToScreen({0, 0});
  const auto seen = lastSeen.find(c);
  const bool samePlace = seen != lastSeen.end() && seen->second.At.x == at.x && seen->second.At.y == at.y;
  if (seen != lastSeen.end() && seen->second.Clock == clock)
    return samePlace && seen->second.Still ? c : nullptr;
  lastSeen[c] = {at, clock, samePlace};
  return samePlace ? c : nullptr;
}

std::string DescribeMainStage(const Ptr<IQ3XApplicationContext>& AContext) {
  ui::Control* root = MainRoot(AContext);
  if (!root) return "no main stage view\n";
  std::string text;
  // Depth-first with an explicit stack: children pushed last-first.
  std::vector<std::pair<const ui::Object*, int>> stack{{root, 0}};
  while (!stack.empty()) {
    auto [o, depth] = stack.back();
    stack.pop_back();
    text += std::string(static_cast<size_t>(depth) * 2, ' ') + (o->name().empty() ? "-" : o->name()) + " (" +
            o->className() + ")";
    if (auto* c = dynamic_cast<const ui::Control*>(o))
      text += std::string(c->visible() ? " shown " : " hidden ") +
              std::to_string(static_cast<int>(c->width())) + "x" +
              std::to_string(static_cast<int>(c->height()));
    text += "\n";
    const std::vector<ui::Object*>& children = o->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, depth + 1);
  }
  return text;
}

std::string MainStageTopScene(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XStageController> main = Query<IQ3XStageController>(
      AContext ? AContext->GetContextObjectIntf(cCtxMainStageController) : nullptr);
  return main ? main->GetLastSceneName() : std::string();
}

ui::Form* MainStageForm(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XStageController> main = Query<IQ3XStageController>(
      AContext ? AContext->GetContextObjectIntf(cCtxMainStageController) : nullptr);
  Ptr<IQ3XWindowedStageFormAccessor> window =
      main ? Query<IQ3XWindowedStageFormAccessor>(main->GetStageView()) : nullptr;
  return window ? window->GetNativeWindow() : nullptr;
}

bool SaveMainStageShot(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AName) {
  ui::Control* root = MainRoot(AContext);
  if (!root) return false;
  // What was just shown is on the screen once the next frame is painted.
  if (ui::Form* form = MainStageForm(AContext)) ui::test::WaitFrame(*form, 3000);
  const ui::PointF origin = root->localToScreen({0, 0});
  const char* display = getenv("DISPLAY");
  return SaveDisplayPng(display ? display : "", static_cast<int>(origin.x), static_cast<int>(origin.y),
                        static_cast<int>(root->width()), static_cast<int>(root->height()),
                        ui::test::ShotsDir() + "/" + AName + ".png");
}

}  // namespace q3x::test
