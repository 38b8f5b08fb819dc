// The two HTTPS requests of the HTTP tunnel: the receiving connection, a
// GET whose answer body is an endless stream of chunks from the server,
// and the sending connection, a POST whose body is the stream of chunks to
// the server. Both are proxy-aware clients, declare a fixed content length
// (the connection's byte allowance) and serve the chunk framing as its
// carrier. A redirect is followed only within the server's own origin: the
// request carries the meeting id and the login.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Network/HTTP1/Q3XTCPMessageExchanger.h"

namespace q3x {

inline constexpr int64_t cHTTPTunnelConnectionLimit = 2146435072;
inline constexpr char cHTTPTunnelPath[] = "/Q3X_http_tunneled_connection/index.html";
inline constexpr char cHTTPTunnelTransportLayer[] = "HTTPS";

class TQ3XBaseHTTPTunnelClient : public TQ3XProxyManager, public IQ3XChunkConnection {
 public:
  TQ3XBaseHTTPTunnelClient();
  ~TQ3XBaseHTTPTunnelClient() override;

  virtual std::string GetURI(const std::string& AUserName, const std::string& AMeetingID) = 0;
  // The base part: host and port applied again, a new TLS layer; true.
  virtual bool ConnectHTTPTunnel(const std::string& AUserName, const std::string& AMeetingID,
                                 const std::string& AOSVersion);
  void SetSecurity(bool ASecured) { SetSecuredState(ASecured); }

  int64_t ContentLength() const { return FContentLength; }
  void SetContentLength(int64_t AValue) { FContentLength = AValue; }
  bool IgnoreDisconnect() const { return FIgnoreDisconnect; }
  // The server URL requests go to (scheme, host and the port when needed).
  std::string ServerUrl() const;

  // Whether the connection is open; kept as the state last seen.
  bool Connected() override;
  bool LastSeenConnected() const { return FLastSeen.load(); }
  // Closes without telling the peer; the disconnect handler hears of it.
  void CloseTunnel();
  // From another thread: the connection attempt in progress gives up (its
  // wait on the network ends) and no further attempt is made.
  void AbortConnecting() {
    FAborted = true;
    CutWaitingRequest();
  }
  bool Aborted() const { return FAborted.load(); }
  // Called when the connection ended (unless ignored).
  std::function<void(TQ3XBaseHTTPTunnelClient* AClient)> OnDisconnected;

  // The chunk framing's carrier.
  void WriteBuffered(const uint8_t* AData, size_t ASize) override;
  void ReadExactly(uint8_t* AInto, size_t ASize) override;
  void SetReadTimeout(int AMilliseconds) override { FChunkReadTimeout = AMilliseconds; }
  void CloseConnection() override { CloseTunnel(); }

 protected:
  virtual void DoOnDisconnected();
  // A redirect answer that leaves the server's origin: one warning naming
  // the host, and true (the attempt fails).
  bool RefusedRedirect();
  // The connection now carries the tunnel: its end will be reported.
  void MarkOpen() { FOpen = true; }

  int64_t FContentLength = cHTTPTunnelConnectionLimit;
  std::atomic<bool> FIgnoreDisconnect{false};

 private:
  std::atomic<bool> FLastSeen{false};
  std::atomic<bool> FOpen{false};
  std::atomic<int> FChunkReadTimeout{0};
  std::atomic<bool> FAborted{false};
};

class TQ3XHTTPTunnelClientRecv : public TQ3XBaseHTTPTunnelClient {
 public:
  TQ3XHTTPTunnelClientRecv(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache, bool ASkipProxyRetriever);
  // The path with username, meetingid and contentlength, transport HTTPS.
  std::string GetURI(const std::string& AUserName, const std::string& AMeetingID) override;
  bool ConnectHTTPTunnel(const std::string& AUserName, const std::string& AMeetingID,
                         const std::string& AOSVersion) override;
  bool SendGet(const std::string& AUserName, const std::string& AMeetingID);

 private:
  Ptr<IQ3XProxySettingsCache> FProxySettingsCache;
  bool FSkipProxyRetriever;
};

class TQ3XHTTPTunnelClientSend : public TQ3XBaseHTTPTunnelClient {
 public:
  // The path with username and meetingid, transport HTTPS.
  std::string GetURI(const std::string& AUserName, const std::string& AMeetingID) override;
  bool ConnectHTTPTunnel(const std::string& AUserName, const std::string& AMeetingID,
                         const std::string& AOSVersion) override;
  bool SendPost(const std::string& APath);
  const std::string& Login() const { return FLogin; }
  void SetLogin(const std::string& AValue) { FLogin = AValue; }

 private:
  std::string FLogin;
};

}  // namespace q3x
