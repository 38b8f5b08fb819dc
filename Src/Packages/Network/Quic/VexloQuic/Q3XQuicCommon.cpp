#include "Packages/Network/Quic/VexloQuic/Q3XQuicCommon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace q3x::quic {

namespace {

std::atomic<void (*)(int32_t, const char*)> GLogger{nullptr};
std::atomic<bool> GVerbose{false};

}  // namespace

uint64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

void SetLogger(void (*ALogger)(int32_t, const char*), bool AVerbose) {
  GLogger.store(ALogger);
  GVerbose.store(AVerbose);
}

bool Verbose() { return GVerbose.load(std::memory_order_relaxed); }

void Log(int32_t ALevel, const std::string& AText) {
  auto logger = GLogger.load();
  if (logger) logger(ALevel, AText.c_str());
}

void Logf(int32_t ALevel, const char* AFormat, ...) {
  auto logger = GLogger.load();
  if (!logger) return;
  char line[1024];
  va_list args;
  va_start(args, AFormat);
  vsnprintf(line, sizeof line, AFormat, args);
  va_end(args);
  logger(ALevel, line);
}

TCommandQueue::TCommandQueue() { FEventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

TCommandQueue::~TCommandQueue() {
  if (FEventFd >= 0) ::close(FEventFd);
}

void TCommandQueue::Push(TCommand&& ACommand) {
  bool wasEmpty;
  {
    std::lock_guard guard(FLock);
    wasEmpty = FCommands.empty();
    FCommands.push_back(std::move(ACommand));
  }
  if (wasEmpty) Wake();
}

void TCommandQueue::Wake() {
  uint64_t one = 1;
  ssize_t written = ::write(FEventFd, &one, sizeof one);
  (void)written;  // a full counter still wakes the loop
}

void TCommandQueue::TakeAll(std::vector<TCommand>& AOut) {
  uint64_t count;
  ssize_t got = ::read(FEventFd, &count, sizeof count);
  (void)got;
  std::lock_guard guard(FLock);
  AOut.swap(FCommands);
}

void SetLargeBuffers(int AFd) {
  int size = 4 << 20;
  // Beyond the system's maximum only with the right to; otherwise the
  // maximum.
  if (setsockopt(AFd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
    setsockopt(AFd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  if (setsockopt(AFd, SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size) != 0)
    setsockopt(AFd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

std::string AddressText(const sockaddr* AAddress) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (AAddress->sa_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(AAddress);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
  }
  if (AAddress->sa_family == AF_INET6) {
    auto* in6 = reinterpret_cast<const sockaddr_in6*>(AAddress);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6->sin6_port));
  }
  return host;
}

}  // namespace q3x::quic
