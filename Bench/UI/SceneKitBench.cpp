// The scene kit's list machinery on a private Xvfb: a list-box rebuild of
// 200 factory rows (plain labels, and the client's meeting and contact
// rows in its style book) beside 200 labels appended to a bare GtkListBox; 200 HTML
// table rows filled in one change batch beside one engine call per row; the
// workspace list's 200 rows and one keystroke of its search; the
// contact filter's match of 5000 contacts against three words; the attendee
// order of 1000 names by comparison beside sorting on precomputed keys; a
// workspace members answer of 200 reaching both member lists; one keystroke
// of the attendee selection's search over 1000 contacts and 100 directory
// rows.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneContactItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XGenericItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XContactInfosFilter.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XFmxWorkspaceMemberItemStylerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XFmxSceneWorkspaceItemFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceInfosFilterImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XFoundation.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XBenchSession.h"
#include "Support/Q3XChildProcess.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::scene_kit_bench {

namespace drv = ui::test;

const std::string kChat = std::string(VEXLO_SOURCE_DIR) + "/Tests/Packages/UI/Data/chat.html";

IQ3XUserInfosPtr BenchUser(const std::string& AFirst, const std::string& ALast, const std::string& AEmail) {
  auto base =
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, AFirst, ALast, "", "");
  return MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 1u, UserOnlineStatusType::ONLINE, nullptr, nullptr);
}

std::string BenchName(int AIndex) {
  static const char* const firsts[] = {"Émile", "Zoë", "anna", "Bob", "Jérôme", "Łukasz", "Chloé", "Øyvind"};
  return std::string(firsts[AIndex % 8]) + " " + std::to_string(AIndex * 7919 % 10007);
}

class TPassAllFilter : public TInterfacedObject, public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneModelInfosFilter)
  bool MatchFilter(const IInterfacePtr&, const std::string&) override { return true; }
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& AList) override { return AList; }
};

// Rows of a label each, as a simple factory makes them.
class TLabelItemFactory : public TFinalizableInterfacedObject, public virtual IQ3XFmxSceneItemFactory {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneItemFactory)
  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AInfos, const IQ3XFmxSceneItemClickListenerPtr&,
                  bool AEnabled, int32_t AIndex) override {
    auto* item = new TListBoxItemFactoryAlive(nullptr, IQ3XFmxSceneItemFactoryPtr(this));
    item->setHeight(24);
    item->setEnabled(AEnabled);
    TFmxObjectHelper::SetIntf(item, AInfos);
    auto* label = new ui::Label(item);
    label->setParent(item);
    label->setBounds({4, 2, 300, 20});
    auto u = As<IQ3XUserInfos>(AInfos);
    label->setText(u ? u->GetFirstName() : std::string());
    AListBox->insertItem(item, AIndex);
  }
  void UpdateItem(ui::ListBox*, int32_t, const IInterfacePtr&, const IQ3XFmxSceneItemClickListenerPtr&,
                  bool) override {}
  std::string CreateHtmlItem(const IInterfacePtr& AInfos, const Ptr<ICrossElement>&, const std::string& AId,
                             bool, TCrossProcParamList& AParams) override {
    AParams.push_back(CreateHtmlItemClickListener(AId, AInfos, 0));
    auto u = As<IQ3XUserInfos>(AInfos);
    return "<div class=\"msg theirs\"><b>" + soap::XmlEscape(u ? u->GetFirstName() : "") +
           "</b> message</div>";
  }
  void CreateTooMuchItem(ui::ListBox*) override {}
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override { RemoveAndFinalizeListItem(AItem); }
};

ui::Form& BenchForm() {
  static ui::Form* form = [] {
    auto* f = new ui::Form();
    f->setBounds(50, 50, 500, 600);
    drv::ShowAndFocus(*f);
    return f;
  }();
  return *form;
}

Ptr<IQ3XInterfaceList> BenchUsers(int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i)
    l->Add(BenchUser(BenchName(i), "Dupont", "user" + std::to_string(i) + "@corp.example"));
  return l;
}

// Milliseconds per UpdateList of the last run of the plain rows: the factory
// rows, run after them in the same process, report their ratio to it.
double& PlainRowsMs() {
  static double ms = 0;
  return ms;
}

