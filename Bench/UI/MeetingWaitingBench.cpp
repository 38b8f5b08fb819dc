// The remote list and the waiting room on a private Xvfb: a batch of 500
// people of whom 10 % changed, told to a shown list view by DiffItems beside
// the same batch refilled by FillItems; and a waiting room of 2,000 people
// filled beside a bare GtkListBox of 2,000 labels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XMeetingWaitingListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XRemoteListImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Q3XBareListBox.h"
#include "Q3XSceneBenchSession.h"
#include "WebServices/impl/RESTMeetingUserImpl.h"

namespace q3x::meeting_waiting_bench {

namespace drv = ui::test;

std::string Name(int AIndex) { return "Guest " + std::to_string(AIndex * 7919 % 10007); }

IQ3XMeetingUserPtr User(int AIndex, const std::string& ARequest) {
  return MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>("k" + std::to_string(AIndex), Name(AIndex), false,
                                                      false, ARequest);
}

std::vector<IQ3XMeetingUserPtr> Batch(int ACount, int AChangedEvery) {
  std::vector<IQ3XMeetingUserPtr> batch;
  for (int i = 0; i < ACount; ++i)
    batch.push_back(User(i, AChangedEvery && i % AChangedEvery == 0 ? "changed" : "r"));
  return batch;
}

// The waiting room without its server: the model's own key, equality and
// copy, no requests.
class TBenchWaitingList final : public TQ3XRemoteList<std::string, IQ3XMeetingUserPtr>,
                                public IQ3XMeetingWaitingList {
 public:
  using TBase = TQ3XRemoteList<std::string, IQ3XMeetingUserPtr>;
  Q3X_IMPLEMENTS(TBase, IQ3XMeetingWaitingList)
  TBenchWaitingList() : TBase(nullptr) {}
  std::string GetKey(const IQ3XMeetingUserPtr& AValue) override { return AValue->GetUserKey(); }
  bool IsEqual(const IQ3XMeetingUserPtr& A, const IQ3XMeetingUserPtr& B) override {
    return A->GetFullname() == B->GetFullname() && A->GetRequestUID() == B->GetRequestUID();
  }
  IQ3XMeetingUserPtr Clone(const IQ3XMeetingUserPtr& AValue) override {
    return MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>(AValue->GetUserKey(), AValue->GetFullname(), false,
                                                        false, AValue->GetRequestUID());
  }
  void RequestItems(TQ3XRemoteListExceptProc) override {}
  void Accept(const IQ3XMeetingUserPtr&, TQ3XRemoteListExceptProc) override {}
  void Refuse(const IQ3XMeetingUserPtr&, TQ3XRemoteListExceptProc) override {}
};

// A list with its view shown in a window.
struct TShownRoom {
  TShownRoom() {
    List = Make<TBenchWaitingList>();
    View = Make<TQ3XMeetingWaitingListFMXView>(Ptr<IQ3XMeetingWaitingList>(List), nullptr, "", 0);
    Form = std::make_unique<ui::Form>();
    Form->setBounds(50, 50, 420, 700);
    View->SetParent(Form.get(), ui::Align::Client);
    drv::ShowAndFocus(*Form);
  }
  ~TShownRoom() {
    View->Finalize();
    List->Finalize();
    Form.reset();
  }
  Ptr<TBenchWaitingList> List;
  Ptr<TQ3XMeetingWaitingListFMXView> View;
  std::unique_ptr<ui::Form> Form;
};

// 500 rows, then a batch with every tenth changed, by DiffItems (arg 1) or
// FillItems (arg 0); laid out after each batch.
void BM_RemoteList500Changed10Percent(benchmark::State& AState) {
  TShownRoom shown;
  const auto base = Batch(500, 0);
  const auto changed = Batch(500, 10);
  const bool diff = AState.range(0) == 1;
  for (auto _ : AState) {
    AState.PauseTiming();
    shown.List->FillItems(base);
    drv::Pump(0);
    AState.ResumeTiming();
    if (diff)
      shown.List->DiffItems(changed);
    else
      shown.List->FillItems(changed);
    drv::Pump(0);
  }
  AState.SetLabel(std::string(diff ? "DiffItems" : "FillItems") + ", " +
                  std::to_string(shown.View->GetCount()) + " rows");
}
BENCHMARK(BM_RemoteList500Changed10Percent)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same two in one run: "ratio" is the time of DiffItems over that of
// FillItems for the same batch (at or below 1 when a diff touches only what
// changed).
void BM_RemoteListDiffOverFillRatio(benchmark::State& AState) {
  TShownRoom shown;
  const auto base = Batch(500, 0);
  const auto changed = Batch(500, 10);
  double diff = 0, fill = 0;
  auto timed = [](const std::function<void()>& ARun) {
    const auto start = std::chrono::steady_clock::now();
    ARun();
    drv::Pump(0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : AState) {
    shown.List->FillItems(base);
    drv::Pump(0);
    diff += timed([&] { shown.List->DiffItems(changed); });
    shown.List->FillItems(base);
    drv::Pump(0);
    fill += timed([&] { shown.List->FillItems(changed); });
  }
  const double n = static_cast<double>(AState.iterations());
  AState.counters["diff_ms"] = diff / n;
  AState.counters["fill_ms"] = fill / n;
  AState.counters["ratio"] = fill > 0 ? diff / fill : 0;
}
BENCHMARK(BM_RemoteListDiffOverFillRatio)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// A waiting room of 2,000 people filled and laid out.
void BM_WaitingRoom2000(benchmark::State& AState) {
  TShownRoom shown;
  const auto people = Batch(2000, 0);
  for (auto _ : AState) {
    shown.List->FillItems(people);
    drv::Pump(0);
  }
  AState.SetLabel(std::to_string(shown.View->GetCount()) + " rows");
}
BENCHMARK(BM_WaitingRoom2000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: a bare GtkListBox emptied and filled with 2,000
// labels.
void BM_GtkListBox2000Labels(benchmark::State& AState) {
  bench::TBareListBox box(420, 700);
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back(Name(i));
  for (auto _ : AState) {
    box.Fill(names);
    drv::Pump(0);
  }
}
BENCHMARK(BM_GtkListBox2000Labels)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::meeting_waiting_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
