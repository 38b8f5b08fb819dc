// The loopback meeting server's WebSocket way in: a plain (ws) listener on
// a loopback address. The request's query names the meeting ("meetingid");
// every framework message travels as one binary message both ways, bounded
// by the largest framework message. The requests' targets are kept for the
// tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServer.h"

namespace q3x::meetingserver {

class TMeetingServerWebSocketFrontEnd {
 public:
  // Raises for an address outside 127/8 or one that cannot be bound; port
  // 0 takes a free one.
  TMeetingServerWebSocketFrontEnd(std::shared_ptr<TMeetingServer> AServer, const std::string& AHost,
                                  uint16_t APort);
  ~TMeetingServerWebSocketFrontEnd();
  // "host:port" as bound.
  std::string Address() const;
  uint16_t Port() const;
  // The request target ("/?meetingid=…") of each connection, in order.
  std::vector<std::string> Targets();
  void Stop();

  struct TImpl;

 private:
  std::shared_ptr<TImpl> FImpl;
};

}  // namespace q3x::meetingserver