// Runs the main loop until the form has laid out and painted its next
// frame: what a list shows after an update counts in its figure.
void Drawn() { drv::WaitFrame(BenchForm()); }

double MsSince(std::chrono::steady_clock::time_point AStart) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - AStart).count();
}

// UpdateList of 200 rows, laid out (the main loop runs until drawn).
void BM_UpdateList200Rows(benchmark::State& AState) {
  auto* list = new ui::ListBox(&BenchForm());
  list->setParent(&BenchForm());
  list->setAlign(ui::Align::Client);
  auto factory = Make<TLabelItemFactory>();
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      IQ3XFmxSceneItemFactoryPtr(factory), MakeAs<IQ3XSceneModelInfosFilter, TPassAllFilter>());
  auto users = BenchUsers(200);
  // Each timed UpdateList also frees the rows of the previous one.
  helper->UpdateList(list, users, nullptr, "", nullptr);
  Drawn();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    helper->UpdateList(list, users, nullptr, "", nullptr);
    Drawn();
  }
  PlainRowsMs() = MsSince(start) / static_cast<double>(AState.iterations());
  FinalizeAndNil(helper);
  delete list;
  factory->Finalize();
}
BENCHMARK(BM_UpdateList200Rows)->UseRealTime()->Unit(benchmark::kMillisecond);

Ptr<IQ3XInterfaceList> BenchMeetings(int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i) {
    auto m = Make<TQ3XMeetingListingInfosImpl>();
    m->SetUniqueMeetingId("m" + std::to_string(i));
    m->SetSubject(BenchName(i));
    m->SetCreatorEmail("host" + std::to_string(i) + "@corp.example");
    m->SetStartDate(EncodeDateTime(2026, 3, 9, 14, static_cast<uint16_t>(i % 60), 0, 0));
    m->SetDuration(45);
    m->SetState(i % 3 == 0 ? MeetingState::STARTED : MeetingState::SCHEDULED);
    l->Add(Ptr<IQ3XMeetingListingInfos>(m));
  }
  return l;
}

// UpdateList of 200 rows of the client's own item factories in its style
// book (range 0 — 0: meetings, 1: contacts with shortcuts), laid out; range
// 1 — 0: a refresh, the rows refilled in place; 1: the rows made anew, the
// list emptied before each UpdateList as at a list's first fill.
void BM_UpdateList200FactoryRows(benchmark::State& AState) {
  static const bool styled = [] {
    ui::StyleBook book;
    book.loadFromText(ui::DefaultStyleText());
    ui::StyleBook::switchTo(std::move(book));
    return true;
  }();
  (void)styled;
  auto* list = new ui::ListBox(&BenchForm());
  list->setParent(&BenchForm());
  list->setAlign(ui::Align::Client);
  const bool contacts = AState.range(0) == 1;
  IQ3XFmxSceneItemFactoryPtr factory =
      contacts ? MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneContactItemFactory>(
                     MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), "", true, nullptr)
               : MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneMeetingItemFactory>();
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), factory,
      MakeAs<IQ3XSceneModelInfosFilter, TPassAllFilter>());
  auto rows = contacts ? BenchUsers(200) : BenchMeetings(200);
  auto listener = Method2ItemClickListener([](const IInterfacePtr&, int32_t) {});
  const bool anew = AState.range(1) == 1;
  const auto none = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // A refresh finds the rows of the previous one.
  helper->UpdateList(list, rows, nullptr, "", listener);
  Drawn();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    if (anew) helper->UpdateList(list, none, nullptr, "", listener);
    helper->UpdateList(list, rows, nullptr, "", listener);
    Drawn();
  }
  if (PlainRowsMs() > 0)
    AState.counters["x_plain_rows"] =
        MsSince(start) / static_cast<double>(AState.iterations()) / PlainRowsMs();
  // Each figure waits for the drawn frame. Before rows were built only once
  // their list showed them, 200 meeting rows made anew took 4.7x to 5.1x
  // the plain rows and refilled ones 0.85x; 200 contact rows made anew took
  // 2.4x to 4.2x (456 to 547 ms) and refilled ones 1.0x to 1.4x (154 to
  // 206 ms), in a debug build with the sanitizers.
  const char* before = contacts ? (anew ? "; 2.4-4.2x plain rows before" : "; 1.0-1.4x plain rows before")
                                : (anew ? "; 4.7-5.1x plain rows before" : "; 0.85x plain rows before");
  AState.SetLabel(std::string(contacts ? "contacts" : "meetings") + (anew ? ", made anew" : ", refilled") +
                  before);
  FinalizeAndNil(helper);
  delete list;
  FinalizeIntf(factory);
}
BENCHMARK(BM_UpdateList200FactoryRows)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

