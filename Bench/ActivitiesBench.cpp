// A full page of the activity feed as the activity list reads it: 1000
// activities of the five kinds with their payloads, decoded into the model,
// beside parsing the same text alone; each with the peak heap of one
// decode per answer byte (the text itself counted once).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "PeakHeap.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace {

// Builds one feed page as JSON text and measures two readings of it: the decode into the model and
// nlohmann's parse alone. Both benchmarks make the same text before their loops, so building it is
// not timed and their byte rates compare directly. Once its loop has ended, each runs its
// operation one more time under PeakHeapBytes, so the heap measurement does not slow the timed
// runs.
std::string ActivitiesBenchFeedPage() {
  const std::string user = R"({"email":"user@example.com","fullName":"First Last"})";
  // One payload for each entry of types, in the same order, since both arrays are indexed with i %
  // 5. A kind added to one needs its partner at the same place in the other, and the modulus
  // raised.
  const std::string payloads[] = {
      R"({"type":"INVITATION","id":812,"uniqueId":"u812","call":false,"subject":"Weekly review","creator":)" +
          user + R"(,"nbAttendees":4,"callees":[)" + user + "," + user +
          R"(],"startDate":"2024-01-31T09:00:00.000Z","duration":60,"state":"SCHEDULED","reason":"NULL",)"
          R"("status":"NULL","mask":3})",
      R"({"type":"REQUEST","sender":)" + user + R"(,"recipient":)" + user + "}",
      R"({"type":"NEW","conversationId":41,"messageId":9001,"conversationName":"Team","sender":)" + user +
          R"(,"message":"See you at ten"})",
      R"({"type":"NEW","meetingCreator":)" + user +
          R"(,"meetingSubject":"Weekly review","meetingLink":"https://example.com/rec?id=42"})",
      R"({"type":"NEW","meetingCreator":)" + user +
          R"(,"meetingSubject":"Weekly review","meetingLink":"https://example.com/tr?id=42"})"};
  const char* types[] = {"MEETING", "CONTACT", "MESSAGE", "RECORDING", "TRANSCRIPTION"};
  std::string body = R"({"requestDate":"2024-01-31T10:00:00.000Z","count":1000,"items":[)";
  // The bound must agree with the "count":1000 written above. The five kinds take turns, 200 of
  // each, and i / 3 gives three neighbours one entity: act3, act4 and act5 all carry ent1.
  for (int i = 0; i < 1000; ++i) {
    if (i) body += ',';
    body +=
        R"({"activityUID":"act)" + std::to_string(i) + R"(","entityUID":"ent)" + std::to_string(i / 3) +
        R"(","type":")" + types[i % 5] +
        R"(","creationDatetime":"2024-01-31T09:00:00.000Z","readDatetime":null,"popupDisabled":false,"data":)" +
        payloads[i % 5] + "}";
  }
  return body + "]}";
}

void BM_ActivitiesDecodeFeedPage(benchmark::State& state) {
  const std::string body = ActivitiesBenchFeedPage();
  for (auto _ : state)
    benchmark::DoNotOptimize(q3x::rest_activities::TActivityFeed::Deserialize(body)->GetItems().size());
  const size_t peak = q3x::bench::PeakHeapBytes([&] {
    benchmark::DoNotOptimize(q3x::rest_activities::TActivityFeed::Deserialize(body)->GetItems().size());
  });
  // The text is alive during the decode, so its size is added to the peak: a peak of three times
  // the text gives 4.0.
  state.counters["peak_heap_per_byte"] = static_cast<double>(peak + body.size()) / body.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ActivitiesDecodeFeedPage);

void BM_ActivitiesParseFeedPageOnly(benchmark::State& state) {
  const std::string body = ActivitiesBenchFeedPage();
  // The size is that of the top-level object, 3 for its three keys; it only gives DoNotOptimize a
  // result that depends on the parse.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(body).size());
  const size_t peak = q3x::bench::PeakHeapBytes(
      [&] { benchmark::DoNotOptimize(nlohmann::ordered_json::parse(body).size()); });
  state.counters["peak_heap_per_byte"] = static_cast<double>(peak + body.size()) / body.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ActivitiesParseFeedPageOnly);

}  // namespace
