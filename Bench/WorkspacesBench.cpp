// The workspace members page the periodic refresh reads every five seconds:
// decoding 1000 members, turning them into attendee infos, and cloning the
// page by its JSON round trip.
#include <benchmark/benchmark.h>

#include <string>

#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace {

std::string WorkspacesBenchMembersPage() {
  std::string body = R"({"nextCursor":"","items":[)";
  for (int i = 0; i < 1000; ++i) {
    if (i) body += ',';
    body += R"({"isModerator":)" + std::string(i % 10 ? "false" : "true") +
            R"(,"isConnected":true,"usertype":"REGISTERED","firstName":"First)" + std::to_string(i) +
            R"(","lastName":"Last","email":"user)" + std::to_string(i) +
            R"(@example.com","language":"en","timezone":"Europe/Paris","userid":)" + std::to_string(i) +
            R"(,"onlinestatus":"ONLINE","canaddascontact":true,"contactInfosSource":"SUBSCRIPTION"})";
  }
  return body + "]}";
}

void BM_WorkspacesDecodeMembersPage(benchmark::State& state) {
  const std::string body = WorkspacesBenchMembersPage();
  for (auto _ : state) benchmark::DoNotOptimize(q3x::TWorkspaceMembers::Deserialize(body)->GetCount());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_WorkspacesDecodeMembersPage);

void BM_WorkspacesMembersAsAttendees(benchmark::State& state) {
  const auto page = q3x::TWorkspaceMembers::Deserialize(WorkspacesBenchMembersPage());
  for (auto _ : state) benchmark::DoNotOptimize(page->GetItems()->GetCount());
}
BENCHMARK(BM_WorkspacesMembersAsAttendees);

void BM_WorkspacesCloneMembersPage(benchmark::State& state) {
  const auto page = q3x::TWorkspaceMembers::Deserialize(WorkspacesBenchMembersPage());
  const q3x::Ptr<q3x::IQ3XCloneable> cloneable = q3x::As<q3x::IQ3XCloneable>(page);
  for (auto _ : state) benchmark::DoNotOptimize(cloneable->Clone().get());
}
BENCHMARK(BM_WorkspacesCloneMembersPage);

}  // namespace
