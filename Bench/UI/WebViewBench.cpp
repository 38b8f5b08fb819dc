// The program's web browser (its own ephemeral context, the navigation
// policy, the bus messages) beside a bare WebKitWebView in a GtkWindow,
// each loading the same page from a local nginx in the same run, under its
// own Xvfb: time from creation to ready and to the first finished load,
// teardown until its web process is gone, and the PSS of
// this process with its web engine processes while the page is shown.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "Common/Media/Web/Impl/Q3XWebBrowserImpl.h"
#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIWebBrowser.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Q3XBenchSession.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTempDir.h"

namespace q3x::web_view_bench {

namespace drv = ui::test;
using Clock = std::chrono::steady_clock;

// Keeps the fraction of a millisecond: 1500 microseconds give 1.5.
double MsSince(Clock::time_point AStart) {
  return std::chrono::duration<double, std::milli>(Clock::now() - AStart).count();
}

// This process and every process below it, with their parents.
std::map<pid_t, pid_t> Tree() {
  // The parent of each process is collected first, because /proc lists processes in no useful
  // order for walking down from this one.
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may itself hold spaces or a ')', so parsing
    // starts after the last one: "42 (a) b) S 7" yields state S and parent 7. A process that ended
    // meanwhile leaves an empty line and is skipped.
    const size_t close = line.rfind(')');
    pid_t ppid = 0;
    char state = 0;
    if (close != std::string::npos && sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2)
      parents[std::stoi(name)] = ppid;
  }
  std::map<pid_t, pid_t> mine;
  // Climbs from each process towards the root and keeps it if the climb meets this process, which
  // therefore includes itself. A parent absent from the map gives 0 and ends the climb; the count
  // check also stops operator[] from inserting during the iteration.
  for (const auto& [pid, ppid] : parents)
    for (pid_t p = pid; p > 1; p = parents.count(p) ? parents[p] : 0)
      if (p == getpid()) {
        mine[pid] = ppid;
        break;
      }
  return mine;
}

// PSS in MiB of this process and its descendants.
double TreePssMiB() {
  // PSS divides a shared page among the processes mapping it, so the sum over the tree does not
  // count common library pages several times, as RSS would.
  double kib = 0;
  for (const auto& [pid, ppid] : Tree()) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
      if (line.starts_with("Pss:")) kib += std::stod(line.substr(4));
  }
  return kib / 1024;
}

// The web engine's web processes below this process (one a view).
int WebProcesses() {
  int n = 0;
  for (const auto& [pid, ppid] : Tree()) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    // The kernel cuts comm to 15 characters, so the full 16-letter WebKitWebProcess would never
    // match.
    n += name.starts_with("WebKitWebProces");
  }
  return n;
}

struct TPage {
  test::TTempDir Folder;
  std::unique_ptr<test::TNginxPeer> Server;
  std::string URL, Origin;
  TPage() {
    // The folder must exist before nginx is pointed at it, and the port is known once the server
    // object exists, so the addresses are built last.
    Folder.Write("p/page.html", "<!DOCTYPE html><html><body><h1>Sign in</h1><p>" + std::string(2000, 'x') +
                                    "</p><script>document.title = 'ready';</script></body></html>");
    Server = std::make_unique<test::TNginxPeer>(
        "", "", "  location /p/ { alias " + Folder.File("p") + "/; default_type text/html; }\n");
    Origin = "http://127.0.0.1:" + std::to_string(Server->HttpPort());
    URL = Origin + "/p/page.html";
  }
};

// Both benchmarks share this one page and server, so they load the same URL.
TPage& Page() {
  static auto* page = new TPage;
  return *page;
}

