// The management server's one port as its push channel sees it, for tests
// whose web services reach the HTTP fixture and whose push channel reaches
// the push fixture: a tunnel that stands for the port, and the proxy
// settings that send only the push channel through it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"

namespace q3x::test {

// Stands for the management server's one port as the push channel sees it:
// an HTTP proxy that answers every CONNECT and joins the connection to the
// push fixture, whatever host and port it names, and keeps those names.
class TPushTunnel {
 public:
  explicit TPushTunnel(uint16_t APushPort) : FPushPort(APushPort) {
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(FListener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FListener, 8) != 0 ||
        getsockname(FListener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    FPort = ntohs(a.sin_port);
    FAcceptor = std::thread([this] { Accept(); });
  }
  ~TPushTunnel() {
    FStopping = true;
    shutdown(FListener, SHUT_RDWR);
    close(FListener);
    if (FAcceptor.joinable()) FAcceptor.join();
    for (std::thread& t : FTunnels) t.join();
  }
  uint16_t Port() const { return FPort; }
  std::vector<std::string> Targets() {
    std::lock_guard g(FLock);
    return FTargets;
  }

 private:
  void Accept() {
    while (!FStopping) {
      pollfd p{FListener, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const int client = accept(FListener, nullptr, nullptr);
      if (client < 0) continue;
      std::lock_guard g(FLock);
      FTunnels.emplace_back([this, client] { Tunnel(client); });
    }
  }
  void Tunnel(int AClient) {
    std::string head;
    char buf[16384];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(AClient, buf, sizeof buf, 0);
      if (n <= 0) {
        close(AClient);
        return;
      }
      head.append(buf, static_cast<size_t>(n));
    }
    // "CONNECT host:port HTTP/1.1"
    const size_t from = head.find(' ') + 1;
    {
      std::lock_guard g(FLock);
      FTargets.push_back(head.substr(from, head.find(' ', from) - from));
    }
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(FPushPort);
    const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
    if (connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        send(AClient, ok.data(), ok.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ok.size())) {
      pollfd p[2] = {{AClient, POLLIN, 0}, {server, POLLIN, 0}};
      while (!FStopping) {
        if (poll(p, 2, 100) < 0) break;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
          if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const ssize_t n = recv(p[i].fd, buf, sizeof buf, 0);
          closed = n <= 0 || send(p[1 - i].fd, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n;
        }
        if (closed) break;
      }
    }
    close(server);
    close(AClient);
  }

  const uint16_t FPushPort;
  int FListener = -1;
  uint16_t FPort = 0;
  std::atomic<bool> FStopping{false};
  std::thread FAcceptor;
  std::mutex FLock;
  std::vector<std::thread> FTunnels;
  std::vector<std::string> FTargets;
};

// The push channel's connections (asked without a path) go through the
// tunnel; the web services go straight to the HTTP fixture. Every asked
// URL is kept.
class TTunnelRetriever final : public TInterfacedObject, public IQ3XProxySettingsRetriever {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetriever)
  TTunnelRetriever(uint16_t ATunnelPort, std::shared_ptr<std::vector<std::string>> AAsked,
                   std::shared_ptr<std::mutex> ALock)
      : FTunnelPort(ATunnelPort), FAsked(std::move(AAsked)), FLock(std::move(ALock)) {}
  Ptr<IQ3XProxySettings> ProxySettingsForURL(const std::string& AURL) override {
    {
      std::lock_guard g(*FLock);
      FAsked->push_back(AURL);
    }
    const bool push = AURL.find('/', AURL.find("://") + 3) == std::string::npos;
    Ptr<IQ3XProxySettings> s = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    s->SetActive(push);
    s->SetProxy(push ? "127.0.0.1" : "");
    s->SetPort(push ? FTunnelPort : 0);
    return s;
  }

 private:
  const uint16_t FTunnelPort;
  std::shared_ptr<std::vector<std::string>> FAsked;
  std::shared_ptr<std::mutex> FLock;
};

class TTunnelRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  explicit TTunnelRetrieverFactory(uint16_t ATunnelPort) : FTunnelPort(ATunnelPort) {}
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, TTunnelRetriever>(FTunnelPort, FAsked, FLock);
  }
  std::vector<std::string> Asked() {
    std::lock_guard g(*FLock);
    return *FAsked;
  }

 private:
  const uint16_t FTunnelPort;
  std::shared_ptr<std::vector<std::string>> FAsked = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::mutex> FLock = std::make_shared<std::mutex>();
};

}  // namespace q3x::test
