// Feeds arbitrary bytes as answer bodies to the JSON mapping of the REST
// data objects. The bodies come from the server: reading either succeeds or
// fails with EJX2Error, and what it reads is written back and read again
// without change once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "WebServices/impl/RESTQCLImpl.h"

namespace {

template <class T>
void RestFuzzDecode(const std::string& ABody) {
  q3x::Ptr<q3x::IJX2> first;
  try {
    first = q3x::Ptr<q3x::IJX2>(q3x::JX2Decode<T>(ABody));
  } catch (const q3x::EJX2Error&) {
    return;
  }
  const std::string once = q3x::JX2ToJSON(first);
  const std::string twice = q3x::JX2ToJSON(q3x::Ptr<q3x::IJX2>(q3x::JX2Decode<T>(once)));
  const std::string thrice = q3x::JX2ToJSON(q3x::Ptr<q3x::IJX2>(q3x::JX2Decode<T>(twice)));
  if (twice != thrice) std::abort();
  if (q3x::JX2ToJSON(first->CloneSelf()) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string body(reinterpret_cast<const char*>(AData), ASize);
  RestFuzzDecode<q3x::rest::TUserMeDto>(body);
  RestFuzzDecode<q3x::rest::TUserFeaturesDto>(body);
  RestFuzzDecode<q3x::rest::TSignUpConstraintsDto>(body);
  RestFuzzDecode<q3x::rest::TRestException>(body);
  return 0;
}
