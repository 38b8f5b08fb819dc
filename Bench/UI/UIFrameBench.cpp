// Frame pacing of the view layer on a private X server (a timing program,
// not a test: figures vary with the machine).
//
//  slide  Two scenes of about 250 controls slide across a 1280x720 form in
//         250 ms, 20 times, moved by position animations on the frame clock;
//         beside it the same widgets in a GtkStack with its own slide.
//         Frame interval p50/p95/p99 and CPU per frame (this process and
//         the X server). Then the same scenes pushed and popped through a
//         stage controller with its transitioner and sliding animator
//         (the stage's own slide length: 0.6 s on 1280 pixels).
//  queue  While a scene slides back and forth, four threads flood the
//         main-thread queue at 120 % of the main thread's time and a key
//         press arrives through XTest every 100 ms: frames per second and
//         key latency p99; beside it the same flood through a source of
//         the bench's own at priority 0 without a time budget.
//
//  list   500 list rows of three named parts (avatar, name, status) built
//         from a style template: build time, first frame, memory per row,
//         frame interval p95 while scrolled top to bottom in 3 s, and
//         restyling every row by part name with its frame; beside it a
//         plain GtkListBox of GtkLabels, restyled by swapping one CSS class.
//
// Usage: vexlo_ui_bench [slide|queue|list|all]
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XChildProcess.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::ui::frame_bench {

namespace drv = ui::test;
using Clock = std::chrono::steady_clock;

// Reads user and system time from the process's stat line and turns clock ticks into seconds: 150
// and 50 ticks at 100 per second give 2.0. The result moves in whole ticks, so only differences
// over a longer stretch mean much. A process that cannot be read gives 0.
double CpuSecondsOf(pid_t APid) {
  std::ifstream in("/proc/" + std::to_string(APid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or parentheses, so splitting
  // starts after the last closing one. Field 0 is then the process state, which puts user time at
  // index 11 and system time at index 12.
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t pos = close + 2;
  while (pos < s.size()) {
    const size_t end = s.find(' ', pos);
    fields.push_back(s.substr(pos, end - pos));
    // Leaving here matters: with no further space, end is npos, and npos + 1 would wrap to 0 and
    // start the split again from the beginning.
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Counts the CPU time of all threads of this process, with a finer resolution than the ticks used
// for the X server.
double OwnCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Sorts its own copy, so the caller's order is kept. The index is the share of the count rounded
// down: 200 values at 95 give index 190. The clamp is for a share of 100, which would otherwise
// point one past the end. No values give 0.
double Percentile(std::vector<double> AValues, double AP) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  const size_t i =
      std::min(AValues.size() - 1, static_cast<size_t>(AP / 100 * static_cast<double>(AValues.size())));
  return AValues[i];
}

// Intervals between the frames the toplevel's frame clock starts.
class TFrameMonitor {
 public:
  // The window must already be realized, since GTK has no frame clock for it before that. The
  // monitor keeps a plain pointer to the clock and hands its own address to the signal, so it must
  // be destroyed before the window and must not be copied.
  explicit TFrameMonitor(GtkWidget* AWindow) : FClock(gtk_widget_get_frame_clock(AWindow)) {
    FId = g_signal_connect_swapped(
        FClock, "before-paint",
        G_CALLBACK(+[](gpointer ASelf) { static_cast<TFrameMonitor*>(ASelf)->frame(); }), this);
  }
  ~TFrameMonitor() { g_signal_handler_disconnect(FClock, FId); }
  // Forgetting the last frame time keeps the pause between two recordings from counting as an
  // interval. Counts and intervals add up over recordings: 20 recordings of 16 frames give 320
  // frames but 300 intervals.
  void setRecording(bool ARecording) {
    FRecording = ARecording;
    FLast = {};
  }
  const std::vector<double>& intervalsMs() const { return FIntervals; }
  size_t frames() const { return FFrames; }

 private:
  void frame() {
    const auto now = Clock::now();
    if (FRecording) {
      ++FFrames;
      if (FLast != Clock::time_point{})
        FIntervals.push_back(std::chrono::duration<double, std::milli>(now - FLast).count());
      FLast = now;
    }
  }
  GdkFrameClock* FClock;
  gulong FId;
  bool FRecording = false;
  Clock::time_point FLast{};
  std::vector<double> FIntervals;
  size_t FFrames = 0;
};

// One scene: a header, a form of 10 label and entry pairs, 20 rows of an
// avatar, a name, a status and a button (124 controls).
Layout* BuildScene(Control& AParent, int ANumber) {
  // Every control is constructed with the scene, while setParent decides where it sits. The sizes
  // are chosen to fit: below the 56 pixel header 664 remain, the 20 rows need 640, and the last
  // entry ends at 12 + 56 * 9 + 32 = 548.
  auto* scene = new Layout(&AParent);
  scene->setParent(&AParent);
  scene->setSize({1280, 720});
  auto* header = new Rectangle(scene);
  header->setParent(scene);
  header->setAlign(Align::Top);
  header->setHeight(56);
  header->setFillColor(ANumber == 0 ? 0xFF30508C : 0xFF8C3050);
  auto* title = new Label(scene);
  title->setParent(header);
  title->setText("Scene " + std::to_string(ANumber));
  title->setAlign(Align::Client);
  auto* fields = new Layout(scene);
  fields->setParent(scene);
  fields->setAlign(Align::Left);
  fields->setWidth(420);
  for (int i = 0; i < 10; ++i) {
    auto* label = new Label(scene);
    label->setParent(fields);
    label->setText("Field " + std::to_string(i));
    label->setBounds({16, 16 + 56.f * i, 120, 24});
    auto* edit = new Edit(scene);
    edit->setParent(fields);
    edit->setText("value " + std::to_string(i));
    edit->setBounds({140, 12 + 56.f * i, 260, 32});
  }
  auto* list = new Layout(scene);
  list->setParent(scene);
  list->setAlign(Align::Client);
  for (int i = 0; i < 20; ++i) {
    auto* row = new Rectangle(scene);
    row->setParent(list);
    row->setAlign(Align::Top);
    // Y rises by 1 per row although a row is 32 high, so it can only serve as an order among the
    // rows; the real place comes from the top alignment.
    row->setY(static_cast<float>(i));
    row->setHeight(32);
    row->setFillColor(i % 2 ? 0xFFF4F4F4 : 0xFFFFFFFF);
    auto* avatar = new Rectangle(scene);
    avatar->setParent(row);
    avatar->setBounds({8, 4, 24, 24});
    avatar->setFillColor(0xFF6080C0);
    auto* name = new Label(scene);
    name->setParent(row);
    name->setText("Person " + std::to_string(i));
    name->setBounds({40, 6, 200, 20});
    auto* status = new Label(scene);
    status->setParent(row);
    status->setText(i % 3 ? "available" : "in a meeting");
    status->setBounds({250, 6, 200, 20});
    auto* button = new Button(scene);
    button->setParent(row);
    button->setText("Call");
    button->setBounds({700, 2, 80, 28});
  }
  return scene;
}

// Only prepares the animation; the caller starts it. It is attached to the scene it moves, and one
// object can be started again for every later transition.
FloatAnimation* Slide(Control& AScene, double AFrom, double ATo) {
  auto* a = new FloatAnimation(&AScene);
  a->setParent(&AScene);
  a->setPropertyName("Position.X");
  a->setStartValue(AFrom);
  a->setStopValue(ATo);
  // The same length as the 250 ms given to the GtkStack, so that the two results can be compared.
  // QueueBench sets its own duration afterwards.
  a->setDuration(0.25);
  a->setAnimationType(AnimationType::Out);
  a->setInterpolation(Interpolation::Sinusoidal);
  return a;
}

struct TFrameFigures {
  // All values but framesPerTransition are milliseconds. The two CPU values are per recorded
  // frame, clientMs for this process and serverMs for the X server.
  double p50, p95, p99, framesPerTransition, clientMs, serverMs;
};

void Print(const char* AName, const TFrameFigures& f) {
  std::printf(
      "%-28s frames/transition %5.1f  interval p50 %6.2f p95 %6.2f p99 %6.2f ms  CPU/frame %5.2f + X %5.2f "
      "ms\n",
      AName, f.framesPerTransition, f.p50, f.p95, f.p99, f.clientMs, f.serverMs);
}

// Runs the transitions one after the other and reduces them to one set of figures.
// AStartTransition must leave ADone false until the transition ends, or the wait is over at once.
// CPU time is taken over the whole loop, starts included, while only recorded frames divide it:
// 0.8 s over 320 frames gives 2.5 ms per frame.
template <class F>
TFrameFigures MeasureTransitions(GtkWidget* AWindow, pid_t AServer, int ATransitions, F AStartTransition,
                                 const std::function<bool()>& ADone) {
  TFrameMonitor monitor(AWindow);
  const double cpu0 = OwnCpuSeconds(), x0 = CpuSecondsOf(AServer);
  for (int i = 0; i < ATransitions; ++i) {
    // Recorded from the start's return: building a scene is not a frame.
    AStartTransition(i);
    monitor.setRecording(true);
    // The limit keeps a transition that never ends from hanging the program. The result of the
    // wait is not looked at, so such a transition still enters the figures.
    drv::PumpUntil(ADone, 3000);
    monitor.setRecording(false);
    drv::Pump(60);
  }
  // At least one frame is assumed, so that a run without frames does not divide by zero.
  const double frames = std::max<double>(1, static_cast<double>(monitor.frames()));
  // The pauses between transitions cost little; they are counted in.
  return {Percentile(monitor.intervalsMs(), 50),    Percentile(monitor.intervalsMs(), 95),
          Percentile(monitor.intervalsMs(), 99),    frames / ATransitions,
          (OwnCpuSeconds() - cpu0) * 1000 / frames, (CpuSecondsOf(AServer) - x0) * 1000 / frames};
}

// A 1280x720 form with a clipping stage filling it.
Layout* BuildStage(Form& AForm) {
  AForm.setBounds(0, 0, 1280, 720);
  auto* stage = new Layout(&AForm);
  stage->setParent(&AForm);
  stage->setAlign(Align::Client);
  // Scenes are parked and moved beyond the stage's edges, at 1280 and -1280; clipping keeps those
  // parts from being drawn.
  stage->setClipChildren(true);
  return stage;
}

// -- the same slide through the stage machinery

// A scene view holding one bench scene as its content root.
class TBenchSceneView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  explicit TBenchSceneView(int ANumber) {
    // The root has the full stage size, so a scene here covers the same area as in the directly
    // animated run.
    FRect = new Rectangle(this);
    FRect->setParent(this);
    FRect->setSize({1280, 720});
    BuildScene(*FRect, ANumber);
  }
  Rectangle* GetFmxScene() override { return FRect; }

 private:
  Rectangle* FRect;
};

// Does nothing for most stage events and reports only its activations. The counter belongs to
// StageSlideBench and is held by reference, so it must outlive every scene and factory.
class TBenchScene : public TQ3XFinalizableWeakInterfacedObject, public IQ3XSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController)
  TBenchScene(std::string AName, int ANumber, int& AActivations)
      : FName(std::move(AName)),
        FView(static_cast<IQ3XSceneView*>(TInterfacedFrame::Create<TBenchSceneView>(ANumber))),
        FActivations(AActivations) {}
  // The scene holds the view made in its constructor and finalizes it when it goes.
  ~TBenchScene() override { FinalizeIntf(FView); }
  void Initialize() override {}
  // This count is how StageSlideBench learns that a pushed or uncovered scene has arrived.
  void Activate() override { ++FActivations; }
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return FName; }

 private:
  std::string FName;
  Ptr<IQ3XSceneView> FView;
  int& FActivations;
};

class TBenchSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TBenchSceneFactory(std::string AName, int ANumber, int& AActivations)
      : FName(std::move(AName)), FNumber(ANumber), FActivations(AActivations) {}
  // Builds a new scene, with all its controls, on each call and ignores both arguments. Initialize
  // is called here, before the caller gets the scene.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr&, const Ptr<IQ3XStageController>&) override {
    Ptr<IQ3XSceneController> scene = Make<TBenchScene>(FName, FNumber, FActivations);
    scene->Initialize();
    return scene;
  }

 private:
  std::string FName;
  int FNumber;
  int& FActivations;
};

// Gives the stage controller a size and a root control from an existing layout. The window calls
// are empty because the bench shows and closes the form itself. The root is held by reference and
// must outlive this view.
class TBenchStageView : public TInterfacedObject, public IQ3XFmxStageView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxStageView)
  explicit TBenchStageView(Control& ARoot) : FRoot(ARoot) {}
  float GetWidth() override { return FRoot.width(); }
  float GetHeight() override { return FRoot.height(); }
  void Show() override {}
  void Hide() override {}
  void Enable() override {}
  void Disable() override {}
  void Close() override {}
  void SetCaption(const std::string&) override {}
  void SetPosition(float, float) override {}
  void AnimatePosition(float, float) override {}
  void SetOnClose(TNotifyEvent) override {}
  Control* GetFmxRoot() override { return &FRoot; }

 private:
  Control& FRoot;
};

