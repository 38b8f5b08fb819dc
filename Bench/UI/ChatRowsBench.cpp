// The chat panel's rows on a private Xvfb: the HTML of one 200-character
// message against 500 attendees with the mention patterns compiled for the
// message, with the patterns of the list compiled once (as the rows keep
// them), beside one precompiled alternation of all 500 names; and 1000
// message rows appended to a list (style, HTML, layout, scroll to the end)
// beside 1000 labels appended to a bare GtkListBox; the emoji picker (320
// entries) built and drawn beside a bare GtkFlowBox of 320 labels, and the
// mention list of 500 names filtered as a user types, drawn each time.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <pcre2.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageFmxItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatPopupsImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XEmojisImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Q3XBareListBox.h"
#include "Q3XBenchSession.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::chat_rows_bench {

namespace drv = ui::test;

std::vector<std::string> Attendees() {
  std::vector<std::string> out;
  for (int i = 0; i < 500; ++i) out.push_back("attendee" + std::to_string(i));
  return out;
}

// 200 characters with a link and two mentions.
std::string Text() {
  std::string text = "see http://x.y/a?b&c for @attendee42 and @attendee499 ";
  while (text.size() < 200) text += "lorem ipsum ";
  return text.substr(0, 200);
}

void BM_MessageHtmlCompilingPerMessage(benchmark::State& state) {
  const auto names = Attendees();
  const std::string text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(BuildChatMessageHtml(text, names));
}
BENCHMARK(BM_MessageHtmlCompilingPerMessage)->Unit(benchmark::kMicrosecond);

void BM_MessageHtmlWithTheListsPatterns(benchmark::State& state) {
  const TQ3XChatMentionPatterns patterns(Attendees());
  const std::string text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(BuildChatMessageHtml(text, patterns));
}
BENCHMARK(BM_MessageHtmlWithTheListsPatterns)->Unit(benchmark::kMicrosecond);

// The alternative: one pattern of every name, compiled once, run once.
void BM_OnePrecompiledAlternation(benchmark::State& state) {
  std::string pattern = "(?:^|\\s)(@(?:";
  const auto names = Attendees();
  for (size_t i = 0; i < names.size(); ++i) pattern += (i ? "|" : "") + names[i];
  pattern += "))(?=$|\\s)";
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_UTF, &error, &offset, nullptr);
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
  const std::string text = Text();
  for (auto _ : state) {
    size_t start = 0;
    int found = 0;
    while (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, md, nullptr) >=
           0) {
      ++found;
      start = pcre2_get_ovector_pointer(md)[1];
    }
    benchmark::DoNotOptimize(found);
  }
  pcre2_match_data_free(md);
  pcre2_code_free(code);
}
BENCHMARK(BM_OnePrecompiledAlternation)->Unit(benchmark::kMicrosecond);

void BM_Append1000MessageRows(benchmark::State& state) {
  ui::Form form;
  form.setBounds(0, 0, 420, 800);
  auto* list = new ui::ListBox(&form);
  list->setParent(&form);
  list->setAlign(ui::Align::Client);
  drv::ShowAndFocus(form);
  const auto factory = Make<TQ3XChatMessageFmxItemFactory>();
  for (auto _ : state) {
    state.PauseTiming();
    list->clear();
    drv::Pump(10);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i)
      factory->CreateItem(list,
                          MakeAs<IQ3XChatMessage, TQ3XChatMessage>(
                              i % 2 ? "Ann" : "Bob", "message number " + std::to_string(i),
                              TDateTime(46000.0 + i / 1440.0), i % 2 == 1),
                          nullptr, true, -1);
    drv::WaitFrame(form);
  }
  factory->Finalize();
}
BENCHMARK(BM_Append1000MessageRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Append1000LabelsToABareGtkListBox(benchmark::State& state) {
  bench::TBareListBox bare(420, 800);
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i) texts.push_back("message number " + std::to_string(i));
  for (auto _ : state) {
    bare.Fill(texts);
    drv::WaitWindowFrame(bare.Window());
  }
}
BENCHMARK(BM_Append1000LabelsToABareGtkListBox)->Unit(benchmark::kMillisecond)->Iterations(3);

