// What the headless mode needs of the meeting connection service: it writes
// the line "meeting-connection-failure" through the output writer it is
// given when a meeting connection fails.
#pragma once

#include "Common/CommandLine/Q3XOutputWriter.h"

namespace q3x {

struct IQ3XMeetingConnectionService : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnectionService, IInterface, "{93C5A7E1-4D2B-4F60-8E1A-B6F0C3D82954}")
  virtual void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AOutputWriter) = 0;
};

}  // namespace q3x
