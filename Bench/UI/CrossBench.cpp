// The Cross document layer on a private Xvfb with a real web view: chat
// messages appended with one awaited engine call each beside the same
// messages batched into one EndChange; getElementById's document-order walk
// beside libxml2's id hash; SVG fragments read from the container file at
// every call beside cuts from one cached text.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Common/Q3XFoundation.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Q3XBenchSession.h"
#include "Support/Q3XChildProcess.h"

namespace q3x::cross_bench {

namespace drv = ui::test;

const std::string kChat = std::string(VEXLO_SOURCE_DIR) + "/Tests/Packages/UI/Data/chat.html";

// The layout is held by its interface, while the panel belongs to the class behind it, so the cast
// holds only for layouts built on TCrossControl, as the TCrossLayout ones made here are.
ui::HtmlView& PanelOf(const Ptr<ICrossLayout>& ALayout) {
  return *dynamic_cast<TCrossControl*>(ALayout.get())->Panel();
}

// whenApplied only takes a callback, so the loop is pumped until the callback has set the flag. A
// timed section has to end on this wait, or it would measure the calls without the engine's work.
void WaitApplied(ui::HtmlView& APanel) {
  bool done = false;
  APanel.whenApplied([&] { done = true; });
  drv::PumpUntil([&] { return done; }, 60000);
}

// The window the chat pages are shown in.
ui::Form& BenchForm() {
  // Built at the first call and never deleted, so the pages of successive rounds share one window.
  // The first call needs a running display, which holds because the benchmarks run inside main's
  // callback.
  static ui::Form* form = [] {
    auto* f = new ui::Form();
    f->setBounds(50, 50, 500, 600);
    drv::ShowAndFocus(*f);
    return f;
  }();
  return *form;
}

// A chat page with AMessages empty placeholders in "items", shown.
Ptr<ICrossLayout> ChatWithPlaceholders(int AMessages) {
  auto layout = MakeAs<ICrossLayout, TCrossLayout>();
  layout->getFmxControl()->setParent(&BenchForm());
  layout->getFmxControl()->setAlign(ui::Align::Client);
  layout->LoadHTMLFromFile(kChat, nullptr);
  std::string placeholders;
  // CrossAppendMessages looks these ids up again: for 500 messages they run from item_0 to
  // item_499.
  for (int i = 0; i < AMessages; ++i) placeholders += "<div id=\"item_" + std::to_string(i) + "\"></div>";
  layout->getDocument()->getElementById("items")->setInnerHTML(placeholders);
  // Both the page load and the placeholders are waited for, so that no setup work spills into the
  // time measured by the caller.
  drv::PumpUntil([&] { return PanelOf(layout).engineLoaded(); }, 30000);
  WaitApplied(PanelOf(layout));
  return layout;
}

std::string Message(int AIndex) {
  // The text is finished markup, with its ampersand already escaped. The last digit of the index
  // becomes the minute: message 123 reads "12:03: message number 123".
  return "<div class=\"msg theirs\"><b>Ann &amp; Bob</b> 12:0" + std::to_string(AIndex % 10) +
         ": message number " + std::to_string(AIndex) + " with <i>some</i> text</div>";
}

// Appends AState.range(0) messages, each awaited in the engine, or all of
// them in one change batch.
void CrossAppendMessages(benchmark::State& AState, bool ABatched) {
  const int n = static_cast<int>(AState.range(0));
  for (auto _ : AState) {
    AState.PauseTiming();
    // Each round needs a new page, since the previous one has its placeholders filled; building it
    // stays outside the measured time.
    auto layout = ChatWithPlaceholders(n);
    auto doc = layout->getDocument();
    ui::HtmlView& panel = PanelOf(layout);
    AState.ResumeTiming();
    if (ABatched) layout->BeginChange();
    for (int i = 0; i < n; ++i) {
      doc->getElementById("item_" + std::to_string(i))->setInnerHTML(Message(i));
      // In a batch the patches are left to collect until EndChange; otherwise each message is
      // flushed and awaited before the next one is set.
      if (ABatched) continue;
      panel.flushPatches();
      WaitApplied(panel);
    }
    if (ABatched) layout->EndChange();
    // For the batch this is the one wait that covers all n messages, so it must stay inside the
    // measured time.
    WaitApplied(panel);
  }
  // The rate n * iterations / time is inverted, which gives seconds per message: 500 messages in
  // each of 3 iterations taking 1.5 s together show as 1 ms.
  AState.counters["per_message"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CrossAppendAwaited(benchmark::State& AState) { CrossAppendMessages(AState, false); }
// Real time is reported because the waits for the engine would hardly show in this thread's CPU
// time.
BENCHMARK(BM_CrossAppendAwaited)->Arg(500)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CrossAppendBatched(benchmark::State& AState) { CrossAppendMessages(AState, true); }
BENCHMARK(BM_CrossAppendBatched)->Arg(500)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The divs e0 to e999 are direct children of body with no text between them, which
// BM_LibxmlGetIdHash relies on when it steps through the siblings.
std::string ThousandElements() {
  std::string html = "<html><body>";
  for (int i = 0; i < 1000; ++i)
    html += "<div id=\"e" + std::to_string(i) + "\"><span>" + std::to_string(i) + "</span></div>";
  return html + "</body></html>";
}

void BM_CrossGetElementByIdWalk(benchmark::State& AState) {
  auto lib = ui::HtmlDocument::Parse(ThousandElements());
  auto doc = MakeAs<ICrossDocument, TCrossDocument>(nullptr, lib);
  int i = 0;
  // Cycling through the ids averages near and far targets: e0 is met at once, while e999 lies
  // behind 999 other divs and their spans.
  for (auto _ : AState) benchmark::DoNotOptimize(doc->getElementById("e" + std::to_string(i++ % 1000)));
}
BENCHMARK(BM_CrossGetElementByIdWalk);

// The baseline: libxml2's id table (filled here: the HTML parser keeps none).
void BM_LibxmlGetIdHash(benchmark::State& AState) {
  const std::string html = ThousandElements();
  htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  // With no head in the markup, the root's first child is body and its first child is div e0. The
  // xmlGetID test skips an id that the table already holds.
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children->children; n; n = n->next)
    if (xmlAttrPtr a = xmlHasProp(n, BAD_CAST "id"); a && !xmlGetID(doc, a->children->content))
      xmlAddID(nullptr, doc, a->children->content, a);
  int i = 0;
  for (auto _ : AState) {
    // The key is built inside the loop, as in the walk benchmark, so both carry the same string
    // cost.
    const std::string id = "e" + std::to_string(i++ % 1000);
    benchmark::DoNotOptimize(xmlGetID(doc, BAD_CAST id.c_str()));
  }
  xmlFreeDoc(doc);
}
BENCHMARK(BM_LibxmlGetIdHash);

std::string ContainerFile() {
  const std::string path = (std::filesystem::temp_directory_path() / "vexlo-bench-container.html").string();
  // The stream closes when the function returns, so callers find the file complete. The name is
  // fixed: each call overwrites the file, and the caller removes it.
  std::ofstream out(path, std::ios::binary);
  out << "<html><body>\n";
  for (int i = 0; i < 200; ++i)
    out << "<svg id=\"icon_" << i
        << "\" viewBox=\"0 0 24 24\"><path d=\"M12 2L2 22h20z\" fill=\"#336699\"/></svg>\n";
  out << "</body></html>\n";
  return path;
}

void BM_CrossSvgFragmentsReadEachCall(benchmark::State& AState) {
  const std::string path = ContainerFile();
  auto layout = MakeAs<ICrossLayout, TCrossLayout>();
  layout->LoadHTMLFromFile(path, nullptr);
  // One iteration covers 200 fragments, here and in the cached variant, so the two times compare
  // directly. The file must stay in place until the loop is over.
  for (auto _ : AState)
    for (int i = 0; i < 200; ++i)
      benchmark::DoNotOptimize(layout->getSVGFragment("icon_" + std::to_string(i)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_CrossSvgFragmentsReadEachCall)->Unit(benchmark::kMillisecond);

void BM_CrossSvgFragmentsCachedText(benchmark::State& AState) {
  const std::string path = ContainerFile();
  std::ifstream in(path, std::ios::binary);
  // Read once, before the timing starts. The extra parentheses around the first iterator keep the
  // line from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : AState)
    for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(CutSVGFragment(text, "icon_" + std::to_string(i)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_CrossSvgFragmentsCachedText)->Unit(benchmark::kMillisecond);

}  // namespace q3x::cross_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1280x1024x24", [] {
    // The Cross layer has to be up before the first benchmark creates a layout, and is taken down
    // only after the last one has finished.
    q3x::InitializeCross();
    q3x::bench::RunBenchmarks();
    q3x::FinalizeCross();
    return 0;
  });
}
