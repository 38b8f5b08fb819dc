// Feeds arbitrary bytes as SOAP answers to the reader every call goes
// through, then reads the answer as the listing records of the meeting and
// conversation services and as the gateway records. The answers come from
// the server: reading either succeeds or fails with an Exception (a Fault
// included).
#include <cstddef>
#include <cstdint>
#include <string>

#include "WebServices/Q3XConversationSoapTypes.h"
#include "WebServices/Q3XGatewayInfos.h"
#include "WebServices/Q3XMeetingSoapTypes.h"
#include "WebServices/Q3XSoapRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string text(reinterpret_cast<const char*>(AData), ASize);
  try {
    const q3x::soap::TSoapNode answer = q3x::soap::ReadSoapAnswer(text);
    try {
      (void)q3x::ReadReturnArray<q3x::MeetingListingInfos>(answer, "MeetingListingInfos");
    } catch (const q3x::Exception&) {
    }
    try {
      (void)q3x::ReadReturnArray<q3x::ConversationMessages>(answer, "ConversationMessages");
    } catch (const q3x::Exception&) {
    }
    try {
      (void)q3x::soap::ReadRecord<q3x::TGatewayInfos>(answer);
      (void)q3x::soap::ReadRecord<q3x::GatewayServerInfos>(answer);
    } catch (const q3x::Exception&) {
    }
  } catch (const q3x::Exception&) {
  }
  return 0;
}
