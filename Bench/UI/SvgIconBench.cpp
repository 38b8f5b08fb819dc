// Themed SVG icons on a private Xvfb: 200 icons drawn again by librsvg
// after a theme change, at 24 and 48 px, beside the same icon shown in a web
// view of its own, for 10 icons (load time, web processes and their memory).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Q3XFoundation.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/UI/Web/Q3XUISvgView.h"
#include "Packages/Utils/Q3XPath.h"
#include "Q3XBenchSession.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XTestThemeChanger.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::svg_icon_bench {

namespace drv = ui::test;

const char* const kFragments[] = {"svg_webinarMode", "svg_meetingMode", "svg_fusionMode"};

// A second theme: another contextual_brush.
std::string SecondTheme() {
  // The lambda runs on the first call only, so the file is written once per process and later
  // theme changes just reuse its path.
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "vexlo-bench-second.style").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(p) << ui::DefaultStyleText()
                     << "\nobject Brush\n  StyleName = 'contextual_brush'\n  Color = xFF1E8C3A\nend\n";
    return p;
  }();
  return path;
}

void BM_SvgIconsRedrawnAfterThemeChange(benchmark::State& AState) {
  const int px = static_cast<int>(AState.range(0));
  constexpr int kIcons = 200;
  auto changer = Make<test::TTestThemeChanger>();
  GlobalStylesHelper()->SetThemeChanger(Ptr<IQ3XThemeChanger>(changer));
  // The form owns the icons but is never shown; each icon is drawn straight into a cairo surface
  // below.
  ui::Form form;
  std::vector<Ptr<IQ3XSVGComponent>> icons;
  // The three fragments take turns, so 200 icons give 67, 67 and 66 of them.
  for (int i = 0; i < kIcons; ++i)
    icons.push_back(GlobalStylesHelper()->CreateSVGComponent(kFragments[i % 3], "contextual_brush", &form,
                                                             ui::Align::None));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
  bool second = false;
  double totalMs = 0, drawMs = 0;
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    // Flipping the flag first makes each iteration a real change: the first loads the second
    // theme, the next goes back to the default, and no theme is loaded twice in a row.
    second = !second;
    if (second)
      changer->LoadLocalTheme(SecondTheme());
    else
      changer->ResetDefaultTheme();
    const auto drawStart = std::chrono::steady_clock::now();
    for (const auto& icon : icons) {
      // The surface is shared, but a new context per icon keeps one icon's transform or clip from
      // reaching the next.
      cairo_t* cr = cairo_create(surface);
      dynamic_cast<TCrossControl*>(icon.get())
          ->SvgPanel()
          ->render(cr, static_cast<float>(px), static_cast<float>(px));
      cairo_destroy(cr);
    }
    const auto end = std::chrono::steady_clock::now();
    totalMs += std::chrono::duration<double, std::milli>(end - start).count();
    drawMs += std::chrono::duration<double, std::milli>(end - drawStart).count();
  }
  cairo_surface_destroy(surface);
  // The theme change with the icons' reloads, and each icon's drawing.
  const double drawn = static_cast<double>(AState.iterations()) * kIcons;
  // With 10 iterations drawn is 2000, so a total of 500 ms gives 0.25 ms per icon.
  AState.counters["ms_per_icon"] = totalMs / drawn;
  // librsvg's drawing alone, once the icons reloaded.
  AState.counters["draw_ms_per_icon"] = drawMs / drawn;
  for (auto& icon : icons)
    if (auto* f = dynamic_cast<IQ3XFinalizable*>(icon.get())) f->Finalize();
  icons.clear();
  // The styles helper is global and outlives this function, so it has to let go of the local
  // changer here.
  GlobalStylesHelper()->SetThemeChanger(nullptr);
  // An odd number of iterations ends on the second theme, hence the reset before the next run.
  changer->ResetDefaultTheme();
}
BENCHMARK(BM_SvgIconsRedrawnAfterThemeChange)->Arg(24)->Arg(48)->UseRealTime()->Unit(benchmark::kMillisecond);