Ptr<IQ3XInterfaceList> BenchWorkspaces(int ACount) {
  std::string items;
  for (int i = 0; i < ACount; ++i)
    items += (i ? "," : "") + std::string("{\"uid\":\"w") + std::to_string(i) + "\",\"name\":\"" +
             BenchName(i) + "\",\"topic\":\"project " + std::to_string(i % 7) +
             "\",\"connectedMembersCount\":2,\"membersCount\":5,\"countUnreadMessages\":" +
             std::to_string(i % 12) + "}";
  return TWorkspaceList::Deserialize("{\"nextCursor\":\"\",\"items\":[" + items + "]}")->GetItems();
}

// The workspace list's rows through the generic item factory, sorted and
// filtered by the workspace filter, laid out (range 0 — 0: the 200 rows
// of a fresh answer; 1: one keystroke, the list filtered by "project 3" after a
// search for "" — every key release rebuilds the list). Reported beside
// the plain label rows of the same run.
void BM_WorkspaceList200Rows(benchmark::State& AState) {
  auto* list = new ui::ListBox(&BenchForm());
  list->setParent(&BenchForm());
  list->setAlign(ui::Align::Client);
  auto styler = Make<TQ3XFmxWorkspaceItemStyler>();
  auto factory = MakeAs<IQ3XFmxSceneItemFactory, TQ3XGenericFmxSceneItemFactory<IWorkspace>>(
      IQ3XGenericItemStylerPtr(styler));
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), factory,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XWorkspaceInfosFilter>(true));
  auto rows = BenchWorkspaces(200);
  const bool keystroke = AState.range(0) == 1;
  helper->UpdateList(list, rows, nullptr, "", nullptr);
  Drawn();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    helper->UpdateList(list, rows, nullptr, keystroke ? "project 3" : "", nullptr);
    Drawn();
    if (keystroke) {
      AState.PauseTiming();
      helper->UpdateList(list, rows, nullptr, "", nullptr);
      Drawn();
      AState.ResumeTiming();
    }
  }
  if (PlainRowsMs() > 0 && !keystroke)
    AState.counters["x_plain_rows"] =
        MsSince(start) / static_cast<double>(AState.iterations()) / PlainRowsMs();
  AState.SetLabel(keystroke ? "one keystroke" : "200 rows");
  FinalizeAndNil(helper);
  delete list;
  FinalizeIntf(factory);
}
BENCHMARK(BM_WorkspaceList200Rows)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A members answer of 200 (every other one connected) through the members
// view: split, counted and drawn into both lists by the member rows, laid
// out. Reported beside the plain label rows of the same run.
void BM_WorkspaceMembers200(benchmark::State& AState) {
  static TStringsModule strings;
  static const bool stringsReady = strings.DataModuleCreate();
  if (!stringsReady) {
    AState.SkipWithError("no language texts");
    return;
  }
  std::string items;
  for (int i = 0; i < 200; ++i)
    items += (i ? "," : "") + std::string(R"({"isModerator":)") + (i % 10 == 0 ? "true" : "false") +
             R"(,"isConnected":)" + (i % 2 ? "true" : "false") + R"(,"firstName":")" + BenchName(i) +
             R"(","lastName":"Dupont","email":"user)" + std::to_string(i) +
             R"(@corp.example","onlinestatus":"ONLINE","contactInfosSource":"PERSONAL"})";
  const Ptr<IQ3XInterfaceList> members =
      TWorkspaceMembers::Deserialize(R"({"nextCursor":"","items":[)" + items + "]}")->GetItems();
  const IQ3XGenericItemStylerPtr styler = MakeAs<IQ3XGenericItemStyler, TQ3XFmxWorkspaceMemberItemStyler>();
  auto helper = MakeAs<IQ3XGenericItemListFmxSceneHelper, TQ3XGenericItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XGenericFmxSceneItemFactory<IQ3XSceneModelList>>(styler),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XContactInfosFilter>(
          MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>()));
  auto* view = TInterfacedFrame::Create<TQ3XWorkspaceInfosDetailFmxSceneView>(
      nullptr, styler, helper,
      MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
          MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
      true, TWorkspace::Deserialize(R"({"uid":"w","topic":"bench"})"));
  Ptr<IQ3XWorkspaceInfosDetailView> ref(static_cast<IQ3XWorkspaceInfosDetailView*>(view));
  view->GetFmxScene()->setParent(&BenchForm());
  ref->SetAttendees(members, members);
  Drawn();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    ref->SetAttendees(members, members);
    Drawn();
  }
  if (PlainRowsMs() > 0)
    AState.counters["x_plain_rows"] =
        MsSince(start) / static_cast<double>(AState.iterations()) / PlainRowsMs();
  AState.SetLabel(
      std::to_string(view->ConnectedAttendeeListBox->count() + view->DisconnectedAttendeeListBox->count()) +
      " rows");
  view->Finalize();
  ref.reset();
}
BENCHMARK(BM_WorkspaceMembers200)->UseRealTime()->Unit(benchmark::kMillisecond);

