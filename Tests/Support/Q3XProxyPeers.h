// Real HTTP peers for tests, each started by the test in a private folder on
// a free loopback port (new ports and a new start, up to three times, when a
// start fails) and stopped at the end: squid with Basic or with Digest proxy
// authentication (user files made here), tinyproxy with Basic, and nginx
// serving https with a certificate of a test CA and plain http.
// They run unprivileged: started as root, squid and tinyproxy drop to
// "nobody".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Support/Q3XChildProcess.h"

namespace q3x::test {

// Waits until something accepts on 127.0.0.1:APort.
bool WaitForLoopbackPort(uint16_t APort, int ATimeoutMs = 10000);

class TProxyPeer {
 public:
  enum class TKind { SquidBasic, SquidDigest, TinyproxyBasic };
  // AUser/APassword: the one account the proxy accepts. AAccessRules
  // (squid): acl and http_access lines placed before the rule that admits
  // the account. Squid asks only 127.0.0.1 for names, so nothing leaves the
  // loopback. AConnectPorts: the only ports tinyproxy tunnels to with
  // CONNECT (empty: any).
  TProxyPeer(TKind AKind, const std::string& AUser, const std::string& APassword,
             const std::string& AAccessRules = {}, const std::vector<uint16_t>& AConnectPorts = {});
  ~TProxyPeer();
  TProxyPeer(const TProxyPeer&) = delete;
  TProxyPeer& operator=(const TProxyPeer&) = delete;

  bool Ok() const { return FOk; }
  uint16_t Port() const { return FPort; }
  // The access log as written so far (squid: one line per request, with the
  // user name).
  std::string AccessLog() const;
  const std::string& Folder() const { return FFolder; }

 private:
  // One start on FPort: true once the proxy accepts there.
  bool StartOn(const std::string& AUser, const std::string& APassword, const std::string& AAccessRules,
               const std::vector<uint16_t>& AConnectPorts);
  TKind FKind;
  std::string FFolder;
  uint16_t FPort = 0;
  bool FOk = false;
  TChildProcess FProcess;
};

class TNginxPeer {
 public:
  // AChainFile: the server certificate followed by its intermediates; empty:
  // plain http only. AExtraLocations: more "location" blocks for both
  // servers. ALogFormat: the access log's line format, nginx's own when
  // empty.
  TNginxPeer(const std::string& AChainFile, const std::string& AKeyFile,
             const std::string& AExtraLocations = {}, const std::string& ALogFormat = {});
  ~TNginxPeer();
  TNginxPeer(const TNginxPeer&) = delete;
  TNginxPeer& operator=(const TNginxPeer&) = delete;

  bool Ok() const { return FOk; }
  uint16_t HttpsPort() const { return FHttpsPort; }
  uint16_t HttpPort() const { return FHttpPort; }
  // What the access log holds so far, one line a request.
  std::string AccessLog() const;

 private:
  // One start on FHttpsPort and FHttpPort: true once nginx accepts there.
  bool StartOn(const std::string& AChainFile, const std::string& AKeyFile, const std::string& AExtraLocations,
               const std::string& ALogFormat);
  std::string FFolder;
  uint16_t FHttpsPort = 0, FHttpPort = 0;
  bool FOk = false;
  TChildProcess FProcess;
};

// The text nginx answers on "/hello".
inline constexpr const char* kNginxHello = "hello from nginx\n";

}  // namespace q3x::test
