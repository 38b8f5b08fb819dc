// The lines a headless client writes for its parent about the meeting's
// chat and the local user's rights: "webrtc_command " and the Base64 text
// (standard alphabet, padded, on one line) of a JSON document in which
// every character below 32 and above 127 is a \u escape of its UTF-16
// units, quotes and backslashes escaped too; ill-formed UTF-8 becomes
// U+FFFD. The chat text and its author come from other participants.
#pragma once

#include <string>

#include "Common/Q3XInMeetingRights.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x {

// The "webrtc_command " documents: JSON text in which every character
// below 32 and above 127 is a \u escape (UTF-16 units), quotes and
// backslashes escaped too.
std::string ChatMessageDocument(const std::string& AAuthor, const std::string& AMessage, TDateTime ADate);
std::string RightsDocument(TQ3XInMeetingRights ARights);
// "webrtc_command " and the Base64 text of the document, on one line.
std::string WebRtcCommandLine(const std::string& ADocument);

}  // namespace q3x
