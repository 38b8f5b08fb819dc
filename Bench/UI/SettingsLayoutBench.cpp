// The settings view on a private Xvfb: one layout pass (the controls moved
// into new rows, the old rows freed, then GTK's size negotiation of the
// window) in the single column (700 wide) and in the tabbed arrangement
// (1000 wide), beside a no-op queue_resize of the same window with the same
// size negotiation; and the process's CPU time while the microphone and
// speaker meters are updated at 50 Hz for ten seconds, beside the same
// window left idle for as long.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <sys/resource.h>

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFmxSceneViewImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Q3XSceneBenchSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::settings_layout_bench {

namespace drv = ui::test;

// A settings view shown in a window of AWidth × 760, laid out once.
struct TShownView {
  explicit TShownView(int AWidth) {
    auto dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
    Object = TInterfacedFrame::Create<TQ3XSettingsFmxSceneView>(nullptr, false, nullptr, CreateConnectInfos(),
                                                                dialogs, true);
    View = Ptr<IQ3XSettingsView>(static_cast<IQ3XSettingsView*>(Object));
    dialogs->SetParent(Object->Background);
    Form.setBounds(40, 40, AWidth, 760);
    Object->GetFmxScene()->setParent(&Form);
    Ok = drv::ShowAndFocus(Form) && drv::PumpUntil([&] {
           return Object->Background->width() == float(AWidth) && !Object->LayoutPending();
         });
  }
  ~TShownView() {
    FinalizeIntf(View);
    View.reset();
    ProcessMainThreadQueue();
  }
  ui::Form Form;
  TQ3XSettingsFmxSceneView* Object = nullptr;
  Ptr<IQ3XSettingsView> View;
  bool Ok = false;
};

void BM_SettingsLayoutPass(benchmark::State& AState) {
  TShownView shown(int(AState.range(0)));
  if (!shown.Ok) {
    AState.SkipWithError("no window");
    return;
  }
  auto* window = static_cast<GtkWidget*>(shown.Form.gtkWindow());
  for (auto _ : AState) {
    shown.Object->UpdateLayout();
    gtk_container_check_resize(GTK_CONTAINER(window));
  }
  AState.SetLabel(shown.Object->IsCompactLayout() ? "one column" : "tabs");
}
BENCHMARK(BM_SettingsLayoutPass)->Arg(700)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: the same window asked to lay itself out again with nothing
// changed.
void BM_NoOpQueueResize(benchmark::State& AState) {
  TShownView shown(int(AState.range(0)));
  if (!shown.Ok) {
    AState.SkipWithError("no window");
    return;
  }
  auto* window = static_cast<GtkWidget*>(shown.Form.gtkWindow());
  for (auto _ : AState) {
    gtk_widget_queue_resize(window);
    gtk_container_check_resize(GTK_CONTAINER(window));
  }
}
BENCHMARK(BM_NoOpQueueResize)->Arg(700)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The process's user and system time in seconds.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Ten seconds of the main loop with the two meters shown (taken out of the
// hidden holder) and, with AUpdates, a 20 ms timer that sets both levels;
// the counters are the CPU time and its share of one core.
void RunMeters(benchmark::State& AState, bool AUpdates) {
  TShownView shown(1000);
  if (!shown.Ok) {
    AState.SkipWithError("no window");
    return;
  }
  TQ3XSettingsFmxSceneView* view = shown.Object;
  auto one = [](const char* AName) {
    TQ3XDeviceNameList list = NewThreadSafeStringList();
    list->Add(AName);
    return list;
  };
  view->AddSoundRecordingDevices(one("Mic"));
  view->SelectRecordingDevice("Mic");
  view->AddSoundPlaybackDevices(one("Speaker"));
  view->SelectPlaybackDevice("Speaker");
  float y = 10;
  for (TQ3XVolumeTrackBar* bar : {view->MicroTrackBar, view->SpeakerTrackBar}) {
    bar->setParent(view->Background);
    bar->setBounds({20, y, 300, 24});
    bar->setVisible(true);
    bar->bringToFront();
    y += 40;
  }
  drv::Pump(200);
  struct TTick {
    TQ3XSettingsFmxSceneView* View;
    int N = 0;
  } tick{view};
  const guint timer = AUpdates ? g_timeout_add(
                                     20,
                                     [](gpointer AData) -> gboolean {
                                       auto* t = static_cast<TTick*>(AData);
                                       const float level = float((t->N++ * 7) % 101);
                                       t->View->SetRecordingVolumeMeter("Mic", level);
                                       t->View->SetPlaybackVolumeMeter("Speaker", 100 - level);
                                       return G_SOURCE_CONTINUE;
                                     },
                                     &tick)
                               : 0;
  for (auto _ : AState) {
    // A main loop of its own that sleeps between events, ended by a timer.
    GMainLoop* loop = g_main_loop_new(nullptr, false);
    g_timeout_add(
        10000,
        [](gpointer ALoop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(ALoop));
          return G_SOURCE_REMOVE;
        },
        loop);
    const double cpu0 = ProcessCpuSeconds();
    g_main_loop_run(loop);
    const double cpu = ProcessCpuSeconds() - cpu0;
    g_main_loop_unref(loop);
    AState.SetIterationTime(10);
    AState.counters["cpu_ms"] = cpu * 1000;
    AState.counters["cpu_percent_of_core"] = cpu / 10 * 100;
  }
  if (timer) g_source_remove(timer);
  AState.counters["updates"] = tick.N;
}

void BM_TwoMetersAt50Hz(benchmark::State& AState) { RunMeters(AState, true); }
BENCHMARK(BM_TwoMetersAt50Hz)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The floor: the same window, the meters shown, nothing updated.
void BM_SameWindowIdle(benchmark::State& AState) { RunMeters(AState, false); }
BENCHMARK(BM_SameWindowIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace q3x::settings_layout_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