// One keystroke of the attendee selection's search: the contact list
// helper refills the contact list from 1000 contacts filtered by "dupont 3"
// (the current attendees disabled), then appends 100 directory rows, laid
// out. Reported beside the plain label rows of the same run.
void BM_AttendeeSearchKeystroke1000Contacts(benchmark::State& AState) {
  auto* list = new ui::ListBox(&BenchForm());
  list->setParent(&BenchForm());
  list->setAlign(ui::Align::Client);
  IQ3XGenericItemListFmxSceneHelperPtr helper = CreateGenericContactListHelper("", false, nullptr);
  const Ptr<IQ3XInterfaceList> contacts = BenchUsers(1000);
  auto attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < 10; ++i) attendees->Add(contacts->Get(i * 97));
  auto directory = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < 100; ++i)
    directory->Add(BenchUser(BenchName(i + 5000), "Directory", "dir" + std::to_string(i) + "@corp.example"));
  const auto keystroke = [&](const std::string& AFilter) {
    helper->UpdateContactList(list, contacts, attendees, AFilter, nullptr, TContactType::eContactEmail, false,
                              false, false, false);
    helper->UpdateDirectoryContactList(list, directory, attendees, nullptr);
    Drawn();
  };
  keystroke("dupont");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) keystroke("dupont 3");
  if (PlainRowsMs() > 0)
    AState.counters["x_plain_rows"] =
        MsSince(start) / static_cast<double>(AState.iterations()) / PlainRowsMs();
  AState.SetLabel("1000 contacts, 100 directory rows");
  FinalizeAndNil(helper);
  delete list;
}
BENCHMARK(BM_AttendeeSearchKeystroke1000Contacts)->UseRealTime()->Unit(benchmark::kMillisecond);

// 200 GtkLabel rows into a bare GtkListBox, emptied the same way.
void BM_GtkListBox200Labels(benchmark::State& AState) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 500, 600);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  GtkWidget* box = gtk_list_box_new();
  gtk_container_add(GTK_CONTAINER(scrolled), box);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back(BenchName(i));
  for (auto _ : AState) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    for (const auto& n : names) {
      GtkWidget* label = gtk_label_new(n.c_str());
      gtk_widget_show(label);
      gtk_list_box_insert(GTK_LIST_BOX(box), label, -1);
    }
    drv::WaitWindowFrame(window);
  }
  gtk_widget_destroy(window);
}
BENCHMARK(BM_GtkListBox200Labels)->UseRealTime()->Unit(benchmark::kMillisecond);

void WaitApplied(ui::HtmlView& APanel) {
  bool done = false;
  APanel.whenApplied([&] { done = true; });
  drv::PumpUntil([&] { return done; }, 60000);
}

