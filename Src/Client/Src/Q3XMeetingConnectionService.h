// The meeting connection service and the meeting connector: joining and
// leaving a meeting, who is told of connection changes, whether a meeting is
// connected and which, and the objects the shell hands the service (the
// output writer of the headless mode, the in-app notifications, the
// connector that runs a connection).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

enum class TQ3XDisconnectionKind : uint8_t { StopMeeting, NormalDisconnection, UnWantedDisconnection };

struct IQ3XMeetingConnector;
struct IQ3XClientCommunicator;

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
  // Connects to the meeting AMeetingId ("<meeting unique id>@<server>") on
  // AServer as ANickName; AAltNickName is the name of a retry when the
  // server reports the name as taken. A connection still open is closed
  // first. Main thread only.
  virtual void Connect(const TQ3XServer& AServer, const std::string& AMeetingId, const std::string& ANickName,
                       const std::string& AAltNickName, const std::string& APinCode) = 0;
  // Closes the connection; true when nothing is connected afterwards.
  virtual bool Disconnect() = 0;
  // Tells the listeners that the meeting ended (TQ3XDisconnectionKind::StopMeeting).
  virtual void StopMeeting() = 0;
  // The communicator of the current attempt; none when idle.
  virtual Ptr<IQ3XClientCommunicator> GetClientCommunicator() = 0;
  // "<meeting unique id>@<server>" of the last Connect; empty before any.
  virtual std::string CurrentMeetingId() = 0;
  // The PIN code of the last Connect; empty when none.
  virtual std::string CurrentPinId() = 0;
  // The connector holds its listeners weakly; adding one again moves it to
  // the end of the list.
  virtual void AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) = 0;
  // Tell the listeners still alive, in the order added.
  virtual void BroadcastConnected() = 0;
  virtual void BroadcastDisconnected(TQ3XDisconnectionKind AKind) = 0;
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
  // Joins the meeting AUniqueMeetingId outside the caller's call stack:
  // with a PIN code at once from the stored meeting infos, without one from
  // the user's list of meetings to attend (waiting for the list when the
  // meeting is not in it yet). The outcome reaches the connector's
  // listeners.
  virtual void AsyncConnect(const std::string& AUniqueMeetingId, const std::string& APinCode) = 0;
  // The account the next connections use.
  virtual void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) = 0;
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  // Joins the meeting AUniqueMeetingId at once (main thread) from the
  // stored meeting infos; the PIN code may be empty.
  virtual void Connect(const std::string& AUniqueMeetingId, const std::string& APinCode) = 0;
  // Joins the meeting the infos describe at once (main thread).
  virtual void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) = 0;
  // Main thread only: false while a connection is being set up; else
  // disconnects the connected meeting through its connector and answers
  // its result (true when nothing is connected).
  virtual bool Disconnect() = 0;
  virtual void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) = 0;
  // The meeting the next Connect(AUniqueMeetingId, APinCode) joins.
  virtual void SetMeetingInfos(int64_t AMeetingId, const std::string& AMeetingName,
                               const std::string& AMeetingCreator,
                               const std::vector<std::string>& AOrganizersEmails,
                               const std::string& AServerAddress, const std::string& AServerRelayAddress,
                               bool AIsCall, bool AAudioOnly) = 0;
  virtual bool GetConnected() = 0;
  // A connection is being set up.
  virtual bool GetConnecting() = 0;
  virtual int64_t GetMeetingId() = 0;
  virtual std::string GetMeetingName() = 0;
  virtual std::string GetMeetingCreator() = 0;
  // The unique id of the meeting connected or being connected.
  virtual std::string GetUniqueMeetingId() = 0;
  virtual bool GetIsOrganizer() = 0;
  // The current or last meeting was a call.
  virtual bool GetIsCall() = 0;
  virtual bool GetAudioOnly() = 0;
  // A connection writes "connected-to-meeting", its end
  // "not-connected-to-meeting", a failure "meeting-connection-failure"
  // through the writer's WriteError.
  virtual void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) = 0;
  virtual void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) = 0;
  virtual Ptr<IQ3XMeetingConnector> GetMeetingConnector() = 0;
  // Repeats the last AsyncConnect; nothing before one.
  virtual void Retry() = 0;
};

}  // namespace q3x
