// The meeting session's lookups over a meeting of 500 attendees, all of
// them also invited: IsConnected (the connected user list's attendees,
// ASCII case ignored) and IsInvited (the meeting record's attendee list)
// for the last login and for a login that is not there, beside a bare
// std::find over the same logins.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XMeetingSessionImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XAttendeesRightsManager.h"

namespace q3x {
namespace {

constexpr int32_t kAttendees = 500;

std::string Login(int32_t AIndex) { return "attendee" + std::to_string(AIndex) + "@example.test"; }

struct TMeeting {
  TMeeting() {
    auto rights = Make<test::TAttendeesRightsManager>();
    rights->Moderator = true;
    auto record = Make<TQ3XMeetingFullInfos>();
    auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    TQ3XUserInfosUtil util;
    for (int32_t i = 0; i < kAttendees; ++i) {
      Logins.push_back(Login(i));
      rights->Attendees.push_back(
          MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(i + 1, "A", Login(i), TQ3XInMeetingRights{}, false));
      list->Add(util.CreateUserInfos(EQ3XUserType::REGISTERED, Login(i), "", ""));
    }
    record->SetAttendees(list);
    auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    context->AddContextObject(cCtxConnectedUserList, IInterfacePtr(Ptr<IQ3XInMeetingRightsManager>(rights)));
    Session = Make<TQ3XMeetingSession>(context, 1);
    Session->Update(IInterfacePtr(IQ3XMeetingFullInfosPtr(record)));
  }
  ~TMeeting() { FinalizeIntf(Session); }
  Ptr<TQ3XMeetingSession> Session;
  std::vector<std::string> Logins;
};

const std::string kLast = "ATTENDEE499@example.test";
const std::string kMissing = "nobody@example.test";

void BM_SessionIsConnected(benchmark::State& state) {
  TMeeting m;
  const std::string& who = state.range(0) ? kMissing : kLast;
  for (auto _ : state) benchmark::DoNotOptimize(m.Session->IsConnected(who));
}
BENCHMARK(BM_SessionIsConnected)->Arg(0)->Arg(1)->ArgName("missing");

void BM_SessionIsInvited(benchmark::State& state) {
  TMeeting m;
  const std::string& who = state.range(0) ? kMissing : kLast;
  for (auto _ : state) benchmark::DoNotOptimize(m.Session->IsInvited(who));
}
BENCHMARK(BM_SessionIsInvited)->Arg(0)->Arg(1)->ArgName("missing");

// The floor: an exact std::find over the same 500 logins.
void BM_BareFind(benchmark::State& state) {
  TMeeting m;
  const std::string who = state.range(0) ? kMissing : Login(kAttendees - 1);
  for (auto _ : state) benchmark::DoNotOptimize(std::find(m.Logins.begin(), m.Logins.end(), who));
}
BENCHMARK(BM_BareFind)->Arg(0)->Arg(1)->ArgName("missing");

}  // namespace
}  // namespace q3x