void StageSlideBench(pid_t AServer, int ATransitions) {
  // The form and the counter are declared before the objects that refer to them and are therefore
  // destroyed after them.
  Form form;
  Layout* stage = BuildStage(form);
  int activations = 0;
  Ptr<IQ3XFmxStageView> view = Make<TBenchStageView>(*stage);
  auto registry = Make<TQ3XGenericSceneFactory>();
  registry->RegisterFactory("aScene", Make<TBenchSceneFactory>("aScene", 0, activations));
  registry->RegisterFactory("bScene", Make<TBenchSceneFactory>("bScene", 1, activations));
  Ptr<IQ3XSceneTransitioner> transitioner = Make<TQ3XSimpleSceneTransitioner>(
      Make<TQ3XFmxSceneTransitionAnimator>(view), Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  auto controller = Make<TQ3XStageController>(view, Make<TQ3XSceneStack>(), registry, transitioner, false);
  drv::ShowAndFocus(form);
  // One scene is put up before measuring, so that every measured push slides over something and
  // every pop has a scene to return to.
  controller->PushScene("aScene", nullptr, false);
  drv::Pump(300);
  int target = activations;
  const TFrameFigures f = MeasureTransitions(
      static_cast<GtkWidget*>(form.gtkWindow()), AServer, ATransitions,
      [&](int AIndex) {
        // The target is set before the call, so that an activation during the call counts too.
        // With a count of 1 after the first scene, the first push waits for 2 and the following
        // pop for 3.
        target = activations + 1;
        // Even steps push and odd steps pop, so the stack never grows beyond two scenes, and an
        // even number of transitions ends with the first scene alone.
        if (AIndex % 2 == 0)
          controller->PushScene("bScene", nullptr, true);
        else
          controller->PopScene();
      },
      [&] { return activations >= target; });
  Print("stage controller: push/pop", f);
  // The scenes are flushed while the form, the stage and the counter still exist.
  controller->FlushAllScenes();
}

void SlideBench(pid_t AServer) {
  constexpr int kTransitions = 20;
  {
    // Each variant has a block of its own, so its window is gone before the next one is measured.
    Form form;
    Layout* stage = BuildStage(form);
    // Both scenes are built before the measurement and only moved during it, unlike the stage run,
    // where each push builds one.
    Layout* scenes[2] = {BuildScene(*stage, 0), BuildScene(*stage, 1)};
    scenes[1]->setX(1280);
    drv::ShowAndFocus(form);
    drv::Pump(300);
    FloatAnimation* in[2] = {Slide(*scenes[0], 1280, 0), Slide(*scenes[1], 1280, 0)};
    FloatAnimation* out[2] = {Slide(*scenes[0], 0, -1280), Slide(*scenes[1], 0, -1280)};
    int current = 0;
    const TFrameFigures f = MeasureTransitions(
        static_cast<GtkWidget*>(form.gtkWindow()), AServer, kTransitions,
        [&](int) {
          // With current 0, scene 0 leaves to the left, current becomes 1 and scene 1 comes in
          // from the right. On the next step scene 0 comes in again from its start value 1280,
          // although it had stopped at -1280. After the switch, current names the incoming scene,
          // which is why the end test looks at in[current] and out[1 - current].
          out[current]->start();
          current = 1 - current;
          in[current]->start();
        },
        [&] { return !in[current]->running() && !out[1 - current]->running(); });
    Print("layer: positions animated", f);
  }
  StageSlideBench(AServer, kTransitions);
  {
    // GtkStack's own slide over the same kinds of widgets.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    GtkWidget* stack = gtk_stack_new();
    gtk_stack_set_transition_type(GTK_STACK(stack), GTK_STACK_TRANSITION_TYPE_SLIDE_LEFT_RIGHT);
    gtk_stack_set_transition_duration(GTK_STACK(stack), 250);
    gtk_container_add(GTK_CONTAINER(window), stack);
    Layout holders[2];
    for (int s = 0; s < 2; ++s) {
      holders[s].setSize({1280, 720});
      BuildScene(holders[s], s)->setAlign(Align::Client);
      gtk_stack_add_named(GTK_STACK(stack), static_cast<GtkWidget*>(holders[s].gtkWidget()),
                          s == 0 ? "a" : "b");
    }
    gtk_widget_show_all(window);
    // GtkStack animates only while it is mapped, and the frame monitor needs the clock of a
    // realized window.
    drv::PumpUntil([&] { return gtk_widget_get_mapped(window) != FALSE; });
    drv::Pump(300);
    int current = 0;
    const TFrameFigures f = MeasureTransitions(
        window, AServer, kTransitions,
        [&](int) {
          current = 1 - current;
          gtk_stack_set_visible_child_name(GTK_STACK(stack), current ? "b" : "a");
        },
        [&] { return !gtk_stack_get_transition_running(GTK_STACK(stack)); });
    Print("GtkStack slide (baseline)", f);
    // Destroying the window would destroy the widgets still inside it, while the holders refer to
    // theirs until the end of this block. They are therefore taken out first.
    for (auto& h : holders)
      gtk_container_remove(GTK_CONTAINER(stack), static_cast<GtkWidget*>(h.gtkWidget()));
    gtk_widget_destroy(window);
  }
}

// A flood source of the bench's own for the comparison: priority 0 (the
// same as input events) and no time budget.
struct TGreedySource {
  GSource source;
  std::mutex* lock;
  std::deque<std::function<void()>>* items;
};

class TGreedyQueue {
 public:
  TGreedyQueue() {
    // The functions are prepare, check and dispatch, in GLib's order. Prepare and check only ask
    // whether items are waiting. Prepare also limits the poll to 1 ms, so the queue is looked at
    // again soon even when nothing else wakes the loop. The table is static because the source
    // keeps using it.
    static GSourceFuncs funcs = {[](GSource* s, gint* timeout) -> gboolean {
                                   *timeout = 1;
                                   auto* g = reinterpret_cast<TGreedySource*>(s);
                                   std::lock_guard lock(*g->lock);
                                   return !g->items->empty();
                                 },
                                 [](GSource* s) -> gboolean {
                                   auto* g = reinterpret_cast<TGreedySource*>(s);
                                   std::lock_guard lock(*g->lock);
                                   return !g->items->empty();
                                 },
                                 [](GSource* s, GSourceFunc, gpointer) -> gboolean {
                                   auto* g = reinterpret_cast<TGreedySource*>(s);
                                   // Everything queued when the dispatch began, however long it takes.
                                   size_t count;
                                   {
                                     // The count is fixed at the start. The threads post faster
                                     // than the main thread can work, so looping until the deque
                                     // is empty might never return to the main loop.
                                     std::lock_guard lock(*g->lock);
                                     count = g->items->size();
                                   }
                                   for (; count > 0; --count) {
                                     std::function<void()> item;
                                     {
                                       std::lock_guard lock(*g->lock);
                                       // The lock is released between items, so clear() may have
                                       // emptied the deque since the count was taken.
                                       if (g->items->empty()) break;
                                       item = std::move(g->items->front());
                                       g->items->pop_front();
                                     }
                                     // The item runs without the lock, so posting threads need not
                                     // wait for it, and an item may itself post; the mutex is not
                                     // recursive and would deadlock otherwise.
                                     item();
                                   }
                                   return G_SOURCE_CONTINUE;
                                 },
                                 nullptr,
                                 nullptr,
                                 nullptr};
    FSource = reinterpret_cast<TGreedySource*>(g_source_new(&funcs, sizeof(TGreedySource)));
    FSource->lock = &FLock;
    FSource->items = &FItems;
    // GLib serves lower numbers first. At 0 this source comes before GTK's redraw at 120, so a
    // queue that is always filled can hold back painting.
    g_source_set_priority(&FSource->source, G_PRIORITY_DEFAULT);
    g_source_attach(&FSource->source, nullptr);
  }
  ~TGreedyQueue() {
    // Destroying takes the source out of the main context and unref drops the reference from its
    // creation. Both must happen before the mutex and the deque go, since the source points to
    // them.
    g_source_destroy(&FSource->source);
    g_source_unref(&FSource->source);
  }
  void post(std::function<void()> AItem) {
    {
      std::lock_guard lock(FLock);
      FItems.push_back(std::move(AItem));
    }
    // Posts come from other threads while the main loop may be sleeping in its poll; the wakeup
    // makes it look at the queue without waiting for the timeout.
    g_main_context_wakeup(nullptr);
  }
  // Drops the waiting items without running them.
  void clear() {
    std::lock_guard lock(FLock);
    FItems.clear();
  }

 private:
  std::mutex FLock;
  std::deque<std::function<void()>> FItems;
  TGreedySource* FSource;
};

// Spins instead of sleeping, because the flood has to use up the main thread's time.
void BusyMicroseconds(int AMicroseconds) {
  const auto end = Clock::now() + std::chrono::microseconds(AMicroseconds);
  while (Clock::now() < end) {
  }
}

// Runs one flood against an endless animation and prints frame rate and key latency. APost is
// called from four threads at once and must allow that. ADrain is called on the main thread after
// those threads have ended and must leave nothing queued for the next run.
void QueueBench(const char* AName, const std::function<void(std::function<void()>)>& APost,
                const std::function<void()>& ADrain) {
  Form form;
  Layout* scene = BuildScene(*BuildStage(form), 0);
  // Half a second out to -640 and half a second back, in a loop, keeps frames in demand for the
  // whole measurement.
  FloatAnimation* swing = Slide(*scene, 0, -640);
  swing->setDuration(0.5);
  swing->setAutoReverse(true);
  swing->setLoop(true);
  // Holds the send time of the one key press under way, or 0 when there is none. The key thread
  // sets it and the key handler takes it.
  std::atomic<int64_t> sentAt{0};
  std::vector<double> keyLatencies;
  form.onKeyDown = [&](Form*, uint16_t&, char32_t&, ShiftState) {
    // The exchange reads the time and frees the slot in one step. A key press with no send time
    // waiting, such as the first one of another origin, yields 0 and is not counted. The
    // difference is in nanoseconds: 12,500,000 become 12.5 ms.
    const int64_t sent = sentAt.exchange(0);
    if (sent)
      keyLatencies.push_back(static_cast<double>(Clock::now().time_since_epoch().count() - sent) / 1e6);
  };
  drv::ShowAndFocus(form);
  swing->start();
  drv::Pump(300);

  TFrameMonitor monitor(static_cast<GtkWidget*>(form.gtkWindow()));
  std::atomic<bool> running{true};
  std::vector<std::thread> posters;
  // 4 threads, 50 us of work each every 166 us: 1.2 main threads' worth.
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      auto next = Clock::now();
      while (running) {
        APost([] { BusyMicroseconds(50); });
        // The next time is reckoned from the planned one and not from now, so late wakeups do not
        // lower the rate; a thread that fell behind posts without sleeping until it has caught up.
        next += std::chrono::microseconds(166);
        std::this_thread::sleep_until(next);
      }
    });
  int sent = 0;
  std::thread keys([&] {
    while (running) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // The run may have ended during the sleep; no key should be sent after that.
      if (!running) break;
      // While a press is unanswered no other is sent, so a blocked main thread shows up as fewer
      // keys. A press never handled has no latency in the percentiles, which is why the handled
      // and sent counts are printed beside them.
      if (sentAt.load() == 0) {
        // The time is stored before the key is sent, or the handler could run first and find 0.
        sentAt = Clock::now().time_since_epoch().count();
        qzt_fake_key(GDK_KEY_space, 1);
        qzt_fake_key(GDK_KEY_space, 0);
        ++sent;
      }
    }
  });
  monitor.setRecording(true);
  const auto start = Clock::now();
  drv::Pump(4000);
  // The real length is measured because a long dispatch can keep Pump going past its 4 seconds,
  // and the frame rate must be divided by the time that passed.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  monitor.setRecording(false);
  running = false;
  // All threads are joined before the drain, so nothing new arrives behind it. The join also makes
  // the plain counter sent ready to read here.
  for (auto& t : posters) t.join();
  keys.join();
  ADrain();
  swing->stopAtCurrent();
  std::printf("%-28s %5.1f frames/s  key latency p50 %7.1f p99 %7.1f ms (%zu of %d keys handled)\n", AName,
              static_cast<double>(monitor.frames()) / seconds, Percentile(keyLatencies, 50),
              Percentile(keyLatencies, 99), keyLatencies.size(), sent);
}

