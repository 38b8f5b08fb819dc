// A command line written to standard input until its executor has run on
// the main thread: the standard-input reader (reader thread, async-call
// sender, interpreter, command map) beside a bare reader thread that posts
// each line with g_idle_add. Both read the same kind of pipe.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "Packages/Task/Q3XStandardInputReader.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"

namespace q3x {
namespace {

constexpr char kBenchLine[] = "ping 1\n";

// Iterates the default main context until ADone answers true.
template <class F>
void IterateUntil(F&& ADone) {
  while (!ADone()) g_main_context_iteration(nullptr, TRUE);
}

void BM_StdinLineToExecutor_Reader(benchmark::State& state) {
  // The reader and the interpreter log every line: keep that cost, not the
  // console output.
  Ptr<Q3XUtilsLogHook> saved(LogHook());
  SetLogHook(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    state.SkipWithError("pipe");
    return;
  }
  int64_t executed = 0;
  Ptr<IQ3XCommandLineMap> map = MakeAs<IQ3XCommandLineMap, TQ3XCommandLineMap>();
  map->AddExecutor("ping", Method2CmdLineExecutor([&](const TQ3XCommandWords&) {
                     ++executed;
                     return std::string();
                   }));
  Ptr<IQ3XInputReader> reader = MakeAs<IQ3XInputReader, TQ3XStandardInputReader>(
      MakeAs<IQ3XOSTools, TQ3XOSTools>(),
      MakeAs<IQ3XInputReaderThreadFactory, TQ3XInputReaderThreadFactory>(fds[0]),
      MakeAs<IQ3XCommandLineInterpreter, TQ3XCommandLineInterpreter>(map));
  reader->Start();
  for (auto _ : state) {
    const int64_t target = executed + 1;
    if (write(fds[1], kBenchLine, sizeof kBenchLine - 1) < 0) break;
    IterateUntil([&] { return executed >= target; });
  }
  reader->Stop();
  close(fds[0]);
  close(fds[1]);
  SetLogHook(saved);
}
BENCHMARK(BM_StdinLineToExecutor_Reader)->Unit(benchmark::kMicrosecond);

void BM_StdinLineToExecutor_BareThreadGIdleAdd(benchmark::State& state) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    state.SkipWithError("pipe");
    return;
  }
  std::atomic<int64_t> executed{0};
  std::thread thread([fd = fds[0], &executed] {
    std::string pending;
    char buffer[4096];
    while (true) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, -1) < 0) continue;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      pending.append(buffer, size_t(n));
      for (size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
        pending.erase(0, lf + 1);
        g_idle_add(
            [](gpointer data) -> gboolean {
              static_cast<std::atomic<int64_t>*>(data)->fetch_add(1);
              return G_SOURCE_REMOVE;
            },
            &executed);
      }
    }
  });
  for (auto _ : state) {
    const int64_t target = executed.load() + 1;
    if (write(fds[1], kBenchLine, sizeof kBenchLine - 1) < 0) break;
    IterateUntil([&] { return executed.load() >= target; });
  }
  close(fds[1]);
  thread.join();
  close(fds[0]);
}
BENCHMARK(BM_StdinLineToExecutor_BareThreadGIdleAdd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace q3x