// The descendants of this program whose name starts with AName.
std::vector<int> Descendants(const std::string& AName) {
  std::vector<std::pair<int, int>> all;  // (pid, parent)
  std::vector<std::pair<int, std::string>> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Process directories have all-digit names; entries such as "self" or "meminfo" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name stands in parentheses and may contain some itself, so the last ')' ends it: "12 (a)
    // b) S 7" gives "a) b". A process that exited after the listing reads as empty and is skipped.
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Skipping ") " leaves the state and then the parent's pid, here "S 7".
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    int ppid = 0;
    rest >> state >> ppid;
    all.emplace_back(std::stoi(name), ppid);
    names.emplace_back(std::stoi(name), stat.substr(open + 1, close - open - 1));
  }
  std::vector<int> found;
  for (const auto& [pid, comm] : names) {
    if (comm.rfind(AName, 0) != 0) continue;
    // Climbs from parent to parent, so a process started through a helper counts too. The walk
    // ends at this program, at pid 1, at an unknown parent (0) or after 16 hops.
    for (int p = pid, hops = 0; p > 1 && hops < 16; ++hops) {
      int parent = 0;
      for (const auto& [child, pp] : all)
        if (child == p) parent = pp;
      if (parent == getpid()) {
        found.push_back(pid);
        break;
      }
      p = parent;
    }
  }
  return found;
}

// The proportional set size of a process in MiB.
double PssMiB(int APid) {
  std::ifstream in("/proc/" + std::to_string(APid) + "/smaps_rollup");
  std::string key;
  double kb = 0;
  while (in >> key) {
    // The whole word must match, so "Pss_Anon:" is passed over. A file that can't be read leaves
    // 0.
    if (key == "Pss:") {
      in >> kb;
      break;
    }
  }
  return kb / 1024;
}

void BM_SvgIconsInOwnWebViews(benchmark::State& AState) {
  const int count = static_cast<int>(AState.range(0));
  // Cut once, outside the timed loop; StyleDir must be set by then, which main does before running
  // the benchmarks.
  const std::string fragment = CutSVGFragment(
      [] {
        std::ifstream in(TQ3XPathManager::StyleDir + "/VexloContainer.html");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
      }(),
      "svg_webinarMode");
  const std::string page =
      "<html style=\"width: 100%; height: 100%;\">\n<body style=\"width: 100%; height: 100%; min-width: "
      "100%; "
      "min-height: 100%; background-color: #3B445B;\">\n" +
      fragment + "\n";
  double processes = 0, pss = 0;
  for (auto _ : AState) {
    auto form = std::make_unique<ui::Form>();
    form->setBounds(40, 40, 60 * count, 60);
    drv::ShowAndFocus(*form);
    std::vector<ui::HtmlView*> views;
    for (int i = 0; i < count; ++i) {
      auto* view = new ui::HtmlView(form.get());
      view->setParent(form.get());
      view->setBounds({i * 60.f, 0, 48, 48});
      view->loadHtml(page);
      views.push_back(view);
    }
    drv::PumpUntil(
        [&] {
          for (auto* v : views)
            if (!v->engineLoaded()) return false;
          return true;
        },
        120000);
    // Settling, the scan of /proc and the teardown stay out of the load time.
    AState.PauseTiming();
    drv::Pump(500);
    // Linux cuts process names to 15 characters, hence the shortened name. The scan has to come
    // before form.reset(), while the views still exist.
    const std::vector<int> web = Descendants("WebKitWebProces");
    processes = static_cast<double>(web.size());
    pss = 0;
    // Shared pages are split among the processes that map them, so the sum doesn't count them
    // repeatedly.
    for (int pid : web) pss += PssMiB(pid);
    form.reset();
    drv::Pump(1000);
    AState.ResumeTiming();
  }
  AState.counters["web_processes"] = processes;
  AState.counters["web_pss_MiB_per_icon"] = pss / count;
}
// The time reported is for all ten views together, while the memory counter is divided by ten.
BENCHMARK(BM_SvgIconsInOwnWebViews)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::svg_icon_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1280x1024x24", [] {
    q3x::InitializeCross();
    q3x::UIFrameworkInitialize();
    q3x::TQ3XPathManager::StyleDir = std::string(VEXLO_SOURCE_DIR) + "/Res/FMXStyle";
    q3x::bench::RunBenchmarks();
    // The benchmarks use the global styles helper, so it is finalized only after they have run.
    q3x::detail::FinalizeStylesHelper();
    q3x::FinalizeCross();
    return 0;
  });
}