// ---------------------------------------------------------------- list

double RssKiB() {
  // The second number in statm is the resident size in pages: 25,000 pages of 4096 bytes give
  // 100,000 KiB. If reading fails the result is 0.
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

double MsSince(Clock::time_point AStart) {
  return std::chrono::duration<double, std::milli>(Clock::now() - AStart).count();
}

// Scrolls AScrolled's vertical bar from top to bottom in 3 s on the frame
// clock; the frame interval p95.
double ScrollP95(GtkWidget* AWindow, GtkWidget* AScrolled) {
  GtkAdjustment* adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(AScrolled));
  gtk_adjustment_set_value(adj, 0);
  drv::Pump(100);
  TFrameMonitor monitor(AWindow);
  struct TScroll {
    GtkAdjustment* adj;
    gint64 start = 0;
    bool done = false;
  } scroll{adj};
  const guint id = gtk_widget_add_tick_callback(
      AScrolled,
      +[](GtkWidget*, GdkFrameClock* AClock, gpointer AData) -> gboolean {
        auto* s = static_cast<TScroll*>(AData);
        const gint64 now = gdk_frame_clock_get_frame_time(AClock);
        // The first tick sets the start, so the scroll begins at the top whenever that frame
        // comes. Frame times are microseconds, hence 3e6 for 3 s.
        if (s->start == 0) s->start = now;
        const double t = std::min(1.0, static_cast<double>(now - s->start) / 3e6);
        // The range is read anew on each tick because the content height may change. With an upper
        // value of 20,000 and a page of 720, halfway is 9640.
        const double max = gtk_adjustment_get_upper(s->adj) - gtk_adjustment_get_page_size(s->adj);
        gtk_adjustment_set_value(s->adj, t * max);
        s->done = t >= 1;
        return s->done ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      &scroll, nullptr);
  monitor.setRecording(true);
  drv::PumpUntil([&] { return scroll.done; }, 10000);
  monitor.setRecording(false);
  // The callback holds the address of the local scroll, so it must not outlive this function. When
  // the scroll is done it has already removed itself and the id is no longer valid; only after a
  // timeout is it removed here.
  if (!scroll.done) gtk_widget_remove_tick_callback(AScrolled, id);
  return Percentile(monitor.intervalsMs(), 95);
}

void PrintList(const char* AName, double ABuild, double AFirst, double AKiB, double AP95, double ARestyle) {
  std::printf(
      "%-34s build %7.1f ms  first frame %7.1f ms  %6.1f KiB/row  scroll p95 %6.2f ms  restyle+frame %6.1f "
      "ms\n",
      AName, ABuild, AFirst, AKiB, AP95, ARestyle);
}

// Both lists use the same number, and the memory growth is divided by it.
constexpr int ListRows = 500;

void ListBench() {
  // A plain GtkListBox of GtkLabels first, in a window of its own.
  {
    // Taken before the window exists, so the KiB per row also carry a share of the window and the
    // list.
    const double rss0 = RssKiB();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 480, 720);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* list = gtk_list_box_new();
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_container_add(GTK_CONTAINER(scrolled), list);
    std::vector<GtkWidget*> rows;
    auto start = Clock::now();
    for (int i = 0; i < ListRows; ++i) {
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
      gtk_widget_set_size_request(box, -1, 40);
      gtk_box_pack_start(GTK_BOX(box), gtk_label_new("avatar"), FALSE, FALSE, 0);
      gtk_box_pack_start(GTK_BOX(box), gtk_label_new(("Contact " + std::to_string(i)).c_str()), FALSE, FALSE,
                         0);
      gtk_box_pack_start(GTK_BOX(box), gtk_label_new("online"), TRUE, TRUE, 0);
      gtk_style_context_add_class(gtk_widget_get_style_context(box), "row_a");
      // Position -1 appends. The list box wraps each box in a row of its own, so the vector keeps
      // the boxes, which carry the CSS class, for the restyling.
      gtk_list_box_insert(GTK_LIST_BOX(list), box, -1);
      rows.push_back(box);
    }
    const double build = MsSince(start);
    start = Clock::now();
    // Showing realizes the window, which gives it a frame clock. The handler is connected right
    // after it, before the main loop runs again, so the first paint is not missed.
    gtk_widget_show_all(window);
    bool painted = false;
    const gulong paintId =
        g_signal_connect_swapped(gtk_widget_get_frame_clock(window), "after-paint",
                                 G_CALLBACK(+[](gpointer p) { *static_cast<bool*>(p) = true; }), &painted);
    drv::PumpUntil([&] { return painted; }, 10000);
    const double first = MsSince(start);
    const double kib = (RssKiB() - rss0) / ListRows;
    const double p95 = ScrollP95(window, scrolled);
    // The scrolling has left the flag set; without the reset the wait below would end before the
    // restyled rows were painted.
    painted = false;
    start = Clock::now();
    for (GtkWidget* row : rows) {
      GtkStyleContext* style = gtk_widget_get_style_context(row);
      gtk_style_context_remove_class(style, "row_a");
      gtk_style_context_add_class(style, "row_b");
    }
    drv::PumpUntil([&] { return painted; }, 10000);
    const double restyle = MsSince(start);
    // The handler writes to a local flag and sits on the window's clock, so it goes before either
    // of them.
    g_signal_handler_disconnect(gtk_widget_get_frame_clock(window), paintId);
    gtk_widget_destroy(window);
    PrintList("plain GtkListBox of GtkLabels", build, first, kib, p95, restyle);
  }
  // Our list box of styled rows.
  {
    const double rss0 = RssKiB();
    Form form;
    form.setBounds(100, 0, 480, 720);
    auto* list = new ListBox(&form);
    list->setParent(&form);
    list->setAlign(Align::Client);
    auto start = Clock::now();
    // All rows are added within one update, and endUpdate lies inside the timed part, so work put
    // off until then counts as building.
    list->beginUpdate();
    for (int i = 0; i < ListRows; ++i) {
      ListBoxItem* item = list->addItem("listitem_contactstyle");
      // The same height as the plain rows, which gives both lists 500 * 40 = 20,000 pixels of rows
      // to scroll.
      item->setHeight(40);
      item->stylesData["Name"] = "Contact " + std::to_string(i);
      item->stylesData["Status"] = "online";
    }
    list->endUpdate();
    const double build = MsSince(start);
    start = Clock::now();
    form.show();
    drv::WaitFrame(form, 10000);
    const double first = MsSince(start);
    const double kib = (RssKiB() - rss0) / ListRows;
    auto* window = static_cast<GtkWidget*>(form.gtkWindow());
    const double p95 = ScrollP95(window, static_cast<GtkWidget*>(list->gtkWidget()));
    start = Clock::now();
    for (int i = 0; i < list->count(); ++i) {
      ListBoxItem* item = list->item(i);
      // The results are used without a test, so the row template must contain name, status and
      // avatar, with exactly these control types.
      item->findStyleResource<Label>("name")->setFontColor(0xFFED7121);
      item->findStyleResource<Label>("status")->setFontColor(0xFF2EB82E);
      item->findStyleResource<Rectangle>("avatar")->setFillColor(0xFF2F374B);
    }
    drv::WaitFrame(form, 10000);
    const double restyle = MsSince(start);
    PrintList("ListBox of styled rows", build, first, kib, p95, restyle);
    form.hide();
  }
}

}  // namespace q3x::ui::frame_bench

