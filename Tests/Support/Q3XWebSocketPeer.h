// A real WebSocket server for tests: python3-websockets on a free loopback
// port (see Helpers/ws_test_server.py for what it answers), over TLS when a
// leaf is given (the leaf's chain file is the leaf then its issuer). Its
// pid is kept so a test can freeze it (SIGSTOP) and wake it (SIGCONT); it
// is stopped by that pid when the object goes.
#pragma once

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Support/Q3XChildProcess.h"
#include "Support/Q3XTestCA.h"

namespace q3x::test {

inline std::string WebSocketPeerScript() {
  return std::string(VEXLO_SOURCE_DIR) + "/Tests/Helpers/ws_test_server.py";
}

class TWebSocketPeer {
 public:
  // AChainFile empty: plain ws.
  // AExtra: more options of the script ("--host", "--port", "--greet-path").
  explicit TWebSocketPeer(const std::string& AChainFile = {}, const std::string& AKeyFile = {},
                          const std::vector<std::string>& AExtra = {}) {
    // Debian's own interpreter, which has python3-websockets.
    std::vector<std::string> args{"/usr/bin/python3", WebSocketPeerScript(), "--ready-fd", "{fd}"};
    if (!AChainFile.empty()) args.insert(args.end(), {"--cert", AChainFile, "--key", AKeyFile});
    args.insert(args.end(), AExtra.begin(), AExtra.end());
    const std::string line = StartReporting(FProcess, args);
    FPort = static_cast<uint16_t>(std::atoi(line.c_str()));
  }
  ~TWebSocketPeer() {
    if (FProcess.Pid() > 0) kill(FProcess.Pid(), SIGCONT);
  }
  TWebSocketPeer(const TWebSocketPeer&) = delete;
  TWebSocketPeer& operator=(const TWebSocketPeer&) = delete;

  bool Ok() const { return FPort != 0; }
  uint16_t Port() const { return FPort; }
  pid_t Pid() const { return FProcess.Pid(); }
  void Freeze() { kill(FProcess.Pid(), SIGSTOP); }
  void Thaw() { kill(FProcess.Pid(), SIGCONT); }

 private:
  TChildProcess FProcess;
  uint16_t FPort = 0;
};

}  // namespace q3x::test
