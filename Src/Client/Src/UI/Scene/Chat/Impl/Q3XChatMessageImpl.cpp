#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageImpl.h"

namespace q3x {

namespace {

// Built on first use, released at program exit.
std::vector<std::string>& Attendees() {
  static std::vector<std::string> attendees;
  return attendees;
}

}  // namespace

void SetChatMessageAttendees(std::vector<std::string> AAttendees) { Attendees() = std::move(AAttendees); }

std::vector<std::string> TQ3XChatMessage::GetAttendees() { return Attendees(); }

}  // namespace q3x
