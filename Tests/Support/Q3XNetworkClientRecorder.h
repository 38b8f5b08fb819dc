// A network client callback for transport tests: records every event with
// the thread it came on, and a raw loopback TCP peer that a test drives
// byte by byte.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"

namespace q3x::test {

class TRecordingNetworkCallback : public TInterfacedObject, public IQ3XNetworkClientCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback)
  void Receive(const TQ3XByteArray& AData) override { Note("Receive", AData ? *AData : TBytes{}); }
  void Connected() override { Note("Connected"); }
  void ConnectionFail(TQ3XConnectionError AError, const std::string& AText) override {
    Note("ConnectionFail " + std::to_string(int(AError)) + " " + AText);
  }
  void Disconnected() override { Note("Disconnected"); }

  std::vector<std::string> Events() {
    std::lock_guard g(FLock);
    return FEvents;
  }
  std::vector<TBytes> Packets() {
    std::lock_guard g(FLock);
    return FPackets;
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return FEvents.size();
  }
  // Waits (real time, bounded) until an event starts with APrefix.
  bool WaitFor(const std::string& APrefix, int ATimeoutMs = 20000) {
    std::unique_lock g(FLock);
    return FChanged.wait_for(g, std::chrono::milliseconds(ATimeoutMs), [&] {
      for (const std::string& e : FEvents)
        if (e.rfind(APrefix, 0) == 0) return true;
      return false;
    });
  }
  bool WaitForPackets(size_t ACount, int ATimeoutMs = 20000) {
    std::unique_lock g(FLock);
    return FChanged.wait_for(g, std::chrono::milliseconds(ATimeoutMs),
                             [&] { return FPackets.size() >= ACount; });
  }
  // True when every event came on another thread than ATestThread.
  bool NoneOn(std::thread::id AThread) {
    std::lock_guard g(FLock);
    for (auto id : FThreads)
      if (id == AThread) return false;
    return true;
  }

 private:
  void Note(std::string AEvent, TBytes APacket = {}) {
    std::lock_guard g(FLock);
    if (AEvent == "Receive") FPackets.push_back(std::move(APacket));
    FEvents.push_back(std::move(AEvent));
    FThreads.push_back(std::this_thread::get_id());
    FChanged.notify_all();
  }
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::string> FEvents;
  std::vector<TBytes> FPackets;
  std::vector<std::thread::id> FThreads;
};

// One listening socket on a loopback address; Accept takes one connection.
class TRawTcpPeer {
 public:
  explicit TRawTcpPeer(const char* AHost = "127.0.0.1") {
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, AHost, &sa.sin_addr);
    ::bind(FListener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(FListener, 4);
    socklen_t len = sizeof sa;
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&sa), &len);
    FPort = ntohs(sa.sin_port);
  }
  ~TRawTcpPeer() {
    if (FConnection >= 0) ::close(FConnection);
    ::close(FListener);
  }
  uint16_t Port() const { return FPort; }
  // False when no connection came within ATimeoutMs.
  bool Accept(int ATimeoutMs = 20000) {
    pollfd p{FListener, POLLIN, 0};
    if (::poll(&p, 1, ATimeoutMs) != 1) return false;
    FConnection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    return FConnection >= 0;
  }
  // Exactly ACount bytes; fewer when the stream ended or nothing came in time.
  TBytes Read(size_t ACount, int ATimeoutMs = 20000) {
    TBytes out;
    while (out.size() < ACount) {
      pollfd p{FConnection, POLLIN, 0};
      if (::poll(&p, 1, ATimeoutMs) != 1) break;
      uint8_t buffer[65536];
      const ssize_t n = ::recv(FConnection, buffer, std::min(sizeof buffer, ACount - out.size()), 0);
      if (n <= 0) break;
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }
  // True when the client closed its side (end of stream) within ATimeoutMs.
  bool AtEnd(int ATimeoutMs = 20000) {
    pollfd p{FConnection, POLLIN, 0};
    if (::poll(&p, 1, ATimeoutMs) != 1) return false;
    uint8_t b;
    return ::recv(FConnection, &b, 1, MSG_PEEK) == 0;
  }
  bool Write(const TBytes& ABytes) {
    return ::send(FConnection, ABytes.data(), ABytes.size(), MSG_NOSIGNAL) == ssize_t(ABytes.size());
  }

 private:
  int FListener = -1;
  int FConnection = -1;
  uint16_t FPort = 0;
};

}  // namespace q3x::test
