// The TLS connection of a syslog sink over TLS. The network security library
// registers the connector at start-up, so the logging library does not link
// it; without a connector a TLS sink cannot connect.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace q3x {

class TQ3XSysLogSecureChannel {
 public:
  virtual ~TQ3XSysLogSecureChannel() = default;
  // Raises on a broken connection.
  virtual void Write(std::string_view AData) = 0;
};

// Connects to AHost:APort and runs the handshake within ATimeout, checking
// the server's certificate for AHost; raises when that fails.
using TQ3XSysLogSecureConnector = std::function<std::unique_ptr<TQ3XSysLogSecureChannel>(
    const std::string& AHost, uint16_t APort, std::chrono::milliseconds ATimeout)>;

// An empty connector removes it.
void SetSysLogSecureConnector(TQ3XSysLogSecureConnector AConnector);

}  // namespace q3x
