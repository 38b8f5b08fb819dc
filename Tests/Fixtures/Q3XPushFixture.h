// The management server's push channel for tests: a WebSocket server over
// TLS on 127.0.0.1 that accepts only the resource "/meet/qcl". It records
// every text message it reads, answers an "AUTH ..." line with the scripted
// answer and an "ONLINE_STATUS ..." line with "ONLINE_STATUS_ACK" unless told
// to withhold it, and sends whatever a test pushes to the newest
// connection. In stall mode it stops reading once it has answered the AUTH
// line, so neither messages nor pings are read and no pong goes back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace q3x::test {

class TPushFixture {
 public:
  // The server's chain file (leaf then issuer) and key.
  TPushFixture(const std::string& AChainFile, const std::string& AKeyFile);
  ~TPushFixture();
  TPushFixture(const TPushFixture&) = delete;
  TPushFixture& operator=(const TPushFixture&) = delete;

  uint16_t Port() const;
  // The answer to an AUTH line; empty: none.
  void SetAuthAnswer(const std::string& AAnswer);
  void SetAcknowledgeOnlineStatus(bool AValue);
  void SetStallAfterAuth(bool AValue);
  // Sends AMsg on the newest open connection.
  void Push(const std::string& AMsg);
  // Closes the newest connection's socket without a closing handshake.
  void Drop();

  // The text messages read, over every connection, in order.
  std::vector<std::string> Received() const;
  // The WebSocket connections accepted so far.
  int Connections() const;
  // The resources the upgrade requests asked for, refused ones too.
  std::vector<std::string> Targets() const;

 private:
  struct TImpl;
  std::shared_ptr<TImpl> FImpl;
};

}  // namespace q3x::test
