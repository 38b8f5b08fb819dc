// The meeting connection service as the application shell sees it: who is
// told of connection changes, whether a meeting is connected and which, and
// the objects the shell hands it (the output writer of the headless mode,
// the in-app notifications, the connector that runs a connection).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

enum class TQ3XDisconnectionKind : uint8_t { StopMeeting, NormalDisconnection, UnWantedDisconnection };

struct IQ3XMeetingConnector;

// What a connection needs to know of the meeting to join.
struct IQ3XMeetingConnectionEssentialInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnectionEssentialInfos, IInterface, "{6F2B8D14-3A7C-4E59-B1D0-9C4E2A7F5B36}")
  virtual std::string GetMeetingUid() = 0;
  virtual void SetMeetingUid(const std::string& AValue) = 0;
  virtual std::string GetPinCode() = 0;
  virtual void SetPinCode(const std::string& AValue) = 0;
  virtual int64_t GetMeetingId() = 0;
  virtual void SetMeetingId(int64_t AValue) = 0;
  virtual std::string GetMeetingName() = 0;
  virtual void SetMeetingName(const std::string& AValue) = 0;
  virtual std::string GetMeetingCreator() = 0;
  virtual void SetMeetingCreator(const std::string& AValue) = 0;
  virtual bool GetLoggedUserIsOrganizer() = 0;
  virtual void SetLoggedUserIsOrganizer(bool AValue) = 0;
  virtual std::string GetServerAddress() = 0;
  virtual void SetServerAddress(const std::string& AValue) = 0;
  virtual std::string GetServerRelayAddress() = 0;
  virtual void SetServerRelayAddress(const std::string& AValue) = 0;
  virtual bool GetIsCall() = 0;
  virtual void SetIsCall(bool AValue) = 0;
  virtual bool GetAudioOnly() = 0;
  virtual void SetAudioOnly(bool AValue) = 0;
};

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
  // The PIN identifier of that meeting; empty when none.
  virtual std::string CurrentPinId() = 0;
  // The connector holds its listeners weakly; adding one twice keeps one.
  virtual void AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) = 0;
  // Tells the listeners that the meeting ended (TQ3XDisconnectionKind::StopMeeting).
  virtual void StopMeeting() = 0;
};

struct IQ3XMeetingConnectionService : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnectionService, IInterface, "{48C00260-98B4-4D33-823A-0AFEBA54153C}")
  // Observers are told of every connection change, with the service as the
  // subject.
  virtual void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  // Queues, on the main thread's queue, a connection to the meeting the
  // infos describe, and returns at once.
  virtual void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) = 0;
  // The account the next connections use.
  virtual void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) = 0;
  // The meeting the next AsyncConnect(AUniqueMeetingId, APinCode) joins.
  virtual void SetMeetingInfos(const std::string& AMeetingId, const std::string& AMeetingName,
                               const std::string& AMeetingCreator,
                               const std::vector<std::string>& AOrganizersEmails,
                               const std::string& AServerAddress, const std::string& AServerRelayAddress,
                               bool AIsCall, bool AAudioOnly) = 0;
  // Joins the meeting AUniqueMeetingId at once (main thread); the PIN code
  // may be empty. The outcome reaches the meeting connector's listeners.
  virtual void Connect(const std::string& AUniqueMeetingId, const std::string& APinCode) = 0;
  // Connects in the background to the meeting of SetMeetingInfos; the
  // outcome reaches the meeting connector's listeners.
  virtual void AsyncConnect(const std::string& AUniqueMeetingId, const std::string& APinCode) = 0;
  // Connects again to the last meeting.
  virtual void Retry() = 0;
  // The current or last meeting was a call.
  virtual bool GetIsCall() = 0;
  virtual bool GetConnected() = 0;
  // A connection is being set up.
  virtual bool GetConnecting() = 0;
  // The unique id of the meeting connected or being connected.
  virtual std::string GetUniqueMeetingId() = 0;
  virtual int64_t GetMeetingId() = 0;
  // Main thread only: false while a connection is being set up; else
  // disconnects the connected meeting through its connector and answers
  // its result (true when nothing is connected).
  virtual bool Disconnect() = 0;
  // A failed connection writes "meeting-connection-failure" through the
  // writer's WriteError.
  virtual void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) = 0;
  virtual void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) = 0;
  virtual void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) = 0;
  virtual Ptr<IQ3XMeetingConnector> GetMeetingConnector() = 0;
};

}  // namespace q3x
