// The meeting activity log: one machine-readable line per meeting event,
// "LogMeetingActivity;<who>;<activity>;<value>;", written to the program log
// at info level with the caller as sender, when the program was started
// with "/LogMeetingActivity". Who is a participant's nick name, or "QCL" for
// events of the meeting or of this client as a whole; the value is empty
// when the activity has none. A line break inside a field becomes a blank.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

inline constexpr char cMeetingActivityWhoClient[] = "QCL";

// The activity names the program writes.
inline constexpr char cActivityJoinMeeting[] = "JoinMeeting";
inline constexpr char cActivityLeaveMeeting[] = "LeaveMeeting";
inline constexpr char cActivityStartSpeaking[] = "StartSpeaking";
inline constexpr char cActivityStopSpeaking[] = "StopSpeaking";
inline constexpr char cActivityStartRecording[] = "StartRecording";
inline constexpr char cActivityVoiceActivationDelay[] = "VoiceActivationDelay";
inline constexpr char cActivityVoiceDeactivationDelay[] = "VoiceDeactivationDelay";
inline constexpr char cActivityNewMeetingMode[] = "NewMeetingMode";
inline constexpr char cActivityResumeRecording[] = "ResumeRecording";
inline constexpr char cActivityPauseRecording[] = "PauseRecording";
inline constexpr char cActivityStopRecording[] = "StopRecording";

// AText with each carriage return and line feed replaced by a blank: one
// line, whatever another participant sent.
std::string WithoutLineBreaks(std::string_view AText);

// Nothing unless AEnabled (the "/LogMeetingActivity" switch the caller got
// at construction); otherwise the line above, ASender as its sender.
void LogMeetingActivity(bool AEnabled, const TObject* ASender, std::string_view AWho,
                        std::string_view AActivity, std::string_view AValue);

}  // namespace q3x
