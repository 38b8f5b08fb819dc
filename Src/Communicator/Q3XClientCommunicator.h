// The client's connection to one meeting server. Every connection attempt
// builds the framework's stack in a fixed order (scrambling builder, the
// network client of the configured layer, the client remote gateway, the
// comm framework, the QoS manager, the message receiver), publishes the
// shared parts in the application context and connects. The server's first
// packet is the session id (decimal UTF-16 text): it becomes the site and
// the login goes out; later packets go to the message receiver. The owner
// hears the outcome through four handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Comm/Q3XCommFramework.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Network/Core/Client/Q3XNetworkClient.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClosure.h"

namespace q3x {

// The owner's handlers: a rejection with its code (0 unspecified, 2
// authentication refused, 6 authentication server unreachable, 8 already
// connected to a meeting); the end of the connection with
// "DisconnectionUnwanted", or "" when it was expected.
using TQ3XOnRejectEvent = std::function<void(int32_t AErrorCode)>;
using TQ3XOnDisconnectedEvent = std::function<void(const std::string& AReason)>;

inline constexpr char cDisconnectionUnwanted[] = "DisconnectionUnwanted";

// The rejection code the owner hears for a login result.
int32_t RejectCodeOfAuthError(TQ3XAuthErrCode ACode);

// Makes the QoS manager of an attempt from the framework's end point
// factory, the side (false: client) and the login.
using TQ3XQoSManagerCreator = std::function<Ptr<IQ3XNetworkMonitor>(
    const Ptr<IQ3XCommEndPointFactory>& AEndPointFactory, bool AServerSide, const std::string& ALogin)>;

enum class TNetworkProtocol : uint8_t { npInternal, npTCP, npUDP };

struct IQ3XClientCommunicator : virtual IInterface {
  Q3X_INTERFACE(IQ3XClientCommunicator, IInterface, "{9B4E2A71-5C38-4D06-8F1A-3E7C6B2D9A45}")
  // AMeetingID: the meeting's unique id, "@" and the server hosting it.
  virtual void Connect(const std::string& ANickName, const TQ3XServer& AServer, const std::string& AMeetingID,
                       bool AForceConnect) = 0;
  virtual void Disconnect() = 0;
  virtual std::string GetMyNickname() = 0;
  virtual void SetOnConnected(TNotifyEvent AValue) = 0;
  virtual TNotifyEvent GetOnConnected() = 0;
  virtual void SetOnConnectRejected(TQ3XOnRejectEvent AValue) = 0;
  virtual TQ3XOnRejectEvent GetOnConnectRejected() = 0;
  virtual void SetOnDisconnected(TQ3XOnDisconnectedEvent AValue) = 0;
  virtual TQ3XOnDisconnectedEvent GetOnDisconnected() = 0;
  virtual void SetOnConnectionError(TNotifyEvent AValue) = 0;
  virtual TNotifyEvent GetOnConnectionError() = 0;
  virtual void SetBus(const Ptr<IQ3XBus>& AValue) = 0;
  virtual Ptr<IQ3XBus> GetBus() = 0;
};

// What the last connection error of a communicator was: its kind and the
// transport's text. The text is handed out once.
struct IQ3XClientCommunicatorError : virtual IInterface {
  Q3X_INTERFACE(IQ3XClientCommunicatorError, IInterface, "{2E6C9A41-7B5D-4F38-8C1E-D4A7B3F60E92}")
  virtual TQ3XConnectionError GetConnectionError() = 0;
  // The text of the last connection error, cleared by the call.
  virtual std::string TakeConnectionErrorMsg() = 0;
};

// A new communicator for the layer. AContext is the application context it
// publishes in and reads "IniConfig" and "proxySettingsCache" from;
// ACommFrameworkFactory makes each attempt's framework (assertion "cff");
// AQoSManagerCreator each attempt's QoS manager (empty: the communicator's
// own QoS manager factory). From construction to destruction the context
// holds the communicator's "CPUManager" and "CPUUsageManager".
Ptr<IQ3XClientCommunicator> CreateClientCommunicator(
    const Ptr<IQ3XApplicationContext>& AContext, TQ3XNetworkLayer ANetworkLayer,
    const Ptr<IQ3XCommFrameworkFactory>& ACommFrameworkFactory, TQ3XQoSManagerCreator AQoSManagerCreator);

}  // namespace q3x