// Starts an X server of its own and runs the chosen benches on it. Without an argument all of them
// run; an unknown word runs none and still returns 0.
int main(int argc, char** argv) {
  using namespace q3x::ui::frame_bench;
  const std::string what = argc > 1 ? argv[1] : "all";
  // Line buffering makes each result appear as soon as it is printed, even when the output goes to
  // a pipe or a file.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  q3x::test::TChildProcess server;
  // With -displayfd the server picks a free display itself and writes its number to the given
  // descriptor, so no number has to be agreed on beforehand. An empty answer means that it did not
  // start.
  const std::string display = q3x::test::StartReporting(
      server, {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"});
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  // The display must be in the environment before StartApp, since GTK reads it when it opens its
  // connection.
  setenv("DISPLAY", (":" + display).c_str(), 1);
  q3x::FoundationInitialize(argc, argv);
  if (!drv::StartApp()) return 1;
  if (what == "slide" || what == "all") SlideBench(server.Pid());
  if (what == "list" || what == "all") ListBench();
  if (what == "queue" || what == "all") {
    QueueBench(
        "queue at priority 130, 5 ms", [](std::function<void()> f) { q3x::ForceQueue(std::move(f)); },
        [] { drv::PumpUntil([] { return q3x::ProcessMainThreadQueue() == 0; }, 30000); });
    // Made only after the first run, so its source and its 1 ms poll limit play no part in the
    // figures of the other queue.
    TGreedyQueue greedy;
    QueueBench(
        "queue at priority 0, no budget", [&](std::function<void()> f) { greedy.post(std::move(f)); },
        [&] { greedy.clear(); });
  }
  q3x::ui::App::shutdown();
  q3x::FoundationFinalize();
  return 0;
}
