// The conversation scenes on a private Xvfb: 2,000 messages of a
// conversation into the shipped chat.html through the item-list helper and
// the message rows (the newest 200 shown) up to the engine's load
// completion, beside one innerHTML of the same escaped markup in a bare
// WebKitWebView; a refresh of the same 2,000 messages; and one keystroke in
// the conversation list's search box over 5,000 conversations, beside a
// bare GtkListBox filled with 200 labels.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XFmxSceneConversationItemFactoryImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XMessageInfosFilterImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XFmxSceneMessageItemFactoryImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageMarkup.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XBareListBox.h"
#include "Q3XSceneBenchSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"

namespace q3x::conversation_scenes_bench {

namespace drv = ui::test;

const std::string kChat = std::string(VEXLO_SOURCE_DIR) + "/Res/FMXStyle/chat.html";

std::string Text(int AIndex) {
  return "Hello <team> & \"all\", message " + std::to_string(AIndex) + " of the day";
}

IInterfacePtr Message(int AIndex) {
  return IInterfacePtr(MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
      1, AIndex, Text(AIndex), TDateTime(45000.0 + AIndex / 1440.0), true,
      AIndex % 2 ? "me@corp.example" : "you@corp.example", "Person " + std::to_string(AIndex % 17), "", ""));
}

Ptr<IQ3XInterfaceList> Messages(int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i) l->Add(Message(i));
  return l;
}

ui::Form& BenchForm() {
  static ui::Form* form = [] {
    auto* f = new ui::Form();
    f->setBounds(50, 50, 500, 700);
    drv::ShowAndFocus(*f);
    return f;
  }();
  return *form;
}

class TNoClicks : public TInterfacedObject, public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxSceneItemClickListener)
  void ClickOnItem(const IInterfacePtr&, int32_t) override {}
};

// The message document as the message list view fills it.
struct TMessageDocument {
  TMessageDocument() {
    Layout->getFmxControl()->setParent(&BenchForm());
    Layout->getFmxControl()->setAlign(ui::Align::Client);
    Layout->LoadHTMLFromFile(kChat, nullptr);
    drv::PumpUntil([&] { return Panel().engineLoaded(); }, 60000);
    WaitApplied();
  }
  ~TMessageDocument() {
    const auto document = Layout->getDocument();
    Helper->ClearHtmlTable(document, document->getElementById("items"), Params);
    FinalizeIntf(Helper);
  }
  ui::HtmlView& Panel() { return *dynamic_cast<TCrossControl*>(Layout.get())->Panel(); }
  void WaitApplied() {
    bool done = false;
    Panel().whenApplied([&] { done = true; });
    drv::PumpUntil([&] { return done; }, 60000);
  }
  void Fill(const Ptr<IQ3XInterfaceList>& AMessages) {
    const auto document = Layout->getDocument();
    Layout->BeginChange();
    Helper->UpdateHtmlTable(document, document->getElementById("items"), document->getElementById("item"),
                            Params, AMessages, false, nullptr, "", Listener);
    Layout->EndChange();
    WaitApplied();
  }
  Ptr<ICrossLayout> Layout = MakeAs<ICrossLayout, TCrossLayout>();
  IQ3XItemListFmxSceneHelperPtr Helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneMessageItemFactory>("me@corp.example"),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XMessageInfosFilter>(false));
  TCrossProcParamList Params;
  IQ3XFmxSceneItemClickListenerPtr Listener = MakeAs<IQ3XFmxSceneItemClickListener, TNoClicks>();
};

