// The home scene's two hot paths. Pushes onto the notification list: 100
// new activities of new entities onto 2,000 shown ones, each found by its
// entity and placed by its date (the rows with their entity index), beside
// the same places found by std::lower_bound in a plain vector with a scan
// for the entity. The meeting list: 200 meetings filled into the view,
// beside the same list again, which only restyles the rows; under its own
// Xvfb.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneControllerImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingShortcutItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XSceneBenchSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXHelper.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace home_scene_bench {

using namespace q3x;
using rest_activities::IActivity;

Ptr<IActivity> HomeBenchActivity(int AIndex, int AMinute) {
  // AMinute counts from midnight on March 1: 40000 is 27 days and 1120 minutes, so it becomes
  // 2026-03-28T18:40. Values have to stay from 0 to 44639 to give a day that March has.
  char date[40];
  snprintf(date, sizeof date, "2026-03-%02dT%02d:%02d:00.000Z", 1 + AMinute / 1440, AMinute / 60 % 24,
           AMinute % 60);
  // Activity and entity ids come from the same index, so activities with different indices never
  // share an entity.
  return rest_activities::TActivity::Deserialize(
      R"({"activityUID":"a)" + std::to_string(AIndex) + R"(","entityUID":"e)" + std::to_string(AIndex) +
      R"(","type":"MESSAGE","creationDatetime":")" + date +
      R"(","readDatetime":null,"data":{"type":"NEW","conversationId":7,"messageId":1,)"
      R"("conversationName":"c","sender":{"email":"e@x","fullName":"Eve"},"message":"hi"}})");
}

// 2,000 shown, newest first (two minutes apart), and 100 pushes whose dates
// fall between them.
struct THomeBenchPushes {
  THomeBenchPushes() {
    // The dates run from minute 40000 down to 36002, already in the descending order that both
    // benchmarks need.
    for (int i = 0; i < 2000; ++i) Shown.push_back(HomeBenchActivity(i, 40000 - 2 * i));
    // Indices from 5000 keep the entities apart from the shown ones. The dates run from 39999 down
    // to 36138, so no push lands before the first or after the last shown row. Push 0 falls
    // between rows 0 and 1; push 1, at 39960, has the same minute as shown row 20.
    for (int i = 0; i < 100; ++i) Pushes.push_back(HomeBenchActivity(5000 + i, 40000 - 39 * i - 1));
  }
  std::vector<Ptr<IActivity>> Shown, Pushes;
};

