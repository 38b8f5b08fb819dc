// The contract of the transports: one network client per network layer
// carries the framework's blocks to the server and reports the connection's
// events through a callback. Each transport registers, at start-up, the
// routine that creates its client under its layer; the factory turns a
// layer into a new client.
//
// Calling order every user follows and every transport accepts:
// SetProxytSettings, SetNetworkMonitor, Connect; then Send calls one way and
// Receive, Connected, ConnectionFail, Disconnected the other way; finally
// Disconnect and/or the release of the client. A client is never
// reconnected. Transports report failures through ConnectionFail, never by
// raising, and may call the callback from any of their threads.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Network/Core/Client/Q3XMsgReceiver.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Qos/Q3XNetworkMonitor.h"
#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

enum class TQ3XNetworkLayer : uint8_t {
  nlAuto = 0,
  nlHTTP1 = 1,
  nlWebSocket = 2,
  nlQuic = 3,
  nlTCP = 4,
  nlMux = 5
};
using enum TQ3XNetworkLayer;
inline constexpr int cNetworkLayerCount = 6;

// The layer's identifier ("nlAuto" ... "nlMux"), as error texts show it.
std::string NetworkLayerName(TQ3XNetworkLayer ALayer);

// Why a connection failed.
enum class TQ3XConnectionError : uint8_t { ceTimeout = 0, ceRejected = 1, ceCertificate = 2 };
using enum TQ3XConnectionError;

struct IQ3XNetworkClientCallback : virtual IQ3XMsgReceiver {
  Q3X_INTERFACE(IQ3XNetworkClientCallback, IQ3XMsgReceiver, "{7A3E9C51-2D84-4F6B-B1A7-5C0E8D2F4B93}")
  // The transport connection is established.
  virtual void Connected() = 0;
  // The connection was not established or was refused; AErrorMsg is the
  // transport's description of the cause.
  virtual void ConnectionFail(TQ3XConnectionError AConnectionError, const std::string& AErrorMsg) = 0;
  // An established connection has ended.
  virtual void Disconnected() = 0;
};

struct IQ3XNetworkClient : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkClient, IInterface, "{C82B5F17-6E39-4A0D-9D4C-3B7A1E5F8C24}")
  // The proxy settings cache; a transport that goes through no proxy ignores it.
  virtual void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) = 0;
  // The QoS manager, told of every packet taken over for sending.
  virtual void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) = 0;
  // Starts connecting and returns at once; the outcome arrives through
  // AClientCallback. AParams are the connection properties for the server.
  virtual void Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                       const Ptr<IQ3XNetworkClientCallback>& AClientCallback) = 0;
  // Closes the connection; the transport then reports Disconnected.
  virtual void Disconnect() = 0;
  // With the transport's defaults.
  virtual void Send(const TQ3XByteArray& AData) = 0;
  virtual void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) = 0;
  // ALogicalChannel: the sending object's framework address, so that a
  // transport that multiplexes streams keeps each sender's messages in order.
  virtual void Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable,
                    TQ3XMsgPriority APriority) = 0;
  // The transport's display name.
  virtual std::string GetNetworkLayerName() = 0;
};

// The declarations of what each network client writes its own way (the
// connection, its end and the full Send), written once for the clients'
// class bodies.
#define Q3X_NETWORK_CLIENT_TRANSPORT                                                                        \
  void Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,                             \
               const Ptr<IQ3XNetworkClientCallback>& AClientCallback) override;                             \
  void Disconnect() override;                                                                               \
  void Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable, TQ3XMsgPriority APriority) \
      override

struct IQ3XNetworkClientFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkClientFactory, IInterface, "{3D9F1B72-8A56-4C0E-A3B8-6F2D9C4E1A57}")
  // Despite its name: a new, unconnected network client of the layer.
  virtual Ptr<IQ3XNetworkClient> CreateNetworkClientFactory(TQ3XNetworkLayer ANetworkLayer) = 0;
};

// A routine that returns a new, unconnected network client.
using TQ3XNetworkClientCreator = Ptr<IQ3XNetworkClient> (*)();

// The six creator slots, one per layer. Written while the program starts
// (each transport's start-up function registers its creator) and read
// afterwards. A second registration replaces the first.
void RegisterNetworkClientCreator(TQ3XNetworkLayer ALayer, TQ3XNetworkClientCreator ACreator);
// Nil when none is registered.
TQ3XNetworkClientCreator GetNetworkClientCreator(TQ3XNetworkLayer ALayer);

// Start-up of the unit: registers IQ3XNetworkClient with the invoke registry.
void InitializeNetworkClientUnit();

}  // namespace q3x
