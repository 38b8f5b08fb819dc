// The attendees panel's "Talk for all" on a private Xvfb: 300 attendees in
// a shown rights list view, the column title's grant sending 300 rights
// changes that the meeting answers at once (each a refresh of the list, as
// the server's broadcasts make them), laid out after the burst; beside a
// bare GtkListBox filled once with 300 labels. "row_fills" counts the rows
// filled per burst (one per changed attendee when only changed rows are
// filled again, against 300 x 300 when every update refilled every row).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Q3XBareListBox.h"
#include "Q3XSceneBenchSession.h"

namespace q3x::attendees_panel_bench {

namespace drv = ui::test;

constexpr int kAttendees = 300;
constexpr int32_t kMe = 1;

std::string BenchNickname(int AIndex) { return "Attendee " + std::to_string(AIndex * 7919 % 10007); }

TQ3XInMeetingRights BenchRights(uint8_t ABits) {
  TQ3XInMeetingRights rights;
  rights.Bits = ABits;
  return rights;
}

// The meeting without its server: a rights change is applied and told to
// the rights listeners at once, as the server's broadcast would.
class TBenchMeeting final : public TInterfacedObject,
                            public IQ3XInMeetingRightsManager,
                            public IQ3XConnectedUserList,
                            public IQ3XLocalCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsManager, IQ3XConnectedUserList,
                 IQ3XLocalCommunicationManager)
  TBenchMeeting() { Reset(); }
  // Ann moderates; the others see and chat.
  void Reset() {
    Attendees.clear();
    for (int i = 0; i < kAttendees; ++i)
      Attendees.push_back(MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(kMe + i, i == 0 ? "Ann" : BenchNickname(i),
                                                                  "l" + std::to_string(i),
                                                                  BenchRights(i == 0 ? 0x3F : 0x18), false));
  }
  // IQ3XInMeetingRightsManager
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override { return Attendees[0]->GetRights(); }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return Attendees[0]; }
  int32_t GetMyID() override { return kMe; }
  bool GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) override {
    for (Ptr<IQ3XAttendee>& a : Attendees)
      if (a->GetSessionID() == AAttendee->GetSessionID()) {
        a = MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(a->GetSessionID(), a->GetNickName(), a->GetLogin(),
                                                    ARights, false);
        for (const auto& l : std::vector(Rights)) l->OnRightsChange(a);
      }
    return true;
  }
  TQ3XAttendees GetAttendeeList() override { return Attendees; }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    Rights.push_back(A);
  }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    std::erase_if(Rights, [&](const auto& l) { return Identity(l) == Identity(A); });
  }
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }
  // IQ3XConnectedUserList
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>&) override {}
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>&) override {}
  void UnregisterAllChangeListeners() override {}
  bool IsUserConnected(const std::string&) override { return false; }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t) override { return nullptr; }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  // IQ3XLocalCommunicationManager
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  void EnterInComm(TQ3XSessionID, TQ3XSessionID) override {}
  void OutOfAllComm(TQ3XSessionID) override {}
  void Init() override {}
  void NeedUpdate() override {}
  TQ3XMeetingKind GetMeetindKind() override { return cMkStandard; }
  void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>&) override {}
  void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>&) override {}
  bool IsInComm() override { return false; }

  TQ3XAttendees Attendees;
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> Rights;
};

// 300 rows shown; each iteration gives talking to the 299 who lack it.
void BM_TalkForAll300(benchmark::State& AState) {
  auto meeting = Make<TBenchMeeting>();
  auto list = Make<TQ3XAttendeeRightsList>(
      "M1", true, Ptr<IQ3XInMeetingRightsManager>(meeting), Ptr<IQ3XConnectedUserList>(meeting),
      Ptr<IQ3XLocalCommunicationManager>(meeting), nullptr, nullptr, nullptr, nullptr);
  auto view = Make<TQ3XAttendeeRightsListFMXView>(Ptr<IQ3XAttendeeRightsList>(list), false, true, nullptr);
  auto form = std::make_unique<ui::Form>();
  form->setBounds(50, 50, 460, 760);
  view->SetParent(form.get(), ui::Align::Client);
  drv::ShowAndFocus(*form);
  drv::Pump(0);
  int fills = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    meeting->Reset();
    list->FillItems(meeting->Attendees);
    drv::Pump(0);
    const int before = view->RowFills();
    AState.ResumeTiming();
    view->SetRightForAll(crCanSendAudio, true);
    drv::Pump(0);
    fills += view->RowFills() - before;
  }
  AState.counters["row_fills"] = static_cast<double>(fills) / static_cast<double>(AState.iterations());
  AState.SetLabel(std::to_string(view->GetCount()) + " rows");
  view->Finalize();
  list->Finalize();
  form.reset();
}
BENCHMARK(BM_TalkForAll300)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: a bare GtkListBox emptied and filled once with
// 300 labels.
void BM_GtkListBox300Labels(benchmark::State& AState) {
  bench::TBareListBox box(460, 760);
  std::vector<std::string> names;
  for (int i = 0; i < kAttendees; ++i) names.push_back(BenchNickname(i));
  for (auto _ : AState) {
    box.Fill(names);
    drv::Pump(0);
  }
}
BENCHMARK(BM_GtkListBox300Labels)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::attendees_panel_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