void BM_HomePushesOntoTheIndexedRows(benchmark::State& state) {
  const THomeBenchPushes data;
  for (auto _ : state) {
    state.PauseTiming();
    // The pushes change the rows, so each round starts again from the 2,000 shown ones, built
    // while the clock is stopped.
    TQ3XActivityRows rows;
    for (const Ptr<IActivity>& a : data.Shown) rows.Append(a);
    state.ResumeTiming();
    for (const Ptr<IActivity>& a : data.Pushes) {
      benchmark::DoNotOptimize(rows.OfEntity(a->GetEntityUID()));
      // No push is among the rows yet, so the test passes for each one and a round ends with 2,100
      // rows.
      if (rows.IndexOfUID(a) < 0) benchmark::DoNotOptimize(rows.InsertSorted(a));
    }
    state.PauseTiming();
    // Emptied with the clock stopped, so that releasing the rows is not measured. The clock must
    // run again afterwards, as the next round begins by pausing it.
    rows.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomePushesOntoTheIndexedRows);

void BM_HomePushesOntoAPlainVector(benchmark::State& state) {
  const THomeBenchPushes data;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh copy for each round, since the inserts below change it; only the pointers are
    // copied, not the activities.
    std::vector<Ptr<IActivity>> rows = data.Shown;
    state.ResumeTiming();
    for (const Ptr<IActivity>& a : data.Pushes) {
      const std::string entity = a->GetEntityUID();
      // No row has the entity of a push, so the search runs through the whole vector, from 2,000
      // rows at the first push to 2,099 at the last.
      benchmark::DoNotOptimize(std::find_if(
          rows.begin(), rows.end(), [&](const Ptr<IActivity>& r) { return r->GetEntityUID() == entity; }));
      const double date = a->GetCreationDatetime().Value;
      // The comparison is "newer than", as the rows descend by date, and the result is the first
      // row that is not newer. Push 0 goes to index 1; push 1 goes to index 21, behind push 0 and
      // 20 newer shown rows and ahead of the row with its own date.
      const auto at = std::lower_bound(rows.begin(), rows.end(), date, [](const Ptr<IActivity>& r, double d) {
        return r->GetCreationDatetime().Value > d;
      });
      rows.insert(at, a);
    }
    state.PauseTiming();
    rows.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomePushesOntoAPlainVector);

// The view in a shown window with its two list helpers.
struct THomeViewRig {
  THomeViewRig() {
    // Each list gets a helper of its own, with its own delayed destructor and filter; only the
    // item factory differs.
    auto helper = [](const Ptr<IQ3XFmxSceneItemFactory>& AFactory) {
      return MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
          MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), AFactory,
          MakeAs<IQ3XSceneModelInfosFilter, TQ3XCurrentSceneModelInfosFilter>());
    };
    View = TInterfacedFrame::Create<TQ3XShortCutFmxSceneView>(
        nullptr, nullptr, helper(MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneMeetingShortcutItemFactory>()),
        helper(MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneActivityItemFactory>(
            TQ3XActivityUse::NotificationList, CreateConnectInfos())),
        "", false);
    // View is a plain pointer for calling the class directly; this reference is what holds the
    // view for as long as the rig lives.
    Ref = Ptr<IQ3XShortCutView>(static_cast<IQ3XShortCutView*>(View));
    Form.setBounds(0, 0, 1280, 800);
    View->GetFmxScene()->setParent(&Form);
    // A constructor can't return the failure, so it is kept for the benchmarks, which check it
    // before their loop.
    Ready = ui::test::ShowAndFocus(Form);
  }
  ~THomeViewRig() {
    if (!View) return;
    // The view is finalized first, then the windows are hidden, and work still queued for the main
    // thread runs while the view and the form exist.
    View->Finalize();
    ui::Form::HideAll();
    ProcessMainThreadQueue();
  }
  // 200 meetings; AStamp changes their subjects, so that two lists differ.
  static Ptr<IQ3XInterfaceList> Meetings(int AStamp) {
    auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (int i = 0; i < 200; ++i) {
      auto m = Make<TQ3XMeetingListingInfosImpl>();
      m->SetUniqueMeetingId("m" + std::to_string(i));
      m->SetMeetingId(i);
      // The stamp appears only here: meeting 5 is "Meeting 5/0" in one list and "Meeting 5/1" in
      // the other, with the same ids, start and duration.
      m->SetSubject("Meeting " + std::to_string(i) + "/" + std::to_string(AStamp));
      m->SetStartDate(EncodeDateTime(2026, 3, 7, 14, 5, 0, 0));
      m->SetDuration(45);
      list->Add(IInterfacePtr(Ptr<IQ3XMeetingListingInfos>(m)));
    }
    return list;
  }
  bool Ready = false;
  ui::Form Form;
  TQ3XShortCutFmxSceneView* View = nullptr;
  // Declared after Form and so released before it: the view's reference goes while its parent
  // window is still there.
  Ptr<IQ3XShortCutView> Ref;
};

void BM_HomeMeetingListFullFill(benchmark::State& state) {
  THomeViewRig rig;
  if (!rig.Ready) return state.SkipWithError("the window did not show");
  // The lists differ in each subject and are given in turn, so an update never brings what the
  // view already shows.
  const Ptr<IQ3XInterfaceList> lists[] = {THomeViewRig::Meetings(0), THomeViewRig::Meetings(1)};
  int n = 0;
  for (auto _ : state) {
    rig.View->UpdateMeetingList(lists[n++ % 2]);
    state.PauseTiming();
    // Work queued by the update is run off the clock, so it neither counts nor piles up over the
    // rounds.
    ProcessMainThreadQueue();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomeMeetingListFullFill);

void BM_HomeMeetingListEqualRestyle(benchmark::State& state) {
  THomeViewRig rig;
  if (!rig.Ready) return state.SkipWithError("the window did not show");
  // Two separate lists with equal contents, so each update brings other objects that say the same.
  const Ptr<IQ3XInterfaceList> lists[] = {THomeViewRig::Meetings(0), THomeViewRig::Meetings(0)};
  // The first fill is done before the timing; n starts at 1 so that the first measured update
  // already brings the other list.
  rig.View->UpdateMeetingList(lists[0]);
  int n = 1;
  for (auto _ : state) rig.View->UpdateMeetingList(lists[n++ % 2]);
}
BENCHMARK(BM_HomeMeetingListEqualRestyle);

}  // namespace home_scene_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
