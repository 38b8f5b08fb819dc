// Remote control input: one move message from the sender filter's Receive
// through the receiver filter to the test performer's XTest call on a
// private Xvfb, beside a bare XTestFakeMotionEvent plus XFlush (the ratio is
// what the message's bag, sample and filters add to each event); the
// program's performer on its move path (the input control's checks, the
// XTest move, the re-basing reads) beside the same bare motion; one
// keystroke of the system input, over the native helpers' connection, beside a
// key press and release over a kept connection. Then the
// pointer drawer filter on a 1920 x 1080 RGB32 frame beside one ARGBCopy of
// the frame alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../Tests/Support/Q3XChildProcess.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XMouseCursorDrawerMediaFilterImpl.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTestInputPerformer.h"

// Xlib after every header of ours: its macros stay in this file.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace q3x::input_filters_bench {

// One X server for the benchmarks of this file; DISPLAY is set to it on
// each call (the other benchmarks' servers may have taken it).
const std::string& InputBenchDisplay() {
  static test::TChildProcess server;
  static const std::string display = [] {
    const std::string n = test::StartReporting(server, {"Xvfb", "-displayfd", "{fd}", "-screen", "0",
                                                        "1920x1080x24", "-nolisten", "tcp", "-noreset"});
    return n.empty() ? std::string() : ":" + n;
  }();
  if (!display.empty()) {
    setenv("DISPLAY", display.c_str(), 1);
    qzt_close_display();  // the helpers reopen on this server
  }
  return display;
}

void BM_InputMoveSenderToPerformer(benchmark::State& state) {
  if (InputBenchDisplay().empty()) return state.SkipWithError("Xvfb did not start");
  auto ssf = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  IQ3XMediaFilterPtr sender = TQ3XInputSenderMediaFilterFactory(ssf).CreateFilter(nullptr);
  IQ3XMediaFilterPtr receiver = TQ3XInputReceiverMediaFilterFactory().CreateFilter(nullptr);
  As<IQ3XConnectableStreamClient>(As<IQ3XMediaStreamsReceiver>(receiver)->GetInput(0))
      ->ConnectTo(As<IQ3XStreamServer>(As<IQ3XMediaStreamsSource>(sender)->GetOuput(0)));
  auto performer = Make<test::TTestInputPerformer>();
  performer->UpdateSharedAreaData(1000, 800, 200, 100);
  As<IQ3XInputReceiverMediaFilter>(receiver)->SetPerformer(Ptr<IQ3XInputPerformer>(performer));
  TQ3XInputMediaFilterUtil util;
  const Ptr<IQ3XMediaSample> moves[] = {util.ConvertPropertiesToMediaSample(MakeMouseMoveInput(16384, 16384)),
                                        util.ConvertPropertiesToMediaSample(MakeMouseMoveInput(8192, 24576))};
  auto input = As<IQ3XMediaStreamsReceiver>(sender);
  size_t i = 0;
  for (auto _ : state) input->Receive(0, moves[i++ & 1]);
  if (performer->Performed != int(i)) state.SkipWithError("a move was not performed");
  state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_InputMoveSenderToPerformer);

void BM_BareXTestMotionAndFlush(benchmark::State& state) {
  if (InputBenchDisplay().empty()) return state.SkipWithError("Xvfb did not start");
  Display* display = XOpenDisplay(InputBenchDisplay().c_str());
  if (!display) return state.SkipWithError("no display");
  size_t i = 0;
  for (auto _ : state) {
    const bool odd = (i++ & 1) != 0;
    XTestFakeMotionEvent(display, 0, odd ? 400 : 700, odd ? 700 : 500, CurrentTime);
    XFlush(display);
  }
  XCloseDisplay(display);
  state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_BareXTestMotionAndFlush);

