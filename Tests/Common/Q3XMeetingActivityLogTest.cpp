// The meeting activity line: "LogMeetingActivity;<who>;<activity>;<value>;"
// at info level with the caller as sender, and nothing at all without the
// switch.
#include <gtest/gtest.h>

#include "Common/Q3XMeetingActivityLog.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::meeting_activity_log_test {
namespace {

class TActivitySender final : public TObject {
 public:
  std::string ClassName() const override { return "TActivitySender"; }
};

TEST(MeetingActivityLog, WritesOneLinePerActivity) {
  struct TCase {
    const char* Who;
    const char* Activity;
    const char* Value;
    const char* Line;
  };
  const TCase cases[] = {
      {"Alice", cActivityJoinMeeting, "", "LogMeetingActivity;Alice;JoinMeeting;;"},
      {"Alice", cActivityStartSpeaking, "", "LogMeetingActivity;Alice;StartSpeaking;;"},
      {cMeetingActivityWhoClient, cActivityStopRecording, "", "LogMeetingActivity;QCL;StopRecording;;"},
      {cMeetingActivityWhoClient, cActivityVoiceActivationDelay, "300",
       "LogMeetingActivity;QCL;VoiceActivationDelay;300;"},
      {cMeetingActivityWhoClient, cActivityNewMeetingMode, "conference",
       "LogMeetingActivity;QCL;NewMeetingMode;conference;"},
      // Texts are taken as they are: no format is expanded.
      {"100%s", cActivityLeaveMeeting, "", "LogMeetingActivity;100%s;LeaveMeeting;;"},
      // A nick name cannot start a line of its own.
      {"Eve\nLogMeetingActivity;QCL;StopRecording;", cActivityJoinMeeting, "",
       "LogMeetingActivity;Eve LogMeetingActivity;QCL;StopRecording;;JoinMeeting;;"},
  };
  const TActivitySender sender;
  for (const TCase& c : cases) {
    test::TLogCapture log;
    LogMeetingActivity(true, &sender, c.Who, c.Activity, c.Value);
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u) << c.Line;
    EXPECT_EQ(lines[0].Text, c.Line);
    EXPECT_EQ(lines[0].Level, lvInfo);
    EXPECT_EQ(lines[0].Category, "TActivitySender");
  }
}

TEST(MeetingActivityLog, WritesNothingWithoutTheSwitch) {
  test::TLogCapture log;
  const TActivitySender sender;
  LogMeetingActivity(false, &sender, "Alice", cActivityJoinMeeting, "");
  LogMeetingActivity(false, &sender, cMeetingActivityWhoClient, cActivityNewMeetingMode, "fusion");
  EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
}  // namespace q3x::meeting_activity_log_test
