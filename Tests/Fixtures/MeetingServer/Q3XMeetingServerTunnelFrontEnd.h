// The loopback meeting server's HTTP tunnel way in: HTTPS on a loopback
// address. A GET to the tunnel path is answered 200 with an endless stream
// of chunks (16-bit big-endian headers, bit 15 "more", 0x0000 ending the
// connection's allowance); the first POST (Content-Length 0) is answered
// 200, the second is never answered and its body is read as chunks. The
// two requests meet in one session by their "username"; fragments are
// joined per session. Fault switches: an early end marker, a lowered
// allowance, a refusal of POSTs, a redirect, closing every connection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServer.h"

namespace q3x::meetingserver {

struct TTunnelRequest {
  std::string Method;
  std::string Target;
  // The header lines as they came, "Name: value" each.
  std::vector<std::string> Headers;
  std::string Header(const std::string& AName) const;
};

class TMeetingServerTunnelFrontEnd {
 public:
  // Raises for an address outside 127/8, one that cannot be bound or a
  // certificate that does not load; port 0 takes a free one.
  TMeetingServerTunnelFrontEnd(std::shared_ptr<TMeetingServer> AServer, const std::string& AHost,
                               uint16_t APort, const std::string& AChainFile, const std::string& AKeyFile);
  ~TMeetingServerTunnelFrontEnd();
  std::string Address() const;
  uint16_t Port() const;
  void Stop();

  std::vector<TTunnelRequest> Requests();
  // Waits (real time, bounded) until ACount requests came.
  bool WaitForRequests(size_t ACount, int ATimeoutMs);

  // Fault switches.
  // Each GET answer carries at most this many bytes (headers included).
  void SetServerLimit(int64_t ALimit);
  // The next chunk written to a client is preceded by an end marker, which
  // ends that GET connection.
  void SendMarkerSoon();
  // POSTs are answered 403 Forbidden (the body requests too).
  void SetRefusePosts(bool AOn);
  // POSTs are never answered: the connection stays open until the client
  // closes it.
  void SetSilentPosts(bool AOn);
  // The next ACount requests are answered 302 to ALocation.
  void SetRedirect(const std::string& ALocation, int ACount);
  // Closes every tunnel connection.
  void CloseAll();

  struct TImpl;

 private:
  std::shared_ptr<TImpl> FImpl;
};

}  // namespace q3x::meetingserver