// The picker as the chat panel opens it the first time: the document of
// 320 links parsed, one control an entry, laid out and drawn.
void BM_OpenEmojiPicker320(benchmark::State& state) {
  ui::Form form;
  form.setBounds(0, 0, 420, 300);
  drv::ShowAndFocus(form);
  const std::string html = ChatEmojiPickerHtml();
  THTMLPopupPanel* panel = nullptr;
  for (auto _ : state) {
    delete panel;
    panel = new THTMLPopupPanel(&form, THTMLPopupPanel::TKind::Flow, false, true);
    panel->setParent(&form);
    panel->setAlign(ui::Align::Client);
    panel->BeginUpdate();
    panel->HtmlText() = html;
    panel->EndUpdate();
    drv::WaitFrame(form);
  }
}
BENCHMARK(BM_OpenEmojiPicker320)->Unit(benchmark::kMillisecond);

// The alternative: 320 labels of the same characters in a bare GtkFlowBox.
void BM_BareGtkFlowBoxOf320Labels(benchmark::State& state) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 420, 300);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), scroll);
  gtk_widget_show_all(window);
  std::vector<std::string> texts;
  const TQ3XEmojis& emojis = TQ3XEmojis::Instance();
  for (int32_t i = 0; i < emojis.Count(); ++i) {
    std::string t;
    Utf8Append(t, char32_t(emojis.Items(i)->GetDecimalValue()));
    texts.push_back(t);
  }
  GtkWidget* flow = nullptr;
  for (auto _ : state) {
    if (flow) gtk_widget_destroy(flow);
    flow = gtk_flow_box_new();
    for (const auto& t : texts) gtk_container_add(GTK_CONTAINER(flow), gtk_label_new(t.c_str()));
    gtk_container_add(GTK_CONTAINER(scroll), flow);
    gtk_widget_show_all(flow);
    drv::WaitWindowFrame(window);
  }
  gtk_widget_destroy(window);
}
BENCHMARK(BM_BareGtkFlowBoxOf320Labels)->Unit(benchmark::kMillisecond);

// The mention list of 500 names filtered at each typed letter ("", "a",
// "at", ... "attendee4"), its document made and drawn each time.
void BM_FilterMentionListOf500Names(benchmark::State& state) {
  ui::Form form;
  form.setBounds(0, 0, 420, 600);
  auto* panel = new THTMLPopupPanel(&form, THTMLPopupPanel::TKind::Lines, true, true);
  panel->setParent(&form);
  panel->setBounds({0, 0, 400, 100});
  panel->SetMaxHeight(560);
  drv::ShowAndFocus(form);
  const auto names = Attendees();
  const std::string typed = "attendee4";
  for (auto _ : state) {
    for (size_t n = 0; n <= typed.size(); ++n) {
      panel->BeginUpdate();
      panel->HtmlText() = ChatMentionListHtml(names, "attendee0", typed.substr(0, n));
      panel->EndUpdate();
      drv::WaitFrame(form);
    }
  }
}
BENCHMARK(BM_FilterMentionListOf500Names)->Unit(benchmark::kMillisecond);

}  // namespace q3x::chat_rows_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1280x1024x24", [] {
    q3x::UIFrameworkInitialize();
    q3x::ui::StyleBook book;
    if (!book.loadFromText(q3x::ui::DefaultStyleText())) return 1;
    q3x::ui::StyleBook::switchTo(std::move(book));
    q3x::TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    q3x::TStringsModule strings;
    if (!strings.DataModuleCreate()) return 1;
    q3x::SetLanguage(q3x::wlEn);
    q3x::bench::RunBenchmarks();
    return 0;
  });
}