// 2,000 messages into a fresh document, timed up to the engine's load
// completion of the fill.
void BM_MessageList2000ToEngine(benchmark::State& AState) {
  const auto messages = Messages(2000);
  for (auto _ : AState) {
    AState.PauseTiming();
    TMessageDocument document;
    AState.ResumeTiming();
    document.Fill(messages);
  }
}
BENCHMARK(BM_MessageList2000ToEngine)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// A refresh that brings the same 2,000 messages again.
void BM_MessageList2000UnchangedRefresh(benchmark::State& AState) {
  const auto messages = Messages(2000);
  TMessageDocument document;
  document.Fill(messages);
  for (auto _ : AState) document.Fill(messages);
}
BENCHMARK(BM_MessageList2000UnchangedRefresh)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: one innerHTML of the same escaped markup (the
// newest 200) in a bare WebKitWebView, up to the script's answer.
void BM_BareWebViewInnerHtml2000(benchmark::State& AState) {
  std::string markup;
  for (int i = 1800; i < 2000; ++i)
    markup += "<div><div class=\"message\"><span class=\"sender\">Person " + std::to_string(i % 17) +
              "</span><span class=\"text\">" + MessageHtmlEscape(Text(i)) + "</span></div></div>";
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 500, 700);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  bool loaded = false;
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent AEvent, gpointer AData) {
                     if (AEvent == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(AData) = true;
                   }),
                   &loaded);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<html><body><div id=\"items\"></div></body></html>",
                            nullptr);
  drv::PumpUntil([&] { return loaded; }, 60000);
  // The markup travels as a JSON-like quoted string: no quote or backslash
  // in it after escaping but the attribute quotes.
  std::string quoted;
  for (char c : markup) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  const std::string script = "document.getElementById('items').innerHTML = \"" + quoted + "\"; 1";
  for (auto _ : AState) {
    bool done = false;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* AObject, GAsyncResult* AResult, gpointer AData) {
          JSCValue* v =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(AObject), AResult, nullptr);
          if (v) g_object_unref(v);
          *static_cast<bool*>(AData) = true;
        },
        &done);
    drv::PumpUntil([&] { return done; }, 60000);
  }
  gtk_widget_destroy(window);
}
BENCHMARK(BM_BareWebViewInnerHtml2000)->UseRealTime()->Unit(benchmark::kMillisecond);

// One keystroke in the conversation list's search box over 5,000
// conversations (200 rows and the "too many" row), laid out.
void BM_ConversationListKeystroke5000(benchmark::State& AState) {
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneConversationItemFactory>(
          MakeAs<IQ3XStringUtils, TQ3XStringUtils>()),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XMessageInfosFilter>(true));
  auto* view = TInterfacedFrame::Create<TQ3XConversationListFmxSceneView>(helper);
  IInterfacePtr ref(static_cast<IQ3XSceneView*>(view));
  auto form = std::make_unique<ui::Form>();
  form->setBounds(50, 50, 460, 700);
  view->setParent(form.get());
  view->setAlign(ui::Align::Client);
  drv::ShowAndFocus(*form);
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < 5000; ++i)
    list->Add(IInterfacePtr(MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
        i, i, "Last message " + std::to_string(i), TDateTime(45000.0 + i), i % 3 != 0,
        "p" + std::to_string(i) + "@corp.example", "Person", "Person " + std::to_string(i), "")));
  view->UpdateList(list);
  view->SetState(TQ3XConversationListSceneState::clsActive);
  drv::Pump(0);
  bool two = false;
  for (auto _ : AState) {
    view->SearchBox->setText(two ? "pe" : "p");  // its change handler rebuilds the rows
    two = !two;
    drv::Pump(0);
  }
  AState.SetLabel(std::to_string(view->ConversationMessageListBox->count()) + " rows");
  view->Finalize();
  form.reset();
}
BENCHMARK(BM_ConversationListKeystroke5000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: a bare GtkListBox emptied and filled with 200
// labels.
void BM_GtkListBox200Labels(benchmark::State& AState) {
  bench::TBareListBox box(460, 700);
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("Person " + std::to_string(i));
  for (auto _ : AState) {
    box.Fill(names);
    drv::Pump(0);
  }
}
BENCHMARK(BM_GtkListBox200Labels)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::conversation_scenes_bench

int main(int argc, char** argv) {
  return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv, [] { q3x::InitializeCross(); });
}
