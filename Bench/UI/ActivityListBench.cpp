// The activity list on a private Xvfb: "Mark all as read" over 2,000 rows
// (the 2,000 read messages that come back, each finding and refreshing its
// row) beside relabelling 2,000 rows of a bare GtkListBox; and a page of 20
// activities merged into a list of 2,000 (each drops the listed activity
// of its entity) beside 20 std::unordered_map lookups of its UIDs.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneControllerImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Q3XSceneBenchSession.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::activity_list_bench {

namespace drv = ui::test;
using namespace rest_activities;

// Two rules bind this number. It must be a multiple of 20, since LoadRows always fills whole
// pages, and it must stay above 19 * 97 = 1,843, the highest entity index that the page merge and
// the map lookup expect to find. The scene benchmarks all start from LoadRows through a
// controller; two have a real view on a shown form, and the merge has an empty one so that only
// the list's own work is timed.
constexpr int kRows = 2000;

// AMinute counts minutes from the start of 1 March 2026. For 40000 the day is 1 + 27 = 28, the
// hour 666 % 24 = 18 and the minute 40, giving 2026-03-28T18:40. It must be zero or more and below
// 31 * 1440 = 44,640, or the day runs past the end of March.
Ptr<IActivity> Activity(const std::string& AUID, const std::string& AEntity, int AMinute) {
  char date[40];
  snprintf(date, sizeof date, "2026-03-%02dT%02d:%02d:00.000Z", 1 + AMinute / 1440, AMinute / 60 % 24,
           AMinute % 60);
  return TActivity::Deserialize(
      R"({"activityUID":")" + AUID + R"(","entityUID":")" + AEntity +
      R"(","type":"MESSAGE","creationDatetime":")" + date +
      R"(","readDatetime":null,"data":{"type":"NEW","conversationId":7,"messageId":1,)"
      R"("conversationName":"c","sender":{"email":"e@x","fullName":"Eve"},"message":"hi"}})");
}

// A finished page handed to the controller as if a request had returned it. GetItems returns the
// list by value, so a feed keeps its own and can be given to Update many times, as the page merge
// does.
class TFeed : public TInterfacedObject, public IActivityFeed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IActivityFeed)
  TFeed(TActivities AItems, double ARequestDate) : FItems(std::move(AItems)), FDate(ARequestDate) {}
  TDateTime GetRequestDate() override { return FDate; }
  int32_t GetCount() override { return static_cast<int32_t>(FItems.size()); }
  TActivities GetItems() override { return FItems; }

 private:
  TActivities FItems;
  TDateTime FDate;
};

// Shared actions that are never asked for anything here.
class TNoActions : public TInterfacedObject, public IQ3XActivityCommonController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonController)
  Ptr<IQ3XAsyncServiceOperation> GetActivities(int32_t, bool, TDateTime, TDateTime) override {
    // With no operation to run, no page arrives by itself; the rows are exactly those the
    // benchmarks pass to Update.
    return nullptr;
  }
  bool ReadActivityIfNeeded(const IInterfacePtr&) override { return false; }
  void SetRead(const std::vector<IInterfacePtr>&, bool, std::function<void(bool)>) override {}
  void ForceRead(const std::vector<IInterfacePtr>&, bool, std::function<void(bool)>) override {}
  void ClickOnItem(const IInterfacePtr&, int32_t, const IInterfacePtr&) override {}
  void SetUp(const Ptr<IQ3XConnectInfos>&) override {}
  void Delete(const IInterfacePtr&, std::function<void(bool)>) override {}
  void Delete(std::function<void(bool)>) override {}
  void SetRead(std::function<void(bool)>) override {}
  void RespondToContactRequest(const IInterfacePtr&, bool, std::function<void(bool)>) override {}
  void ShowConversation(const IInterfacePtr&) override {}
  void ShowMeetingInfos(const IInterfacePtr&) override {}
  void ConnectToMeeting(const IInterfacePtr&) override {}
  void MakeCall(const IInterfacePtr&) override {}
  void ViewRecording(const IInterfacePtr&) override {}
  void ViewRecordingInWebView(const IInterfacePtr&) override {}
  void RejectCall(const IInterfacePtr&) override {}
};

// A view that shows nothing, to time the list's own work.
class TNoView : public TInterfacedObject, public IQ3XActivityListSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityListSceneView, IQ3XSceneView)
  void UpdateList(const Ptr<IQ3XInterfaceList>&, TQ3XItemListOperation, int32_t) override {}
};

// Each call makes its own stage, operation list, actions and bus, so controllers of different
// benchmarks share none of these. The bus is not given back to the caller, which is why the
// benchmarks call BusMessageReceived directly instead of sending a message.
Ptr<TQ3XActivityListSceneController> NewController(const Ptr<IQ3XActivityListSceneView>& AView) {
  return Make<TQ3XActivityListSceneController>(
      Ptr<IQ3XStageController>(Make<test::TTestStageController>()), AView,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), CreateConnectInfos(),
      MakeAs<IQ3XActivityCommonController, TNoActions>(), MakeAs<IQ3XBus, TQ3XBusSimpleImpl>());
}

