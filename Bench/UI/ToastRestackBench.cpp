// The toast stack on a private Xvfb (1920 x 6400, so that 50 toasts fit one
// above the other): 50 information toasts pushed one after the other, each
// push showing its popup and moving every toast already shown up by one
// place (1225 moves in all), until the X server has them; beside the same 50
// popup windows made and shown with nothing moved, and beside 50 shown
// plain windows moved once each. The toasts' animations run on the manual
// animation clock, so a move costs its frames and not their wall time.
#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Client/Src/impl/Q3XInformationNotificationImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Client/Src/impl/Q3XUINotificationStackManagerImpl.h"
#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Q3XBenchSession.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestStageView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XWindowedPopupFmxStageViewer.h"

namespace q3x::toast_restack_bench {

namespace drv = ui::test;

// The popups and windows below are 125 high, so 50 of them take 6250 of the 6400 pixels and none
// leaves the screen. A larger count needs a larger kScreenHeight and the same height in the Xvfb
// screen string in main.
constexpr int kToasts = 50;
constexpr int kScreenHeight = 6400;

// -- the stack's neighbours, doing nothing

class TTallWorkArea : public TQ3XOSUITools {
 public:
  // The work area spans the whole tall screen. With an ordinary screen's height here, 50 toasts
  // would not fit one above the other.
  TRect GetTaskbarParameters() override { return {0, 0, 1920, kScreenHeight}; }
  bool MainFormIsMinimized() override { return false; }
};

// Keeps no date: reading gives a default TDateTime and writing is dropped, so no run depends on an
// earlier one and no storage is touched while timing.
class TNoStore : public TInterfacedObject, public IQ3XNotificationStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNotificationStore)
  TDateTime ReadLastDate() override { return {}; }
  void WriteLastDate(TDateTime) override {}
};

class TNoItems : public TInterfacedObject, public IQ3XFmxStyledControlFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxStyledControlFactory)
  void AddControl(ui::StyledControl*, const IInterfacePtr&, const IQ3XFmxSceneItemClickListenerPtr&,
                  bool) override {}
  void RemoveControl(ui::StyledControl*) override {}
};

class TNoControllers : public TInterfacedObject, public IQ3XActivityCommonControllerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonControllerFactory)
  Ptr<IQ3XActivityCommonController> CreateController(const Ptr<IQ3XUINotificationManager>&) override {
    return nullptr;
  }
};

// Plays nothing, which keeps audio work out of the timings. The notification factory and the stack
// manager share one instance.
class TSilentPlayer : public TInterfacedObject, public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayer)
  void Play(const std::string&, bool, int32_t) override {}
  void Stop() override {}
};

// Runs what the main loop has, then waits until the X server has handled
// every request sent so far.
void Settle() {
  // The manual clock is advanced first, so that animations already started can move on before the
  // main loop is drained. Each loop pass handles what is ready without blocking and the loop ends
  // when nothing is. The final sync is a round trip to the X server; without it, requests could
  // still be buffered or unhandled when the timer is read.
  ui::AnimationClock::instance().advance(2.0);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  ProcessMainThreadQueue();
  gdk_display_sync(gdk_display_get_default());
}

class TToastStack {
 public:
  TToastStack() {
    Ptr<IQ3XBus> bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
    auto stageSound = MakeAs<IQ3XStagePlaySound, TQ3XStagePlaySound>();
    auto player = MakeAs<IQ3XSimpleWavePlayer, TSilentPlayer>();
    // The scene factory has to be registered under the same name that Push passes, since the stack
    // manager is given only this registry to find scenes in. Bus, player and stage sound are
    // shared between the factory and the manager.
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory(
        "informationNotificationScene",
        MakeAs<IQ3XSceneFactory, TQ3XInformationNotificationFactory>(
            GetSoundsDir(), stageSound, MakeAs<IQ3XStageView, test::TTestStageView>(), bus, player));
    Stack = Make<TQ3XUINotificationStackManager>(
        registry, MakeAs<IQ3XFmxStyledControlFactory, TNoItems>(),
        MakeAs<IQ3XActivityCommonControllerFactory, TNoControllers>(),
        MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionServicePlaceholder>(),
        MakeAs<IQ3XNotificationStore, TNoStore>(), MakeAs<IQ3XOSUITools, TTallWorkArea>(),
        MakeAs<IQ3XUIInterfaceQueue, TQ3XUIInterfaceQueue>(),
        MakeAs<IQ3XUINotificationFactory, TQ3XUINotificationFactory>(), bus, player, GetSoundsDir(),
        stageSound,
        MakeAs<IQ3XMainMenuManager, TQ3XMainMenuManager>(
            MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), ui::Align::Left));
    Stack->Start();
  }
  // The toasts are flushed while the manager is still whole, then it is finalized and released.
  // Settle comes last so that work left by the teardown runs here and not inside the next
  // benchmark's timing.
  ~TToastStack() {
    Stack->FlushAllNotifications();
    Stack->Finalize();
    Stack.reset();
    Settle();
  }
  void Push(int AIndex) {
    auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
    bag->SetParam(RawByteString("Message"), TQ3XVariant("toast " + std::to_string(AIndex)));
    bag->SetParam(RawByteString("MessageSoundFlag"), TQ3XVariant(0));
    Stack->PushNotification("informationNotificationScene", IInterfacePtr(bag), 3600000);
  }

  Ptr<TQ3XUINotificationStackManager> Stack;
};

