// Starting a child program: from Execute of the process-control library to
// the first line the child writes, beside GLib's g_spawn_async_with_pipes
// doing the same (spawn, read the line from the output pipe, reap).
#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "Packages/PlatformTools/impl/Q3XTaskWardenImpl.h"

namespace q3x {
namespace {

void BM_FirstLine_TaskWarden(benchmark::State& state) {
  // The framework may call this function several times while it looks for an iteration count, so
  // the library is bound only if it is not bound yet.
  if (!TaskWardenBound() && !BindTaskWardenLibrary(TaskWardenLibraryName)) {
    state.SkipWithError("libTaskWarden.so not found");
    return;
  }
  for (auto _ : state) {
    Ptr<IQ3XTaskWarden> w = MakeAs<IQ3XTaskWarden, TQ3XTaskWarden>();
    w->SetCommandLine("echo ready");
    if (!w->Execute()) {
      state.SkipWithError("echo did not start");
      return;
    }
    // The line may arrive in pieces, so output is collected until a line feed has been seen.
    std::string out;
    while (out.find('\n') == std::string::npos) out += w->ReadStdout();
    // The wait for the child's exit below is part of the timed iteration, as waitpid is in the
    // GLib benchmark, and keeps children from overlapping.
    benchmark::DoNotOptimize(out);
    while (w->IsRunning()) std::this_thread::yield();
  }
}
BENCHMARK(BM_FirstLine_TaskWarden)->Unit(benchmark::kMicrosecond);

void BM_FirstLine_GSpawnAsyncWithPipes(benchmark::State& state) {
  for (auto _ : state) {
    // GLib takes a null-terminated array of non-const strings, hence the casts. No shell is
    // involved.
    gchar* argv[] = {const_cast<gchar*>("echo"), const_cast<gchar*>("ready"), nullptr};
    GPid pid = 0;
    gint in = -1, out = -1, err = -1;
    // SEARCH_PATH finds echo through PATH. DO_NOT_REAP_CHILD leaves the exit status to the waitpid
    // below.
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                  nullptr, &pid, &in, &out, &err, nullptr)) {
      state.SkipWithError("echo did not start");
      return;
    }
    std::string text;
    char buf[256];
    while (text.find('\n') == std::string::npos) {
      const ssize_t n = read(out, buf, sizeof buf);
      // End of file or an error ends the loop even if no line feed came.
      if (n <= 0) break;
      text.append(buf, size_t(n));
    }
    benchmark::DoNotOptimize(text);
    // Each spawn opens three pipe ends here; left open, they would use up the process's
    // descriptors over many iterations.
    close(in);
    close(out);
    close(err);
    // Collects the exited child, which would otherwise stay as a zombie.
    waitpid(pid, nullptr, 0);
    g_spawn_close_pid(pid);
  }
}
BENCHMARK(BM_FirstLine_GSpawnAsyncWithPipes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace q3x
