// What the main window's bus-tick benchmarks share: the window on a bus of
// its own, and the frame of the program (a private Xvfb, the foundation and
// the UI started, the run, then everything stopped in order).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "Client/Src/impl/Q3XClientWindowedFmxStageViewer.h"
#include "Gateway/Q3XVideoBus.h"

#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XLeakSuppressions.h"

namespace q3x::bench {

// The main window writing into a bus of its own (named after the process
// and ATag), at AWidth x AHeight; nil, with a line on standard output, when
// the bus cannot be opened.
inline Ptr<TQ3XClientWindowedFmxStageViewer> BusWindow(const std::string& ATag, int AWidth, int AHeight) {
  const std::string id = "q3x-bench-" + ATag + std::to_string(getpid());
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  if (!writer->Init(id, true, 4096u * 2160u * 4u)) {
    std::printf("the bus could not be opened\n");
    return nullptr;
  }
  Ptr<TQ3XClientWindowedFmxStageViewer> window(
      TInterfacedForm::Create<TQ3XClientWindowedFmxStageViewer>(writer, false, nullptr, 1.f, 1.f));
  window->setBounds(0, 0, AWidth, AHeight);
  return window;
}

inline int RunOnPrivateDisplay(int argc, char** argv, const std::function<void()>& ARun) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  q3x::test::TXvfb server;
  if (server.Display().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", server.Display().c_str(), 1);
  q3x::FoundationInitialize(argc, argv);
  if (!q3x::ui::test::StartApp()) return 1;
  // Full control trees outgrow GLib's first quark table as a web view
  // does; the leak check leaves the dropped table aside.
  q3x::test::ExpectWebEngineQuarkBlock();
  ARun();
  q3x::ui::App::shutdown();
  q3x::FoundationFinalize();
  return 0;
}

}  // namespace q3x::bench
