// Test program entry: runs the tests between the foundation's start-up and
// shutdown, as the program does, with HOME pointing at a fresh temporary
// folder so that no test touches the real user's configuration.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Q3XFoundation.h"
#include "Common/Q3XIniConfigProxy.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/Utils/Q3XChronoTrigger.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Support/Q3XChildProcess.h"
#include "UI/Q3XSceneRouting.h"

// The undefined-behaviour checker's suppressions (Tests/ubsan.supp) also
// when the test program is run by hand; UBSAN_OPTIONS adds to these.
extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1:abort_on_error=1:suppressions=" VEXLO_SOURCE_DIR "/Tests/ubsan.supp";
}

// Called by a sanitizer before it ends the program on a report; absent in a
// build without one.
extern "C" void __sanitizer_set_death_callback(void (*ACallback)(void)) __attribute__((weak));

namespace {

// The real peers a dying test program leaves would hold the test runner's
// output pipe open and keep it waiting forever: they go first.
void EndChildrenOnAbort(int ASignal) {
  q3x::test::KillRunningChildren();
  signal(ASignal, SIG_DFL);
  raise(ASignal);
}

void EndChildrenWhenDying() {
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback([] { q3x::test::KillRunningChildren(); });
  struct sigaction action = {};
  action.sa_handler = EndChildrenOnAbort;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGABRT, &action, nullptr);
}

// With VEXLO_TRACE_LEFTOVERS set (the one-process run sets it), prints after
// each test what it left counting down in the process: UI timers and
// scheduler jobs that run on the main thread. A test that blocks the main
// thread while it moves a simulated clock waits forever on such a leftover's
// tick, so the line names the test that left it. The uses of the image
// library are counted too: its binding's tests load and unload it and need
// every other use given back.
class TLeftoverTrace final : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo& AInfo) override {
    const size_t timers = q3x::TQ3XUITimer::RunningCount();
    q3x::TSchedulerThread* scheduler = q3x::TSchedulerThread::Instance();
    const size_t jobs = scheduler ? scheduler->QueuedMainThreadJobs() : 0;
    const int yuv = q3x::YuvLibraryUseCount();
    if (timers == FTimers && jobs == FJobs && yuv == FYuv) return;
    FTimers = timers;
    FJobs = jobs;
    FYuv = yuv;
    std::fprintf(
        stderr,
        "[leftovers] after %s.%s: %zu running UI timers, %zu main-thread jobs queued, %d image library "
        "uses\n",
        AInfo.test_suite_name(), AInfo.name(), timers, jobs, yuv);
  }

 private:
  size_t FTimers = 0;
  size_t FJobs = 0;
  int FYuv = 0;
};

}  // namespace

// The GL vendor library and its software driver stay loaded for the whole
// process, as in the program, which never lets GL go: in a process where
// the renderer's suites ran before the segmentation suites, the vendor
// library was unloaded while the driver data GDK's GLX probe made at
// display opening was still held there, and the leak check reported it
// from an unknown module.
void KeepTheGLDriverLoaded() {
  for (const char* library : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so"})
    if (void* handle = ::dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) ::dlclose(handle);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  KeepTheGLDriverLoaded();
  EndChildrenWhenDying();
  std::string home = (std::filesystem::temp_directory_path() / "vexlo-test-home-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("VEXLO_CONFIG_FILE");
  q3x::FoundationInitialize(argc, argv);
  q3x::InitializeVideoRendererUnit();
  q3x::InitializeSharingFiltersUnit();
  // No test reaches the desktop keyring of the session it runs in: the tests
  // of the keyring install the real store on a private bus of their own.
  q3x::SetIniConfigPasswordStore(nullptr);
  if (std::getenv("VEXLO_TRACE_LEFTOVERS"))
    testing::UnitTest::GetInstance()->listeners().Append(new TLeftoverTrace);
  int rc = RUN_ALL_TESTS();
  q3x::UIFrameworkShutdown();
  q3x::FoundationFinalize();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