// Times the program's browser inside a form that is already on screen; ready_ms therefore leaves
// out the window's own creation.
void BM_WebBrowserOurs(benchmark::State& AState) {
  double ready = 0, loaded = 0, teardown = 0, pss = 0;
  for (auto _ : AState) {
    auto form = std::make_unique<ui::Form>();
    form->setBounds(40, 40, 800, 600);
    auto* parent = new ui::Layout(form.get());
    parent->setParent(form.get());
    parent->setAlign(ui::Align::Client);
    drv::ShowAndFocus(*form);
    const auto start = Clock::now();
    // The page's origin goes in as the list argument; Navigate below then asks for a URL under
    // that origin.
    auto browser = Make<TQ3XWebBrowser>(parent, false, std::vector<std::string>{Page().Origin});
    drv::PumpUntil([&] { return browser->IsInitialized(); }, 60000);
    ready += MsSince(start);
    // The wrapper's own completion (log lines, bus message) counts the load.
    browser->Navigate(MakeAs<IQ3XString, TQ3XString>(Page().URL));
    drv::PumpUntil([&] { return browser->Count() > 0; }, 60000);
    // Measured from the same start as ready, so it contains it: ready 120 and first load 300 mean
    // 180 ms for the navigation.
    loaded += MsSince(start);
    // Memory is read while the page is still loaded, before anything is released.
    pss += TreePssMiB();
    // The count is taken before the release and the wait ends when it drops, so web processes that
    // belong to something else do not matter as long as their number holds.
    const int before = WebProcesses();
    const auto end = Clock::now();
    // The browser goes before the form, because its parent layout belongs to that form.
    browser = nullptr;
    drv::PumpUntil([&] { return WebProcesses() < before; }, 60000);
    teardown += MsSince(end);
    ui::Form::HideAll();
    form.reset();
  }
  // The counters were summed over the iterations and are reported as averages: five teardowns
  // totalling 500 ms show as 100.
  const double n = static_cast<double>(AState.iterations());
  AState.counters["ready_ms"] = ready / n;
  AState.counters["first_load_ms"] = loaded / n;
  AState.counters["teardown_ms"] = teardown / n;
  AState.counters["pss_mib"] = pss / n;
}
// A fixed count replaces the library's own choice, which would repeat these slow rounds according
// to elapsed time.
BENCHMARK(BM_WebBrowserOurs)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same steps on plain GTK and WebKit calls. Here the clock starts before the window is made,
// so ready_ms covers creating, showing and realizing it.
void BM_WebBrowserBareWebKitView(benchmark::State& AState) {
  double ready = 0, loaded = 0, teardown = 0, pss = 0;
  for (auto _ : AState) {
    const auto start = Clock::now();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    drv::PumpUntil([&] { return gtk_widget_get_realized(view) != FALSE; }, 60000);
    ready += MsSince(start);
    bool done = false;
    // Connected before the load starts so that no event is missed. The signal fires at several
    // stages, and the last one sets done, a local that lives until the window is destroyed below.
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent AEvent, gpointer AData) {
                       if (AEvent == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(AData) = true;
                     }),
                     &done);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), Page().URL.c_str());
    drv::PumpUntil([&] { return done; }, 60000);
    loaded += MsSince(start);
    pss += TreePssMiB();
    const auto end = Clock::now();
    // The container owns the view, so destroying the window takes the view with it.
    gtk_widget_destroy(window);
    drv::PumpUntil([] { return false; }, 1);
    teardown += MsSince(end);
  }
  const double n = static_cast<double>(AState.iterations());
  AState.counters["ready_ms"] = ready / n;
  AState.counters["first_load_ms"] = loaded / n;
  AState.counters["teardown_ms"] = teardown / n;
  AState.counters["pss_mib"] = pss / n;
}
BENCHMARK(BM_WebBrowserBareWebKitView)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace q3x::web_view_bench

// The BENCHMARK lines register before main; the runs happen inside the callback, where the private
// display exists.
int main(int argc, char** argv) {
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1280x1024x24", [] {
    q3x::bench::RunBenchmarks();
    return 0;
  });
}
