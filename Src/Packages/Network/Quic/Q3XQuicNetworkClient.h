// The network client of layer nlQuic: framework messages to the meeting
// server over the QUIC library libvexlo_quic.so. One client owns one
// library handle and one loop thread ("QUIC libev") running the library;
// outgoing messages take one library channel per (logical channel,
// reliability, priority), opened on first use and closed by a reaper once
// idle for 10 s. Once the connection is up the connection query goes once
// on the reserved channel 2^63 - 1. The server certificate is checked by a
// client secure layer of its own, for the URI "https://<address>/".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Packages/Network/Core/Client/Q3XNetworkClientBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

// The library's log levels, in its numbering.
enum class TQ3XQuicLogLevel : int32_t { Trace = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Quiche = 5 };

// The reserved channel of the connection query.
inline constexpr int64_t cQuicQueryChannel = INT64_MAX;
// Channels that carried nothing for this long are closed; the reaper's period.
inline constexpr uint32_t cQuicChannelIdleMs = 10000;
inline constexpr int32_t cQuicChannelTableCapacity = 200;

struct IQ3XQuicheNetworkClient : virtual IInterface {
  Q3X_INTERFACE(IQ3XQuicheNetworkClient, IInterface, "{6E1A9F34-2B7C-4D85-9E03-A8C5D1F27B46}")
  // Accepted and ignored.
  virtual void SetDeadline(int64_t ALogicalChannel, bool AReliable, TQ3XMsgPriority APriority,
                           int64_t ADeadLine) = 0;
};

// Send without a channel: logical channel 1, high priority.
class TQ3XQuicNetworkClient : public TQ3XNetworkClientBase, public IQ3XQuicheNetworkClient {
 public:
  Q3X_IMPLEMENTS(TQ3XNetworkClientBase, IQ3XQuicheNetworkClient)
  TQ3XQuicNetworkClient();
  // Destroys the library handle (a running loop returns) and waits for the
  // loop thread.
  ~TQ3XQuicNetworkClient() override;

  // Connect: port "443" of AAddress; the query of AParams with "QUIC".
  // Send: dropped silently before the library has accepted the connection
  // and after its loop has ended.
  Q3X_NETWORK_CLIENT_TRANSPORT;
  using TQ3XNetworkClientBase::Send;
  std::string GetNetworkLayerName() override { return "Quic"; }
  void SetDeadline(int64_t, bool, TQ3XMsgPriority, int64_t) override {}

  struct TImpl;

 private:
  std::shared_ptr<TImpl> FImpl;
  TQ3XJoinableThread FThread;
};

// What the caller is told for the library's reason of a failed connection,
// compared case-sensitively: "timeout" is ceTimeout with "Timeout",
// "certificate" ceCertificate with "Certificate", anything else ceRejected
// with the reason itself.
std::pair<TQ3XConnectionError, std::string> QuicConnectionFailure(const std::string& AReason);

// The threshold of the library's log lines for the option "quicloglevel"
// of ACommandLine: the level of that name in any ASCII case, Error when it
// is absent or unknown.
TQ3XQuicLogLevel QuicLogThresholdOf(const Ptr<IQ3XProperties>& ACommandLine);
// One library line: logged at debug level as "[QUIC: %-7s] %s" with the
// level's name and the trimmed text when ALevel is at or above AThreshold.
void LogQuicLine(TQ3XQuicLogLevel AThreshold, int32_t ALevel, const char* AMessage);

// Start-up: the library's logger, the process-wide packet-loss statistics
// when ACommandLine holds "-showquicstats" (none otherwise), then the
// creator of layer nlQuic (a QUIC client inside the sender QoS mitigation).
// The library is initialised once per process.
void InitializeQuicNetworkClientUnit(const Ptr<IQ3XProperties>& ACommandLine);
// The same over the program's own command line.
void InitializeQuicNetworkClientUnit();

}  // namespace q3x
