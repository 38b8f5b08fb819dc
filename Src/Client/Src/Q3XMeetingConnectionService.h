// The meeting connection service as the application shell sees it: who is
// told of connection changes, whether a meeting is connected and which, and
// the objects the shell hands it (the output writer of the headless mode,
// the in-app notifications, the connector that runs a connection).
#pragma once

#include <cstdint>
#include <string>

#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "UI/Q3XUINotificationManager.h"

namespace q3x {

enum class TQ3XDisconnectionKind : uint8_t { StopMeeting, NormalDisconnection, UnWantedDisconnection };

struct IQ3XMeetingConnector;

// Told on the main thread when a meeting connection is made, ends or fails.
struct IQ3XMeetingConnectorListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnectorListener, IInterface, "{3C8F1E27-A5D4-4B96-9E03-7D1B6C2A8F45}")
  virtual void OnMeetingConnected(const Ptr<IQ3XMeetingConnector>& Sender) = 0;
  virtual void OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>& Sender,
                                     TQ3XDisconnectionKind AKind) = 0;
  virtual void OnMeetingConnectionError(const Ptr<IQ3XMeetingConnector>& Sender) = 0;
};

// Runs one meeting connection with its splash screen and dialogs.
struct IQ3XMeetingConnector : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnector, IInterface, "{A6A2E8F1-9DB6-47B4-A44A-C3D9EB1BCE8F}")
  // "<meeting unique id>@<server>" of the meeting connected now; empty when
  // none.
  virtual std::string CurrentMeetingId() = 0;
  // The connector holds its listeners weakly; adding one twice keeps one.
  virtual void AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) = 0;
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
  virtual Ptr<IQ3XMeetingConnector> GetMeetingConnector() = 0;
};

}  // namespace q3x
