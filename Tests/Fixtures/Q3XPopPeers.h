// Points of presence for tests: nginx serving "/ping.html" over TLS on one
// port of several loopback addresses (127.0.0.2, .3, ...), each address with
// its own delay (the echo module's echo_sleep) and its own body, and a TCP
// relay of ours that holds the first bytes of each connection for a while
// before it passes them on, so that the connection set-up takes longer than
// the request.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Support/Q3XChildProcess.h"

namespace q3x::test {

// One address of the PoP server and what it answers on "/ping.html".
struct TPopSite {
  std::string Address;         // "127.0.0.2"
  double DelaySeconds = 0;     // before the answer
  std::string Body;            // the page; empty: the welcome page
  uint64_t LargeBodySize = 0;  // instead of Body: a file of zeros this large
};

// Whether something accepts on AAddress:APort.
bool AcceptsOn(const std::string& AAddress, uint16_t APort);

class TPopServer {
 public:
  // AChainFile and AKeyFile: a certificate naming every address.
  TPopServer(const std::string& AChainFile, const std::string& AKeyFile, std::vector<TPopSite> ASites);
  ~TPopServer();
  TPopServer(const TPopServer&) = delete;
  TPopServer& operator=(const TPopServer&) = delete;

  bool Ok() const { return FOk; }
  uint16_t Port() const { return FPort; }
  // "address:port" of a site.
  std::string Pop(const std::string& AAddress) const { return AAddress + ":" + std::to_string(FPort); }
  // The access log so far, one line a request.
  std::string AccessLog() const;

 private:
  std::string FFolder;
  uint16_t FPort = 0;
  bool FOk = false;
  TChildProcess FProcess;
};

// Listens on 127.0.0.1; every connection is passed on to the target, the
// client's first bytes only after AHoldMs.
class TDelayRelay {
 public:
  TDelayRelay(const std::string& ATargetAddress, uint16_t ATargetPort, int AHoldMs);
  ~TDelayRelay();
  TDelayRelay(const TDelayRelay&) = delete;
  TDelayRelay& operator=(const TDelayRelay&) = delete;

  uint16_t Port() const { return FPort; }

 private:
  void Serve(int AClient);

  std::string FTargetAddress;
  uint16_t FTargetPort;
  int FHoldMs;
  int FListener = -1;
  uint16_t FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FAcceptor;
  std::vector<std::thread> FConnections;
};

}  // namespace q3x::test
