// Decoding a getMyMeetingsToAttend answer of 500 meetings into listing
// infos as a call reads it (parse, record reading, conversion and
// validation), beside a bare libxml2 parse of the same bytes; each with the
// peak heap of one decode per answer byte.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "PeakHeap.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/impl/Q3XMeetingWebServiceImpl.h"

namespace meetings_to_attend_bench {

constexpr int kItems = 500;

const std::string& AnswerBody() {
  static const std::string body = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/"
        "\"><soap:Body><ns2:getMyMeetingsToAttendResponse "
        "xmlns:ns2=\"http://services.ws.meet.vexlo.net/MeetingService\"><return>";
    for (int i = 1; i <= kItems; ++i) {
      const std::string n = std::to_string(i);
      s += "<MeetingListingInfos><call>false</call><audioOnly>false</audioOnly><creatorEmail>Organizer" + n +
           "@Example.org</creatorEmail><duration>60</duration><meetingId>" + n +
           "</meetingId><mode>MEETING</mode><mustSendEmails>true</mustSendEmails><options><MeetingOption>"
           "PIN_CODE</MeetingOption></options><organizersEmails><string>a@example.org</string>"
           "</organizersEmails><startDate>2026-07-01T08:00:00.000Z</startDate><started>false</started>"
           "<state>SCHEDULED</state><strictDuration>false</strictDuration><subject>Weekly meeting " +
           n +
           "</subject><timeZone>Europe/Paris</timeZone><type>OPENED</type><remainingTime>3600</remainingTime>"
           "<serverAddress>media.example.org</serverAddress><serverRelay>relay.example.org</serverRelay>"
           "<uniqueId>U" +
           n + "</uniqueId></MeetingListingInfos>";
    }
    return s + "</return></ns2:getMyMeetingsToAttendResponse></soap:Body></soap:Envelope>";
  }();
  return body;
}

// The answer text goes to the reader as the transport hands it over (the
// copy is made outside the measured peak).
int MeetingsToAttendDecodeOnce(std::string& AText) {
  const q3x::soap::TSoapNode answer = q3x::soap::ReadSoapAnswer(AText);
  return q3x::MeetingsToAttendFromAnswer(answer, nullptr)->GetCount();
}

void BM_MeetingsToAttendDecode(benchmark::State& state) {
  const std::string& body = AnswerBody();
  for (auto _ : state) {
    std::string text = body;
    if (MeetingsToAttendDecodeOnce(text) != kItems) state.SkipWithError("not every meeting decoded");
  }
  std::string text = body;
  const size_t peak = q3x::bench::PeakHeapBytes([&] { MeetingsToAttendDecodeOnce(text); });
  state.counters["peak_heap_per_byte"] = static_cast<double>(peak + body.size()) / body.size();
  state.SetItemsProcessed(state.iterations() * kItems);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_MeetingsToAttendDecode)->Unit(benchmark::kMillisecond);

void BM_MeetingsToAttendLibxml2Parse(benchmark::State& state) {
  const std::string& body = AnswerBody();
  for (auto _ : state) {
    xmlDoc* doc =
        xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  const size_t peak = q3x::bench::PeakHeapBytes([&] {
    xmlFreeDoc(xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, "UTF-8", XML_PARSE_NONET));
  });
  state.counters["peak_heap_per_byte"] = static_cast<double>(peak + body.size()) / body.size();
  state.SetItemsProcessed(state.iterations() * kItems);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_MeetingsToAttendLibxml2Parse)->Unit(benchmark::kMillisecond);

}  // namespace meetings_to_attend_bench
