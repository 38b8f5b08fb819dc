// The actions a notification names as text, such as "conversation:12" or
// "recording:key=UID": a case-sensitive prefix that names the kind, then
// its value. The text comes from the server and from other people, so the
// numbers must be whole integers in their range and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q3x {

enum class TQ3XMainSceneActionKind : uint8_t {
  None,  // no prefix matched, or a number out of its range
  Conversation,
  Meeting,
  OpenMeeting,
  RejectCall,
  Contact,
  Recording,
  Transcription,
  Secured,
};

struct TQ3XMainSceneAction {
  TQ3XMainSceneActionKind Kind = TQ3XMainSceneActionKind::None;
  // The conversation id (0 to 4294967295) or the meeting id (signed 64-bit).
  int64_t Id = 0;
  // The meeting UID of a recording or a transcription: the value after its
  // first "=", or the whole value without one.
  std::string MeetingUid;
};

// The prefixes are tried in a fixed order; the first that starts AAction
// decides.
TQ3XMainSceneAction ParseMainSceneAction(std::string_view AAction);

}  // namespace q3x