// The chat page and 200 messages; AState.range(0) 1: the helper's one
// batch, 0: the same rows written with one awaited engine call each.
void BM_HtmlTable200Rows(benchmark::State& AState) {
  const bool batched = AState.range(0) != 0;
  auto layout = MakeAs<ICrossLayout, TCrossLayout>();
  layout->getFmxControl()->setParent(&BenchForm());
  layout->getFmxControl()->setAlign(ui::Align::Client);
  layout->LoadHTMLFromFile(kChat, nullptr);
  ui::HtmlView& panel = *dynamic_cast<TCrossControl*>(layout.get())->Panel();
  drv::PumpUntil([&] { return panel.engineLoaded(); }, 30000);
  WaitApplied(panel);
  auto factory = Make<TLabelItemFactory>();
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      IQ3XFmxSceneItemFactoryPtr(factory), MakeAs<IQ3XSceneModelInfosFilter, TPassAllFilter>());
  auto doc = layout->getDocument();
  auto items = doc->getElementById("items");
  TCrossProcParamList params;
  auto users = BenchUsers(200);
  if (!batched) {
    // The 200 row elements the single writes below replace.
    helper->UpdateHtmlTable(doc, items, nullptr, params, users, false, nullptr, "", nullptr);
    WaitApplied(panel);
  }
  for (auto _ : AState) {
    if (batched) {
      helper->UpdateHtmlTable(doc, items, nullptr, params, users, false, nullptr, "", nullptr);
      WaitApplied(panel);
      continue;
    }
    for (int i = 0; i < 200; ++i) {
      doc->getElementById("item_" + std::to_string(i))
          ->setInnerHTML(
              factory->CreateHtmlItem(users->Get(i), nullptr, "item_" + std::to_string(i), true, params));
      panel.flushPatches();
      WaitApplied(panel);
    }
    params.clear();
  }
  helper->ClearHtmlTable(doc, items, params);
  FinalizeAndNil(helper);
  factory->Finalize();
}
BENCHMARK(BM_HtmlTable200Rows)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// One keystroke of a contact search: 5000 contacts against three words.
void BM_ContactMatchFilter5000x3(benchmark::State& AState) {
  auto filter = Make<TQ3XContactInfosFilter>(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>());
  auto users = BenchUsers(5000);
  const std::string words[] = {"jé", "dup", "corp"};
  for (auto _ : AState) {
    int matched = 0;
    for (int32_t i = 0; i < users->GetCount(); ++i) {
      const IInterfacePtr u = users->Get(i);
      for (const auto& w : words) matched += filter->MatchFilter(u, w);
    }
    benchmark::DoNotOptimize(matched);
  }
}
BENCHMARK(BM_ContactMatchFilter5000x3)->Unit(benchmark::kMillisecond);

// The attendee order of 1000 users: the comparator (names cleaned and
// collated at every comparison) beside one collation key per name.
void BM_AttendeeSortByCompare(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto users = BenchUsers(1000);
    AState.ResumeTiming();
    users->Sort(MakeAs<IQ3XIntfComparator, TAttendeeAlphabeticalSort>());
  }
}
BENCHMARK(BM_AttendeeSortByCompare)->Unit(benchmark::kMillisecond);

void BM_AttendeeSortByKeys(benchmark::State& AState) {
  auto users = BenchUsers(1000);
  for (auto _ : AState) {
    std::vector<std::pair<std::string, int32_t>> keys;
    keys.reserve(1000);
    for (int32_t i = 0; i < users->GetCount(); ++i) {
      const std::string name =
          TAttendeeAlphabeticalSort::SortableName(As<IQ3XUserInfos>(users->Get(i))->GetFullName());
      gchar* key = g_utf8_collate_key(name.c_str(), -1);
      keys.emplace_back(key, i);
      g_free(key);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(BM_AttendeeSortByKeys)->Unit(benchmark::kMillisecond);

}  // namespace q3x::scene_kit_bench

int main(int argc, char** argv) {
  return q3x::bench::RunOnOwnXvfb(argc, argv, "1280x1024x24", [] {
    q3x::InitializeCross();
    q3x::bench::RunBenchmarks();
    q3x::FinalizeCross();
    return 0;
  });
}
