// A 200 KB privacy policy page shown by the policy scene's HTML panel (the
// document parsed, the engine's bridge built from it, no doctype, the
// theme's user style sheet) beside webkit_web_view_load_html of the same
// text in a bare WebKitWebView, under its own Xvfb: time from the load
// call until the page is laid out (the panel's reported height; the bare
// view's finished load).
#include <benchmark/benchmark.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <string>

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Q3XBenchSession.h"

namespace q3x::privacy_page_bench {

namespace drv = ui::test;
using Clock = std::chrono::steady_clock;

// About 200 KB of policy text: headings, paragraphs and links.
const std::string& PolicyPage() {
  // The page is built once, on the first call; later calls return a reference to the same string,
  // so both benchmarks load identical text.
  static const std::string page = [] {
    std::string html;
    // The size is tested only between sections. A section is a heading and four paragraphs, about
    // 1.9 KB, so the loop ends after some 107 sections, less than one section above 204,800 bytes.
    for (int section = 0; html.size() < 200 * 1024; ++section) {
      html += "<h1>Section " + std::to_string(section) + "</h1>";
      for (int p = 0; p < 4; ++p)
        html +=
            "<p>We process your personal data to run the service you asked for, keep it no longer than "
            "needed and never sell it. <a href=\"https://example.org/policy#s" +
            std::to_string(section) + "\">Read more</a>. " + std::string(300, 'x') + "</p>";
    }
    return html;
  }();
  return page;
}

constexpr const char* kSheet =
    "body {color: #2F374B;background-color: white;font-size: 11;text-align: justify;}"
    "h1 {font-size: 12; margin: 12px auto 0 px;}a:link {color: #ED7121}a:hover {color: #C05000}";

void BM_PrivacyPageHtmlView(benchmark::State& AState) {
  auto form = std::make_unique<ui::Form>();
  form->setBounds(40, 40, 800, 600);
  auto* view = new ui::HtmlView(form.get());
  view->setParent(form.get());
  view->setAlign(ui::Align::Client);
  // The page has no doctype, which puts a browser engine in quirks mode; this sets the panel to
  // the same mode.
  view->setQuirksMode(true);
  view->addUserStyleSheet(kSheet);
  drv::ShowAndFocus(*form);
  for (auto _ : AState) {
    const auto start = Clock::now();
    view->loadHtml(PolicyPage());
    // The form is 600 px high and the text far taller, so a height above 600 comes from a laid-out
    // page and not from the empty window.
    drv::PumpUntil([&] { return view->engineLoaded() && view->documentHeight() > 600; }, 60000);
    // Manual time is given in seconds, which is what a duration of double holds by default; the
    // report converts it to milliseconds.
    AState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  // Total bytes over all iterations, from which the library derives a bytes-per-second figure.
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * PolicyPage().size()));
  ui::Form::HideAll();
  form.reset();
}
BENCHMARK(BM_PrivacyPageHtmlView)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PrivacyPageBareWebKitLoadHtml(benchmark::State& AState) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(kSheet, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(ucm, sheet);
  // The content manager keeps its own reference to the sheet, and the view below keeps one to the
  // manager, so both local references are dropped at once.
  webkit_user_style_sheet_unref(sheet);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(ucm);
  g_object_unref(ucm);
  // The page contains no script, so this does not change what is shown.
  webkit_settings_set_enable_javascript(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), FALSE);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  // The view is realized before the first load, which keeps the window's creation out of the
  // measured time.
  drv::PumpUntil([&] { return gtk_widget_get_realized(view) != FALSE; }, 60000);
  bool done = false;
  // The signal also fires for earlier stages of a load; only the finished one sets the flag. The
  // handler writes through a pointer to a local, so done has to outlive the view, which is
  // destroyed at the end of this function.
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent AEvent, gpointer AData) {
                     if (AEvent == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(AData) = true;
                   }),
                   &done);
  for (auto _ : AState) {
    // Without this reset the flag of the previous load would end the wait at once.
    done = false;
    const auto start = Clock::now();
    // No base address is needed, as the links in the page are absolute.
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), PolicyPage().c_str(), nullptr);
    // The flag can change only while the main loop runs, so the wait has to pump events.
    drv::PumpUntil([&] { return done; }, 60000);
    AState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * PolicyPage().size()));
  // Destroying the window also destroys the web view it contains.
  gtk_widget_destroy(window);
}
BENCHMARK(BM_PrivacyPageBareWebKitLoadHtml)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::privacy_page_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1280x1024x24", [] {
    q3x::bench::RunBenchmarks();
    return 0;
  });
}