// 2,000 activities, newest first, in pages of 20: the rows after paging.
void LoadRows(TQ3XActivityListSceneController& AController, const std::string& APrefix) {
  // This makes 100 calls to Update. Row 0 gets minute 40000 and row 1999 gets 38001, so dates fall
  // as the index rises. The prefix changes only the activity UID: loading again with another
  // prefix brings new activities for the same entities e0 to e1999, and these replace the listed
  // ones instead of adding to them.
  for (int first = 0; first < kRows; first += 20) {
    TActivities page;
    for (int i = first; i < first + 20; ++i)
      page.push_back(Activity(APrefix + std::to_string(i), "e" + std::to_string(i), 40000 - i));
    // The request date is 0 for the first page of a load and 1 for each later page; apart from
    // their items, nothing else tells the pages apart.
    AController.Update(IInterfacePtr(MakeAs<IActivityFeed, TFeed>(page, first == 0 ? 0 : 1)));
  }
}

// The read messages of "Mark all as read" over 2,000 shown rows, each
// refreshing its row; the rows turn unread again between rounds.
void BM_MarkAllReadOver2000Rows(benchmark::State& AState) {
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::ActivityList,
                                                                       CreateConnectInfos()),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
  auto* view = TInterfacedFrame::Create<TQ3XActivityListFmxSceneView>(helper);
  // This reference holds the view, while the raw pointer beside it is kept only to reach the list
  // box, so the pointer may not be used after viewRef is reset.
  Ptr<IQ3XActivityListSceneView> viewRef(static_cast<IQ3XActivityListSceneView*>(view));
  auto form = std::make_unique<ui::Form>();
  form->setBounds(50, 50, 480, 700);
  view->GetFmxScene()->setParent(form.get());
  drv::ShowAndFocus(*form);
  auto controller = NewController(viewRef);
  LoadRows(*controller, "a");
  // The work left over from creating 2,000 rows is done here, otherwise the first timed round
  // would pay for it.
  drv::Pump(0);
  // The rows are copied once, before the loop, because marking them read leaves the same
  // activities in the list. The copy also means that the loop does not walk the controller's own
  // list while the controller handles messages.
  const std::vector<Ptr<IActivity>> rows = controller->Rows().Items();
  for (auto _ : AState) {
    AState.PauseTiming();
    // No bus message goes with this change, so it touches the activities and asks for no row
    // refresh.
    for (const Ptr<IActivity>& a : rows) a->SetRead(false);
    AState.ResumeTiming();
    for (const Ptr<IActivity>& a : rows) {
      // The activity is changed before the message goes out, because the message carries the
      // activity itself and its row is refreshed from the state found there.
      a->SetRead(true);
      controller->BusMessageReceived(IInterfacePtr(a), cBusChannel_Activity_SetRead_True);
    }
    // The pump is timed too, so that UI work put off by the refreshes counts as part of the round.
    drv::Pump(0);
  }
  // The count is read while the view still exists, and it shows whether all 2,000 rows were really
  // there during the timing.
  AState.SetLabel(std::to_string(view->ActivityListBox->count()) + " rows");
  // The view goes while its window still holds its controls.
  controller->Finalize();
  // The controller goes before the view's reference, so no controller is left working with a view
  // that is gone.
  controller.reset();
  viewRef.reset();
  form.reset();
}
BENCHMARK(BM_MarkAllReadOver2000Rows)->UseRealTime()->Unit(benchmark::kMillisecond);

