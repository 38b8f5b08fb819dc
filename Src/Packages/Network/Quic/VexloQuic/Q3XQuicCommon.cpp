#include "Packages/Network/Quic/VexloQuic/Q3XQuicCommon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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
  // After the write: a TakeAll between the two leaves the eventfd readable,
  // and the next one, on its wake-up, reads it.
  FSignalled.store(true);
}

void TCommandQueue::TakeAll(std::vector<TCommand>& AOut) {
  if (FSignalled.exchange(false)) {
    uint64_t count;
    ssize_t got = ::read(FEventFd, &count, sizeof count);
    (void)got;
  }
  std::lock_guard guard(FLock);
  AOut.swap(FCommands);
}

TReceiveBatch::TReceiveBatch() : FBuffer(size_t(CSize) * CMaxUdpPayload) {}

int TReceiveBatch::Read(int AFd) {
  for (int i = 0; i < CSize; ++i) {
    FVectors[i] = {FBuffer.data() + size_t(i) * CMaxUdpPayload, CMaxUdpPayload};
    memset(&FMessages[i].msg_hdr, 0, sizeof FMessages[i].msg_hdr);
    FMessages[i].msg_hdr.msg_iov = &FVectors[i];
    FMessages[i].msg_hdr.msg_iovlen = 1;
    FMessages[i].msg_hdr.msg_name = &FFrom[i];
    FMessages[i].msg_hdr.msg_namelen = sizeof FFrom[i];
  }
  int got;
  do {
    got = recvmmsg(AFd, FMessages, CSize, MSG_DONTWAIT, nullptr);
  } while (got < 0 && errno == EINTR);
  return got;
}

void ArmTimerAt(int ATimerFd, uint64_t AExpiryNs) {
  itimerspec when{};
  if (AExpiryNs != UINT64_MAX) {
    // Zero would disarm it: a time already past is taken as just ahead.
    AExpiryNs = std::max(AExpiryNs, NowNs() + 1000);
    when.it_value.tv_sec = time_t(AExpiryNs / 1000000000ull);
    when.it_value.tv_nsec = long(AExpiryNs % 1000000000ull);
  }
  timerfd_settime(ATimerFd, TFD_TIMER_ABSTIME, &when, nullptr);
}

void ClearTimer(int ATimerFd) {
  uint64_t expirations;
  ssize_t got = ::read(ATimerFd, &expirations, sizeof expirations);
  (void)got;  // nothing to read: it was cleared already
}

int WatchdogWaitMs(uint64_t ADeadlineNs, int ACadenceMs) {
  if (ADeadlineNs == UINT64_MAX) return ACadenceMs;
  uint64_t now = NowNs();
  if (ADeadlineNs <= now) return 0;
  // Rounded up: waking before the deadline would only wait once more.
  uint64_t ms = (ADeadlineNs - now + 999999) / 1000000;
  return int(std::min<uint64_t>(ms, uint64_t(ACadenceMs)));
}

ssize_t SendUdp(int AFd, const uint8_t* AData, size_t ASize, const sockaddr* ATo, socklen_t AToSize,
                uint16_t ASegment) {
  iovec iov{const_cast<uint8_t*>(AData), ASize};
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  if (ATo) {
    message.msg_name = const_cast<sockaddr*>(ATo);
    message.msg_namelen = AToSize;
  }
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint16_t))];
  if (ASegment > 0 && ASize > ASegment) {
    memset(control, 0, sizeof control);
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_UDP;
    header->cmsg_type = UDP_SEGMENT;
    header->cmsg_len = CMSG_LEN(sizeof(uint16_t));
    memcpy(CMSG_DATA(header), &ASegment, sizeof ASegment);
  }
  ssize_t sent;
  do {
    sent = sendmsg(AFd, &message, 0);
  } while (sent < 0 && errno == EINTR);
  return sent;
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
