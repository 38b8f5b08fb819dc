// Feeds arbitrary text to the recurrence rule reader as the recurrence
// editor loads a meeting's rule from the server, renders it in words as
// the meeting pages show it, then builds the rule the editor would write
// back. Reading must never fail or read outside the text, the words grow
// at most linearly with the rule, and what is written is always a
// well-formed rule of our own: it starts with FREQ, has no empty part and
// stays short whatever came in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceRule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string rule(reinterpret_cast<const char*>(AData), ASize);
  q3x::TQ3XICalRecur parser;
  // A start date that varies with the input: days 1 to 31 of a month.
  const q3x::TDateTime start(q3x::EncodeDate(2025, 1 + ASize % 12, 1).Value + ASize % 28);
  q3x::TQ3XRecurrenceValues values;
  q3x::TQ3XRecurrenceReadFaults faults;
  q3x::ReadRecurrenceRule(parser, start, rule, q3x::EncodeDate(2025, 1, 31), values, faults);
  parser.to_human_readable_monthlybydays(parser.get_byday());
  parser.to_human_readable_days(parser.get_byday());
  // A day code of two letters and its comma become at most a long day name
  // and its separator.
  if (parser.to_human_readable().size() > 8 * ASize + 200) std::abort();
  const std::string out = q3x::BuildRecurrenceRule(parser, start, values);
  if (out.rfind("FREQ=", 0) != 0 || out.find(";;") != std::string::npos || out.back() == ';' ||
      out.size() > 120)
    std::abort();
  return 0;
}
