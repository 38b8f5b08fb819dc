// Reading and writing meeting recurrence rules as the recurrence editor
// does (the rule reader, the editor's values and the rule built back, UNTIL
// through the local zone), beside a bare split of the same texts at ";"
// and "=": the floor any reader of the text pays.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceRule.h"

namespace recurrence_rule_bench {

// 10 000 rules of the kinds meetings carry.
const std::vector<std::string>& Rules() {
  static const std::vector<std::string> rules = [] {
    const char* kinds[] = {
        "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
        "FREQ=WEEKLY;BYDAY=MO,WE,FR;INTERVAL=2;COUNT=10",
        "FREQ=DAILY;INTERVAL=3;UNTIL=20250307T235959Z",
        "FREQ=MONTHLY;BYDAY=+2TU;INTERVAL=2",
        "FREQ=MONTHLY;BYMONTHDAY=+9;COUNT=12",
        "FREQ=YEARLY;UNTIL=20300101T045959Z",
        "",
        "FREQ=WEEKLY;INTERVAL=x;BYDAY=TH;COUNT=4",
    };
    std::vector<std::string> r;
    for (int i = 0; i < 10000; ++i) r.emplace_back(kinds[i % 8]);
    return r;
  }();
  return rules;
}

void BM_RecurrenceEditorReadAndWrite(benchmark::State& state) {
  const q3x::TDateTime start = q3x::EncodeDate(2025, 9, 9);
  const q3x::TDateTime today = q3x::EncodeDate(2025, 1, 31);
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& rule : Rules()) {
      q3x::TQ3XICalRecur parser;
      q3x::TQ3XRecurrenceValues values;
      q3x::TQ3XRecurrenceReadFaults faults;
      q3x::ReadRecurrenceRule(parser, start, rule, today, values, faults);
      const std::string out = q3x::BuildRecurrenceRule(parser, start, values);
      bytes += out.size();
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * Rules().size());
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_RecurrenceEditorReadAndWrite)->Unit(benchmark::kMillisecond);

void BM_BareSplitAtSemicolonAndEquals(benchmark::State& state) {
  size_t parts = 0;
  for (auto _ : state) {
    for (const std::string& rule : Rules()) {
      std::vector<std::pair<std::string_view, std::string_view>> fields;
      std::string_view rest = rule;
      while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string_view piece = rest.substr(0, end);
        const size_t eq = piece.find('=');
        if (eq != std::string_view::npos) fields.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      }
      parts += fields.size();
      benchmark::DoNotOptimize(fields);
    }
  }
  state.SetItemsProcessed(state.iterations() * Rules().size());
  benchmark::DoNotOptimize(parts);
}
BENCHMARK(BM_BareSplitAtSemicolonAndEquals)->Unit(benchmark::kMillisecond);

}  // namespace recurrence_rule_bench
