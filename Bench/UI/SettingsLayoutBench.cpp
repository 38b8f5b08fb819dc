// The settings view on a private Xvfb: one layout pass (the controls moved
// into new rows, the old rows freed, then GTK's size negotiation of the
// window) in the single column (700 wide) and in the tabbed arrangement
// (1000 wide), beside a no-op queue_resize of the same window with the same
// size negotiation.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>

#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFmxSceneViewImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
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

}  // namespace q3x::settings_layout_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
