#include "Common/Q3XMeetingActivityLog.h"

#include <algorithm>
#include <string>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

std::string WithoutLineBreaks(std::string_view AText) {
  std::string line(AText);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
}

void LogMeetingActivity(bool AEnabled, const TObject* ASender, std::string_view AWho,
                        std::string_view AActivity, std::string_view AValue) {
  if (!AEnabled) return;
  // A nick name comes from another participant: a line break in it would
  // start a forged line of its own.
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogInfo(ASender, "%s;%s;%s;%s;",
                  {std::string("LogMeetingActivity"), WithoutLineBreaks(AWho), WithoutLineBreaks(AActivity),
                   WithoutLineBreaks(AValue)});
}

}  // namespace q3x
