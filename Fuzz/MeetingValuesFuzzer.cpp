// Reads one input as the content of each value that travels by content in
// a meeting's calls: a rights value, a participant record and a group
// list, through the factories that rebuild them. Each either raises or
// gives a value; the meeting-server fixture's own codec must accept exactly
// the same contents and write back exactly the bytes the rebuilt value
// writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerValues.h"

namespace {

using q3x::IInterfacePtr;
using q3x::RawByteString;
using q3x::meetingserver::TWire;

// The rebuilt value's bytes, or nothing when the factory raised.
bool Rebuild(q3x::IQ3XUnserializedObjectFactory& AFactory, const RawByteString& AContent, TWire& ABytes) {
  IInterfacePtr made;
  try {
    made = AFactory.CreateObject(AContent);
  } catch (const std::exception&) {
    return false;
  }
  const q3x::Ptr<q3x::IQ3XSerializable> value = q3x::Query<q3x::IQ3XSerializable>(made);
  if (!value) abort();
  const std::string bytes = value->Serialize().str();
  ABytes.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace q3x::meetingserver;
  static auto rights = q3x::Make<q3x::TQ3XInMeetingRightsFactory>();
  static auto users = q3x::Make<q3x::TQ3XCommUserFactory>();
  static auto groups = q3x::Make<q3x::TQ3XGroupListFactory>();
  const RawByteString content(AData, ASize);
  const TWire wire(AData, AData + ASize);
  TWire written;

  uint8_t bits = 0;
  const bool rightsRead = DecodeRights(wire, bits);
  if (Rebuild(*rights, content, written) != rightsRead) abort();
  if (rightsRead && written != EncodeRights(bits)) abort();

  TUserValue user;
  const bool userRead = DecodeUser(wire, user);
  if (Rebuild(*users, content, written) != userRead) abort();
  if (userRead && written != EncodeUser(user)) abort();

  std::vector<TGroupValue> list;
  const bool groupsRead = DecodeGroups(wire, list);
  if (Rebuild(*groups, content, written) != groupsRead) abort();
  // A rebuilt list holds its own empty group 0 in front.
  list.insert(list.begin(), TGroupValue{});
  if (groupsRead && written != EncodeGroups(list)) abort();
  return 0;
}
