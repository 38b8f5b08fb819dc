// What the client and the server role of the QUIC library share: the
// process-wide logger, the monotonic clock in nanoseconds, the locked
// command queue that other threads fill for a loop, the batch of received
// UDP datagrams, the timer and the UDP socket helpers.
#pragma once

#include <sys/socket.h>
#include <sys/uio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace q3x::quic {

// The largest UDP payload the peer may send us (our receive slots).
constexpr size_t CMaxUdpPayload = 2048;

uint64_t NowNs();

// Lines go to the logger given to networkclient_init (none before it).
void SetLogger(void (*ALogger)(int32_t, const char*), bool AVerbose);
bool Verbose();
void Log(int32_t ALevel, const std::string& AText);
void Logf(int32_t ALevel, const char* AFormat, ...) __attribute__((format(printf, 2, 3)));

// One piece of work for a loop, queued by any thread.
struct TCommand {
  enum class TKind { Open, Send, SendRaw, SendRawDatagram, Close, Disconnect, Silence } Kind = TKind::Send;
  int64_t Connection = 0;  // the server role's connection; unused by the client
  int64_t Channel = 0;
  bool Reliable = true;
  bool High = false;
  std::vector<uint8_t> Bytes;  // a message with its length in front
  std::string Text;
  uint64_t Code = 0;  // the application error of a closing connection
};

// The queue wakes its loop through an eventfd when it turns non-empty.
class TCommandQueue {
 public:
  TCommandQueue();
  ~TCommandQueue();
  TCommandQueue(const TCommandQueue&) = delete;
  TCommandQueue& operator=(const TCommandQueue&) = delete;

  bool Ok() const { return FEventFd >= 0; }
  int EventFd() const { return FEventFd; }
  void Push(TCommand&& ACommand);
  // Wakes the loop without a command (destruction, stop).
  void Wake();
  // The loop: reads the eventfd and takes every queued command.
  void TakeAll(std::vector<TCommand>& AOut);

 private:
  std::mutex FLock;
  std::vector<TCommand> FCommands;
  int FEventFd = -1;
  // Set once the eventfd was written: only then does TakeAll read it.
  std::atomic<bool> FSignalled{false};
};

// The handles of the C interface: positive numbers, each kept alive by the
// table until taken out, and by whoever found it while it works.
template <class T>
class THandleTable {
 public:
  // The new handle, or -1 when the numbers ran out.
  int32_t Add(std::shared_ptr<T> AItem) {
    std::unique_lock guard(FLock);
    if (FNext == INT32_MAX) return -1;
    FItems.emplace(FNext, std::move(AItem));
    return FNext++;
  }
  std::shared_ptr<T> Find(int32_t AHandle) {
    std::shared_lock guard(FLock);
    auto it = FItems.find(AHandle);
    return it == FItems.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> Take(int32_t AHandle) {
    std::unique_lock guard(FLock);
    auto it = FItems.find(AHandle);
    if (it == FItems.end()) return nullptr;
    std::shared_ptr<T> item = std::move(it->second);
    FItems.erase(it);
    return item;
  }

 private:
  std::shared_mutex FLock;
  std::unordered_map<int32_t, std::shared_ptr<T>> FItems;
  int32_t FNext = 1;
};

// Up to CSize datagrams read at once, each in its own slot.
class TReceiveBatch {
 public:
  static constexpr int CSize = 32;
  TReceiveBatch();
  TReceiveBatch(const TReceiveBatch&) = delete;
  TReceiveBatch& operator=(const TReceiveBatch&) = delete;

  // Reads what waits, without waiting: the count, or -1 with errno set.
  int Read(int AFd);
  const uint8_t* Data(int AIndex) const { return FBuffer.data() + size_t(AIndex) * CMaxUdpPayload; }
  size_t Size(int AIndex) const { return FMessages[AIndex].msg_len; }
  // Longer than a slot: not a packet of ours, dropped.
  bool Truncated(int AIndex) const { return (FMessages[AIndex].msg_hdr.msg_flags & MSG_TRUNC) != 0; }
  const sockaddr* From(int AIndex) const { return reinterpret_cast<const sockaddr*>(&FFrom[AIndex]); }
  socklen_t FromSize(int AIndex) const { return FMessages[AIndex].msg_hdr.msg_namelen; }

 private:
  std::vector<uint8_t> FBuffer;
  mmsghdr FMessages[CSize];
  iovec FVectors[CSize];
  sockaddr_storage FFrom[CSize];
};

// Arms a timerfd at an absolute NowNs() time (UINT64_MAX: disarms it); a
// time already past fires at once.
void ArmTimerAt(int ATimerFd, uint64_t AExpiryNs);
// Reads a timerfd that fired.
void ClearTimer(int ATimerFd);
// The epoll time-out of a loop whose watchdog looks every ACadenceMs: less
// when ADeadlineNs (NowNs() time; UINT64_MAX: none) comes sooner.
int WatchdogWaitMs(uint64_t ADeadlineNs, int ACadenceMs);

// Sends one UDP datagram, or with ASegment > 0 a run of ASegment-byte
// datagrams (the last one may be shorter) in one UDP_SEGMENT send. To:
// null on a connected socket. The result of sendmsg (EINTR retried).
ssize_t SendUdp(int AFd, const uint8_t* AData, size_t ASize, const sockaddr* ATo, socklen_t AToSize,
                uint16_t ASegment);

// Asks for large socket buffers: bursts of a full congestion window must
// not overflow the default receive buffer.
void SetLargeBuffers(int AFd);
// "127.0.0.1:443", "[::1]:443".
std::string AddressText(const sockaddr* AAddress);

}  // namespace q3x::quic
