// The outgoing call screen on a private Xvfb: one tick of its circle
// animation (the first circle at rest restarted with its three float
// animations) and one responsive relayout across the 710 switch, beside a
// bare gtk_widget_queue_draw round of the same window, the part of a frame
// no scene can skip.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XCircleAnimationHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XSceneBenchSession.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::call_scenes_bench {

struct TCallScreen {
  TCallScreen() {
    Circles = Make<TQ3XCircleAnimationHelperImpl>();
    View = TInterfacedFrame::Create<TQ3XWaitingForCalleesFmxSceneView>(
        CreateContactListHelper(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), "", false, nullptr), "",
        nullptr, Ptr<IQ3XCircleAnimationHelper>(Circles));
    Held = Ptr<IQ3XWaitingForCalleesView>(static_cast<IQ3XWaitingForCalleesView*>(View));
    auto callees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (int i = 0; i < 5; ++i) {
      callees->Add(MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
          MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED,
                                                       "callee" + std::to_string(i) + "@example.test",
                                                       "Callee", std::to_string(i), "", ""),
          0u, UserOnlineStatusType::OFFLINE, nullptr, nullptr));
    }
    Form = std::make_unique<ui::Form>();
    Form->setBounds(0, 0, 900, 700);
    View->GetFmxScene()->setParent(Form.get());
    View->SetCalledAttendees(callees);
    Form->show();
    ui::App::processMessages();
  }
  ~TCallScreen() {
    FinalizeIntf(Held);
    Held.reset();
    Form.reset();
    ui::App::processMessages();
  }
  Ptr<TQ3XCircleAnimationHelperImpl> Circles;
  TQ3XWaitingForCalleesFmxSceneView* View = nullptr;
  Ptr<IQ3XWaitingForCalleesView> Held;
  std::unique_ptr<ui::Form> Form;
};

void BM_CircleAnimationTick(benchmark::State& state) {
  TCallScreen screen;
  for (auto _ : state) {
    // Every circle at rest again, so that each tick restarts one.
    for (ui::Control* c : screen.Circles->Circles()) c->setOpacity(0);
    screen.Circles->DoOnAnminationTimer();
  }
}
BENCHMARK(BM_CircleAnimationTick)->Unit(benchmark::kMicrosecond);

void BM_ResponsiveRelayout(benchmark::State& state) {
  TCallScreen screen;
  const float widths[] = {700, 720};
  size_t step = 0;
  for (auto _ : state) {
    screen.View->Background->setWidth(widths[step++ % 2]);
    screen.View->AdaptResponsiveUI();
  }
}
BENCHMARK(BM_ResponsiveRelayout)->Unit(benchmark::kMicrosecond);

void BM_BareQueueDrawRound(benchmark::State& state) {
  TCallScreen screen;
  auto* widget = static_cast<GtkWidget*>(screen.View->GetFmxScene()->gtkWidget());
  for (auto _ : state) {
    gtk_widget_queue_draw(widget);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
}
BENCHMARK(BM_BareQueueDrawRound)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::call_scenes_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
