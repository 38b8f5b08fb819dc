// The loopback meeting server's QUIC way in, over the QUIC library's server
// role: a session per connection, started by the connection query on the
// reserved channel 2^63 - 1. Streams keep no order against each other, so
// messages of other channels that arrive before the query are held (at
// most cQuicHeldLimit of them) and handed on once it has arrived. The server
// answers on one reliable channel of high priority per connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServer.h"

namespace q3x::meetingserver {

// Messages held per connection before its query; one more closes it.
inline constexpr size_t cQuicHeldLimit = 1024;

struct TQuicFrontEndOptions {
  std::string CertificateFile;  // PEM: the leaf, then its issuers
  std::string KeyFile;
  // Packets per million that the server drops on sending (the library's
  // loss injector; 0: none).
  uint32_t LossPpm = 0;
};

class TMeetingServerQuicFrontEnd {
 public:
  // Raises for an address outside 127/8 or one that cannot be bound.
  TMeetingServerQuicFrontEnd(std::shared_ptr<TMeetingServer> AServer, const std::string& AHost,
                             uint16_t APort, const TQuicFrontEndOptions& AOptions);
  ~TMeetingServerQuicFrontEnd();
  // "host:port" as bound.
  std::string Address() const;
  void Stop();
  // What the connections did, in the order the server handled it:
  // "<connection> query <text>", "<connection> message <channel> <size>"
  // (a held message when it is handed on), "<connection> closed <channel>",
  // "<connection> ended".
  std::vector<std::string> Events();
  // The queries, in order.
  std::vector<std::string> Queries();

  struct TImpl;

 private:
  std::shared_ptr<TImpl> FImpl;
};

}  // namespace q3x::meetingserver