void BM_InputPerformerMovePath(benchmark::State& state) {
  if (InputBenchDisplay().empty()) return state.SkipWithError("Xvfb did not start");
  Ptr<IQ3XInputControl> control = TQ3XInputControlFactory().CreateInputControl();
  control->SetRemoteControlEnabled(true);
  Ptr<IQ3XInputPerformer> performer = TQ3XInputPerformerFactory().CreateInputPerformer(control);
  performer->UpdateSharedAreaData(1000, 800, 200, 100);
  TQ3XInputMediaFilterUtil util;
  const Ptr<IQ3XMediaSample> moves[] = {util.ConvertPropertiesToMediaSample(MakeMouseMoveInput(16384, 16384)),
                                        util.ConvertPropertiesToMediaSample(MakeMouseMoveInput(8192, 24576))};
  size_t i = 0, performed = 0;
  for (auto _ : state) performed += performer->Receive(moves[i++ & 1]) ? 1 : 0;
  if (performed != i) state.SkipWithError("a move was refused");
  state.SetItemsProcessed(int64_t(i));
}
BENCHMARK(BM_InputPerformerMovePath);

void BM_InputKeystrokeOwnConnection(benchmark::State& state) {
  if (InputBenchDisplay().empty()) return state.SkipWithError("Xvfb did not start");
  TQ3XSystemInputUtil input;
  size_t typed = 0;
  for (auto _ : state) typed += input.KeyboardInput(65, u'a', 0, false) ? 1 : 0;
  if (typed != size_t(state.iterations())) state.SkipWithError("a key was not typed");
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_InputKeystrokeOwnConnection)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeKeptConnection(benchmark::State& state) {
  if (InputBenchDisplay().empty()) return state.SkipWithError("Xvfb did not start");
  Display* display = XOpenDisplay(InputBenchDisplay().c_str());
  if (!display) return state.SkipWithError("no display");
  const KeyCode a = XKeysymToKeycode(display, 'a');
  for (auto _ : state) {
    XTestFakeKeyEvent(display, a, True, CurrentTime);
    XTestFakeKeyEvent(display, a, False, CurrentTime);
    XFlush(display);
  }
  XCloseDisplay(display);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_KeystrokeKeptConnection)->Unit(benchmark::kMicrosecond);

constexpr int32_t kFrameWidth = 1920;
constexpr int32_t kFrameHeight = 1080;
constexpr size_t kFrameBytes = size_t(kFrameWidth) * kFrameHeight * 4;

class TDroppingPictures : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { benchmark::DoNotOptimize(S->Buffer()); }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

void BM_CursorDrawerFilter1080p(benchmark::State& state) {
  auto description = MakeAs<IQ3XProperties, TQ3XProperties>();
  description->SetParam(RawByteString("Format"), int32_t(TQ3XColorFormat::RGB32));
  description->SetParam(RawByteString("Width"), kFrameWidth);
  description->SetParam(RawByteString("Height"), kFrameHeight);
  IQ3XMediaFilterPtr filter =
      TQ3XMouseCursorDrawerMediaFilterFactory(MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>())
          .CreateFilter(description);
  As<IQ3XMediaStreamsSource>(filter)->SetOutput(0, MakeAs<IQ3XStreamClient, TDroppingPictures>());
  if (!As<IQ3XMediaStreamsReceiver>(filter)->ChangeMedia(0, description, nullptr))
    return state.SkipWithError("the size was refused");
  Ptr<IQ3XMediaSample> frame =
      TQ3XMediaSampleFactory().CreateMediaSample(int32_t(kFrameBytes), 0, 333333, msfSyncPoint);
  for (size_t b = 0; b < kFrameBytes; ++b) frame->Buffer()[b] = uint8_t(b * 13);
  auto input = As<IQ3XMediaStreamsReceiver>(filter);
  // Its DEBUG line per frame goes to the default log hook, as in the program.
  for (auto _ : state) input->Receive(0, frame);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_CursorDrawerFilter1080p)->Unit(benchmark::kMicrosecond);

void BM_ARGBCopyAlone1080p(benchmark::State& state) {
  TLibYuvWrapper yuv;
  std::vector<uint8_t> src(kFrameBytes), dst(kFrameBytes);
  for (size_t b = 0; b < kFrameBytes; ++b) src[b] = uint8_t(b * 13);
  for (auto _ : state) {
    yuv.ARGBCopy(src.data(), kFrameWidth * 4, dst.data(), kFrameWidth * 4, kFrameWidth, kFrameHeight);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_ARGBCopyAlone1080p)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::input_filters_bench
