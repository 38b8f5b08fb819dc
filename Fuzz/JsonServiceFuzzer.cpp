// Feeds arbitrary bytes as bodies of the JSON services: an activity feed
// page read into the model, and an error body read as the JSON helper reads
// it. The bodies come from the server: reading either succeeds or fails
// with an exception of the mapping or of a converter.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "WebServices/impl/Q3XRESTWebServiceHelperImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view body(reinterpret_cast<const char*>(AData), ASize);
  try {
    (void)q3x::rest_activities::TActivityFeed::Deserialize(body)->GetItems().size();
  } catch (const q3x::Exception&) {
  }
  try {
    const q3x::TQ3XJsonDocument doc(body);
    const q3x::TJson& root = doc.Root();
    if (root.is_object())
      if (const auto ex = root.find("exception"); ex != root.end() && ex->is_object()) {
        q3x::TQ3XJsonException e;
        q3x::JsonRead(*ex, e);
      }
  } catch (const q3x::Exception&) {
  }
  return 0;
}