// "Mark all as read" beside a refill of the same 2,000 rows (the list
// loaded again under new identifiers), in one run: "ratio" is the time of
// the first over that of the second.
void BM_MarkAllReadOverRefillRatio(benchmark::State& AState) {
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::ActivityList,
                                                                       CreateConnectInfos()),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
  auto* view = TInterfacedFrame::Create<TQ3XActivityListFmxSceneView>(helper);
  Ptr<IQ3XActivityListSceneView> viewRef(static_cast<IQ3XActivityListSceneView*>(view));
  auto form = std::make_unique<ui::Form>();
  form->setBounds(50, 50, 480, 700);
  view->GetFmxScene()->setParent(form.get());
  drv::ShowAndFocus(*form);
  auto controller = NewController(viewRef);
  LoadRows(*controller, "a");
  drv::Pump(0);
  // The two halves are timed by hand and summed in milliseconds, because the benchmark's own time
  // covers both of them and the preparation between.
  double mark = 0, refill = 0;
  int round = 0;
  for (auto _ : AState) {
    // Unlike in the benchmark above, the rows are fetched anew in each round: the refill at the
    // end of a round replaces every activity, and an older copy would name ones no longer listed.
    const std::vector<Ptr<IActivity>> rows = controller->Rows().Items();
    for (const Ptr<IActivity>& a : rows) a->SetRead(false);
    auto start = std::chrono::steady_clock::now();
    for (const Ptr<IActivity>& a : rows) {
      a->SetRead(true);
      controller->BusMessageReceived(IInterfacePtr(a), cBusChannel_Activity_SetRead_True);
    }
    // Each half ends with its own pump. Without this one, UI work left by the marking would be
    // charged to the refill and the ratio would come out too low.
    drv::Pump(0);
    mark += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    // The prefix changes with the round, "r0-" and then "r1-", so no activity UID comes back,
    // while the entities stay the same and so does the number of rows.
    LoadRows(*controller, "r" + std::to_string(round++) + "-");
    drv::Pump(0);
    refill += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const double n = static_cast<double>(AState.iterations());
  AState.counters["mark_all_ms"] = mark / n;
  AState.counters["refill_ms"] = refill / n;
  // Dividing the sums gives the same ratio as dividing the averages. A marking of 50 ms against a
  // refill of 200 ms gives 0.25, so below 1 means that marking is the cheaper one. A refill time
  // of zero yields 0 instead of a division by zero.
  AState.counters["ratio"] = refill > 0 ? mark / refill : 0;
  AState.SetLabel(std::to_string(view->ActivityListBox->count()) + " rows");
  controller->Finalize();
  controller.reset();
  viewRef.reset();
  form.reset();
}
// The count is fixed at one round, so the counters are single measurements and not averages over
// many.
BENCHMARK(BM_MarkAllReadOverRefillRatio)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: 2,000 labels of a bare GtkListBox given new
// texts.
void BM_GtkListBoxRelabel2000(benchmark::State& AState) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 700);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  GtkWidget* box = gtk_list_box_new();
  gtk_container_add(GTK_CONTAINER(scrolled), box);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  // These pointers are borrowed: the list box owns the labels through the rows it wraps around
  // them, and they die with the window.
  std::vector<GtkWidget*> labels;
  for (int i = 0; i < kRows; ++i) {
    labels.push_back(gtk_label_new("Eve: hi"));
    // Position -1 appends, so the labels stand in the list in the same order as in the vector.
    gtk_list_box_insert(GTK_LIST_BOX(box), labels.back(), -1);
  }
  gtk_widget_show_all(window);
  drv::Pump(0);
  bool read = false;
  for (auto _ : AState) {
    // The text flips on each pass, so no label is ever given the text it already has and every
    // call is a real change.
    read = !read;
    for (GtkWidget* l : labels) gtk_label_set_text(GTK_LABEL(l), read ? "Eve: hi (read)" : "Eve: hi");
    drv::Pump(0);
  }
  gtk_widget_destroy(window);
}
BENCHMARK(BM_GtkListBoxRelabel2000)->UseRealTime()->Unit(benchmark::kMillisecond);

// A page of 20 whose entities are listed, merged into 2,000 rows: 20 drops
// and 20 appends (two pages alternate, so the list keeps its size).
void BM_PageMergedInto2000Rows(benchmark::State& AState) {
  const auto controller = NewController(MakeAs<IQ3XActivityListSceneView, TNoView>());
  LoadRows(*controller, "a");
  // Item 3 of page 0 is activity "p0-3" of entity "e291". The step of 97 spreads the 20 entities
  // from e0 to e1843 across the list, so the matches are not bunched at one end. Minutes 100 down
  // to 81 are older than every loaded row, the oldest of which has 38001, so these items belong at
  // the end.
  TActivities pages[2];
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 20; ++i)
      pages[p].push_back(
          Activity("p" + std::to_string(p) + "-" + std::to_string(i), "e" + std::to_string(i * 97), 100 - i));
  // Both feeds are built before the loop, which keeps the JSON parsing out of the timing. Their
  // date of 1 is the one LoadRows gives to later pages.
  const IInterfacePtr feeds[2] = {IInterfacePtr(MakeAs<IActivityFeed, TFeed>(pages[0], 1)),
                                  IInterfacePtr(MakeAs<IActivityFeed, TFeed>(pages[1], 1))};
  int round = 0;
  // The first pass drops the original activities of the 20 entities, and each later pass drops
  // those the other page brought. When a feed comes round again its activities are no longer
  // listed, so each pass does the full exchange.
  for (auto _ : AState) controller->Update(feeds[round++ % 2]);
  // The label should read 2,000 rows; another number would mean that the drops and appends did not
  // balance.
  AState.SetLabel(std::to_string(controller->Rows().Count()) + " rows");
  controller->Finalize();
}
BENCHMARK(BM_PageMergedInto2000Rows)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The lower bound: the page's 20 UIDs looked up among 2,000.
void BM_UnorderedMapLookupOf20Among2000(benchmark::State& AState) {
  // The keys are the entity identifiers that LoadRows gives its rows, since the merge matches by
  // entity.
  std::unordered_map<std::string, int> index;
  for (int i = 0; i < kRows; ++i) index["e" + std::to_string(i)] = i;
  std::vector<std::string> uids;
  // These are the same 20 entities as in the merged pages, all present in the map, so found
  // reaches 20 in every pass.
  for (int i = 0; i < 20; ++i) uids.push_back("e" + std::to_string(i * 97));
  for (auto _ : AState) {
    int found = 0;
    for (const std::string& u : uids) found += index.count(u) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_UnorderedMapLookupOf20Among2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace q3x::activity_list_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
