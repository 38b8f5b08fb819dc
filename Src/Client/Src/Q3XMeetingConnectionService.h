// The meeting connection service as the application shell sees it: who is
// told of connection changes, whether a meeting is connected and which, and
// the objects the shell hands it (the output writer of the headless mode,
// the in-app notifications, the connector that runs a connection).
#pragma once

#include <cstdint>

#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "UI/Q3XUINotificationManager.h"

namespace q3x {

// Runs one meeting connection with its splash screen and dialogs.
struct IQ3XMeetingConnector : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnector, IInterface, "{A6A2E8F1-9DB6-47B4-A44A-C3D9EB1BCE8F}")
};

struct IQ3XMeetingConnectionService : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnectionService, IInterface, "{48C00260-98B4-4D33-823A-0AFEBA54153C}")
  // Observers are told of every connection change, with the service as the
  // subject.
  virtual void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual bool GetConnected() = 0;
  virtual int64_t GetMeetingId() = 0;
  // A failed connection writes "meeting-connection-failure" through the
  // writer's WriteError.
  virtual void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) = 0;
  virtual void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) = 0;
  virtual void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) = 0;
};

}  // namespace q3x
