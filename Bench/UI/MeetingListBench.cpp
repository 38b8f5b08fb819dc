// The "Meetings" page's view on a private Xvfb, through the calls its
// controller makes: the upcoming list fed 500 meetings (200 rows and the
// "too many" row, the client's meeting rows in its style book), and 500
// past meetings appended as the history's pages of 50, then 20; beside a
// bare GtkListBox filled with 200 and with 500 labels.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XBareListBox.h"
#include "Q3XSceneBenchSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::meeting_list_bench {

namespace drv = ui::test;

std::string MeetingSubject(int AIndex) { return "Review " + std::to_string(AIndex * 7919 % 10007); }

Ptr<IQ3XInterfaceList> Meetings(int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i) {
    auto m = Make<TQ3XMeetingListingInfosImpl>();
    m->SetUniqueMeetingId("m" + std::to_string(i));
    m->SetSubject(MeetingSubject(i));
    m->SetCreatorEmail("host" + std::to_string(i) + "@corp.example");
    m->SetStartDate(EncodeDateTime(2026, 3, 9, 14, static_cast<uint16_t>(i % 60), 0, 0));
    m->SetDuration(45);
    m->SetState(i % 3 == 0 ? MeetingState::STARTED : MeetingState::SCHEDULED);
    l->Add(Ptr<IQ3XMeetingListingInfos>(m));
  }
  return l;
}

Ptr<IQ3XInterfaceList> HistoryPage(int AFirst, int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = AFirst; i < AFirst + ACount; ++i) {
    auto m = Make<TQ3XMeetingHistoryInfosImpl>();
    m->SetUniqueId("h" + std::to_string(i));
    m->SetSubject(MeetingSubject(i));
    m->SetCreatorEmail("host@corp.example");
    m->SetStartDateTime(EncodeDateTime(2025, 12, 1, 9, static_cast<uint16_t>(i % 60), 0, 0));
    m->SetDuration(30);
    m->SetCountAttachments(i % 4);
    l->Add(Ptr<IQ3XMeetingHistoryInfos>(m));
  }
  return l;
}

IQ3XItemListFmxSceneHelperPtr Helper(const IQ3XFmxSceneItemFactoryPtr& AFactory) {
  return MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), AFactory,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
}

// A new view in a shown window; the caller finalizes it.
struct TShownView {
  TShownView() {
    View = TInterfacedFrame::Create<TQ3XMeetingListFmxSceneView>(
        Helper(MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneMeetingItemFactory>()),
        Helper(MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneMeetingHistoryItemFactory>()));
    Ref = Ptr<IQ3XMeetingListView>(static_cast<IQ3XMeetingListView*>(View));
    Form = std::make_unique<ui::Form>();
    Form->setBounds(50, 50, 500, 700);
    View->GetFmxScene()->setParent(Form.get());
    drv::ShowAndFocus(*Form);
  }
  ~TShownView() {
    View->Finalize();
    Form.reset();
    Ref.reset();
  }
  TQ3XMeetingListFmxSceneView* View;
  Ptr<IQ3XMeetingListView> Ref;
  std::unique_ptr<ui::Form> Form;
};

// The upcoming list rebuilt from 500 meetings, laid out and drawn: 200 rows and the
// "too many" row.
void BM_Upcoming500Meetings(benchmark::State& AState) {
  TShownView shown;
  const auto meetings = Meetings(500);
  shown.Ref->UpdateList(meetings);
  drv::WaitFrame(*shown.Form);
  for (auto _ : AState) {
    shown.Ref->UpdateList(meetings);
    drv::WaitFrame(*shown.Form);
  }
  AState.SetLabel(std::to_string(shown.View->MeetingListBox->count()) + " rows");
}
BENCHMARK(BM_Upcoming500Meetings)->UseRealTime()->Unit(benchmark::kMillisecond);

// 500 past meetings appended page by page (50, then 20 at a time) to a
// fresh history, laid out and drawn after each page.
void BM_History500InPages(benchmark::State& AState) {
  std::vector<Ptr<IQ3XInterfaceList>> pages{HistoryPage(0, 50)};
  for (int first = 50; first < 500; first += 20)
    pages.push_back(HistoryPage(first, std::min(20, 500 - first)));
  int rows = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    auto shown = std::make_unique<TShownView>();
    AState.ResumeTiming();
    for (const auto& page : pages) {
      shown->Ref->UpdateHistoryList(page, TQ3XItemListOperation::Add, -1);
      drv::WaitFrame(*shown->Form);
    }
    AState.PauseTiming();
    rows = shown->View->PaginedListbox()->count();
    shown.reset();
    AState.ResumeTiming();
  }
  AState.SetLabel(std::to_string(rows) + " rows in " + std::to_string(pages.size()) + " pages");
}
BENCHMARK(BM_History500InPages)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: a bare GtkListBox emptied and filled with
// range(0) labels.
void BM_GtkListBoxLabels(benchmark::State& AState) {
  bench::TBareListBox box(500, 700);
  std::vector<std::string> names;
  for (int i = 0; i < AState.range(0); ++i) names.push_back(MeetingSubject(i));
  for (auto _ : AState) {
    box.Fill(names);
    drv::WaitWindowFrame(box.Window());
  }
}
BENCHMARK(BM_GtkListBoxLabels)->Arg(200)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::meeting_list_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
