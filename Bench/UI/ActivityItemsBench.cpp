// Activity items on a private Xvfb: the 1 s time refresh over 200 list
// items beside re-applying their whole style; and inviting 500 users into a
// meeting of 2,000 attendees beside one std::unordered_set pass over the
// same addresses.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XSceneBenchSession.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::activity_items_bench {

namespace drv = ui::test;
using namespace rest_activities;

// Two fixtures of inputs feed four timed loops: a shown list of this many items goes through a
// time refresh or a full restyle, while two people lists and a plain address vector go through a
// merge or a set pass. Each setup runs before its loop, so the loops charge only the work
// compared. The invite pair has its own sizes of 500 and 2,000 and does not follow this constant.
constexpr int kItems = 200;

// Both identifiers come from the index, so AIndex 3 gives activity "a3" of entity "e3" and no two
// items of the list share either one. The rest of the JSON is the same for each item, which keeps
// the rows equal in content.
Ptr<IActivity> Message(int AIndex) {
  return TActivity::Deserialize(
      R"({"activityUID":"a)" + std::to_string(AIndex) + R"(","entityUID":"e)" + std::to_string(AIndex) +
      R"(","type":"MESSAGE","creationDatetime":"2026-03-01T10:00:00.000Z","readDatetime":null,)"
      R"("data":{"type":"NEW","conversationId":7,"messageId":1,"conversationName":"c",)"
      R"("sender":{"email":"e@x","fullName":"Eve"},"message":"hi"}})");
}

// A shown list of 200 activity items.
struct TShownItems {
  // The form is shown before the items are created, so they join a live window, and the closing
  // pump lets their pending UI work run here rather than in the first timed pass.
  TShownItems() {
    form->setBounds(50, 50, 480, 700);
    // The form is passed as owner and nothing here deletes the list, so this raw pointer must not
    // be used once the form is reset.
    list = new ui::ListBox(form.get());
    list->setParent(form.get());
    list->setAlign(ui::Align::Client);
    drv::ShowAndFocus(*form);
    for (int i = 0; i < kItems; ++i) factory->CreateItem(list, IInterfacePtr(Message(i)), nullptr, true, -1);
    drv::Pump(0);
  }
  // The order is deliberate: left to the language, members would go in reverse of their
  // declaration, the factory before the form. Resetting the form first lets the items go while
  // their factory is still there, and only then is the factory finalized.
  ~TShownItems() {
    form.reset();
    factory->Finalize();
  }
  std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>();
  ui::ListBox* list = nullptr;
  Ptr<TQ3XFmxSceneActivityItemFactory> factory =
      Make<TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::ActivityList, CreateConnectInfos());
};

// What each tick of the items' one timer does: the "Time" texts only.
void BM_TimeTickOver200Items(benchmark::State& AState) {
  TShownItems shown;
  for (auto _ : AState) {
    // The call is made on the class and names no list, so nothing here confines it to this
    // fixture; keep a single TShownItems alive while it is timed.
    TQ3XFmxSceneActivityItemFactory::RefreshAllItemTimes();
    drv::Pump(0);
  }
}
// Wall time is used because part of the work happens in the X server, another process whose CPU
// time this one is not charged for. The unit is microseconds here and milliseconds in the restyle,
// so convert before comparing.
BENCHMARK(BM_TimeTickOver200Items)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The obvious alternative: every item's style applied again.
void BM_RestyleOf200Items(benchmark::State& AState) {
  TShownItems shown;
  for (auto _ : AState) {
    for (int i = 0; i < shown.list->count(); ++i) {
      ui::ListBoxItem* item = shown.list->item(i);
      // The items already got their style when they were shown, so each pass has to ask for the
      // lookup again before applying it.
      item->needStyleLookup();
      item->applyStyleLookup();
    }
    drv::Pump(0);
  }
}
BENCHMARK(BM_RestyleOf200Items)->UseRealTime()->Unit(benchmark::kMillisecond);

Ptr<IQ3XInterfaceList> People(const std::string& APrefix, int ACount) {
  auto util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i)
    list->Add(
        util->CreateUserInfos(EQ3XUserType::REGISTERED, APrefix + std::to_string(i) + "@x.org", "F", "L"));
  return list;
}

// 500 users of whom 250 attend already, into 2,000 attendees.
void BM_Invite500Into2000Attendees(benchmark::State& AState) {
  const auto users = People("u", 500);
  for (int i = 0; i < 250; ++i)
    Query<IQ3XUserInfos>(users->Get(i))->SetEmail("A" + std::to_string(i) + "@X.org");
  // This list stays as it is and serves to refill the attendees for each pass.
  const auto base = People("a", 2000);
  for (auto _ : AState) {
    AState.PauseTiming();
    // The call under test adds to the list it is given, so a reused one would already hold all 500
    // users on the second pass. A new list is filled with the clock stopped.
    auto attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (int32_t i = 0; i < base->GetCount(); ++i) attendees->Add(base->Get(i));
    AState.ResumeTiming();
    benchmark::DoNotOptimize(AppendMissingAttendees(attendees, users));
  }
}
BENCHMARK(BM_Invite500Into2000Attendees)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The lower bound: the same 2,500 lower-cased addresses through one set.
void BM_UnorderedSetPassOf2500Addresses(benchmark::State& AState) {
  std::vector<std::string> addresses;
  for (int i = 0; i < 2000; ++i) addresses.push_back("a" + std::to_string(i) + "@x.org");
  for (int i = 0; i < 500; ++i)
    addresses.push_back(i < 250 ? "A" + std::to_string(i) + "@X.org" : "u" + std::to_string(i) + "@x.org");
  for (auto _ : AState) {
    std::unordered_set<std::string> seen;
    // Reserving room for every address up front spares the set any rehash, which keeps the bound
    // low.
    seen.reserve(addresses.size());
    int added = 0;
    // The lower-casing is inside the timed pass because matching without regard to case is part of
    // the job being compared.
    for (const std::string& a : addresses) added += seen.insert(AsciiLowerCopy(a)).second ? 1 : 0;
    benchmark::DoNotOptimize(added);
  }
}
BENCHMARK(BM_UnorderedSetPassOf2500Addresses)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace q3x::activity_items_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