// Push number i meets i toasts already shown, so one iteration makes 0 + 1 + ... + 49 = 1225
// moves. The inverted rate counter divides the time by 50 pushes per iteration: an iteration of
// 0.1 s gives 0.002 s per push.
void BM_ToastPushesUpTo50(benchmark::State& state) {
  TToastStack toasts;
  for (auto _ : state) {
    for (int i = 0; i < kToasts; ++i) {
      toasts.Push(i);
      // Settling after each push makes every push pay for its own moves. Settling once at the end
      // would let moves of the same toast merge.
      Settle();
    }
    // The check and the flush are outside the timing. The count must be read before the flush, and
    // the flush must empty the stack, or the next iteration would start with toasts to move.
    state.PauseTiming();
    if (toasts.Stack->ItemsCount() != kToasts) state.SkipWithError("not every toast was shown");
    toasts.Stack->FlushAllNotifications();
    Settle();
    state.ResumeTiming();
  }
  // Seconds per push (shown in ms).
  state.counters["per_push"] = benchmark::Counter(
      kToasts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ToastPushesUpTo50)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same popups made and shown where they stay: what a push costs without
// the moves.
void BM_Show50PopupsUnmoved(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Ptr<TQ3XWindowedPopupFmxStageViewer>> popups;
    for (int i = 0; i < kToasts; ++i) {
      Ptr<TQ3XWindowedPopupFmxStageViewer> popup(
          TInterfacedForm::Create<TQ3XWindowedPopupFmxStageViewer>(1.f, 1.f));
      popup->setHeight(125);
      // The first popup gets y = 6400 - 125 = 6275 and the last 6400 - 6250 = 150, so each has a
      // place of its own from the start.
      popup->SetPosition(1550, static_cast<float>(kScreenHeight - 125 * (i + 1)));
      popup->Show();
      popups.push_back(popup);
      Settle();
    }
    state.PauseTiming();
    // The vector has kept the popups alive until here. Hiding and releasing them is untimed, and
    // Settle finishes that work before the clock runs again.
    for (auto& p : popups) p->Hide();
    popups.clear();
    Settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Show50PopupsUnmoved)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Move50PlainWindowsOnce(benchmark::State& state) {
  std::vector<std::unique_ptr<ui::Form>> forms;
  for (int i = 0; i < kToasts; ++i) {
    auto form = std::make_unique<ui::Form>();
    // The left edge 1550 plus the width 370 gives 1920, so the windows end at the screen's right
    // edge.
    form->setBounds(1550, kScreenHeight - 125 * (i + 1), 370, 125);
    form->show();
    forms.push_back(std::move(form));
  }
  Settle();
  int shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 125 : 0;
    for (int i = 0; i < kToasts; ++i)
      forms[i]->setBounds(1550, kScreenHeight - 125 * (i + 2) + shift, 370, 125);
    Settle();
  }
  for (auto& f : forms) f->hide();
  Settle();
}
BENCHMARK(BM_Move50PlainWindowsOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::toast_restack_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1920x6400x24", [] {
    q3x::TStringsModule strings;
    if (!strings.DataModuleCreate()) return 1;
    q3x::SetLanguage(q3x::wlEn);
    // Settle advances the animation clock by hand, so manual mode has to be on before any
    // benchmark runs. It is switched back once they are done.
    q3x::ui::AnimationClock::instance().setManual(true);
    q3x::bench::RunBenchmarks();
    q3x::ui::AnimationClock::instance().setManual(false);
    return 0;
  });
}
