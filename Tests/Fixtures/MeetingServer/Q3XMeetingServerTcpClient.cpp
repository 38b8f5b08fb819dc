/*
 * Speaks the TCP front end's record protocol on behalf of a network client. Connect opens the
 * socket, sends the Hello and starts a reader thread, which passes each Data record to the
 * callback until the stream ends or a record is malformed. Senders share one write lock, so
 * records never mix on the wire. The reader and Disconnect may both find the connection over, and
 * an atomic flag lets just one of them report it.
 */
#include "Fixtures/MeetingServer/Q3XMeetingServerTcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"

namespace q3x::meetingserver {

TMeetingServerTcpClient::~TMeetingServerTcpClient() { Disconnect(); }

void TMeetingServerTcpClient::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                      const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  // A call while a socket is open, or without a callback, is ignored.
  if (FFd >= 0 || !AClientCallback) return;
  const size_t colon = AAddress.rfind(':');
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(colon == std::string::npos ? 0 : std::atoi(AAddress.c_str() + colon + 1)));
  const std::string host = AAddress.substr(0, colon);
  FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The checks run in this order so that connect is tried only with a parsed address. The host
  // must be a dotted IPv4 address; a name fails here, as does an address without a colon.
  if (colon == std::string::npos || inet_pton(AF_INET, host.c_str(), &sa.sin_addr) != 1 ||
      ::connect(FFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    AClientCallback->ConnectionFail(ceTimeout, "cannot connect to " + AAddress);
    return;
  }
  FCallback = AClientCallback;
  // Small records go out at once instead of waiting to be merged with later ones.
  const int one = 1;
  ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string meetingId;
  if (AParams && AParams->ContainsParam(RawByteString("meetingid")))
    meetingId = AParams->GetParam(RawByteString("meetingid")).ToString();
  // The id travels percent-escaped, as in a query.
  std::string query = "?meetingid=";
  // "a b" becomes "a%20b": the space is 0x20, giving the digits 2 and 0. The unsigned type keeps
  // both indexes within 0 to 15 for bytes above 127 too.
  for (unsigned char c : meetingId) {
    static const char* hex = "0123456789ABCDEF";
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
      query += char(c);
    else
      query += {'%', hex[c >> 4], hex[c & 15]};
  }
  // The Hello is the first record on the wire, and the reader starts only after Connected, so no
  // packet reaches the callback before it.
  Write(TcpRecord('H', TWire(query.begin(), query.end())));
  AClientCallback->Connected();
  FReader = std::thread([this] { ReadLoop(); });
}

void TMeetingServerTcpClient::Write(const std::vector<uint8_t>& ABytes) {
  std::lock_guard g(FWriteLock);
  size_t done = 0;
  while (FFd >= 0 && done < ABytes.size()) {
    // The flag turns a write to a closed peer into an error instead of a SIGPIPE. A short write
    // continues from where it stopped.
    const ssize_t n = ::send(FFd, ABytes.data() + done, ABytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

void TMeetingServerTcpClient::ReadLoop() {
  auto read = [&](uint8_t* AInto, size_t ACount) {
    size_t done = 0;
    while (done < ACount) {
      const ssize_t n = ::recv(FFd, AInto + done, ACount - done, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  };
  for (;;) {
    uint8_t header[5];
    if (!read(header, 5) || header[0] != 'D') break;
    // Little-endian: 00 01 00 00 means 256 bytes. A length with the top bit set turns negative and
    // is refused below.
    const int64_t length = int32_t(uint32_t(header[1]) | uint32_t(header[2]) << 8 |
                                   uint32_t(header[3]) << 16 | uint32_t(header[4]) << 24);
    if (length <= 0 || length > cMaxMessageSize) break;
    auto body = std::make_shared<TBytes>(static_cast<size_t>(length));
    if (!read(body->data(), body->size())) break;
    FCallback->Receive(body);
  }
  ReportDisconnected();
}

void TMeetingServerTcpClient::ReportDisconnected() {
  if (!FDisconnected.exchange(true) && FCallback) FCallback->Disconnected();
}

void TMeetingServerTcpClient::Disconnect() {
  if (FFd < 0) return;
  Write(TcpBye());
  ::shutdown(FFd, SHUT_RDWR);
  if (FReader.joinable()) {
    // A callback may call Disconnect from the reader thread, and a thread cannot join itself.
    if (FReader.get_id() == std::this_thread::get_id())
      FReader.detach();
    else
      FReader.join();
  }
  ReportDisconnected();
  // The callback owns this client: letting it go ends the cycle.
  FCallback = nullptr;
  std::lock_guard g(FWriteLock);
  ::close(FFd);
  FFd = -1;
}

void TMeetingServerTcpClient::Send(const TQ3XByteArray& AData) { Send(AData, 0, true, mpHigh); }

void TMeetingServerTcpClient::Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) {
  Send(AData, 0, AReliable, APriority);
}

// The channel, reliability and priority are ignored, because TCP carries everything in one ordered
// stream. Empty or oversized data is dropped without a report.
void TMeetingServerTcpClient::Send(const TQ3XByteArray& AData, int64_t, bool, TQ3XMsgPriority) {
  if (FDisconnected || !AData || AData->empty() || int64_t(AData->size()) > cMaxMessageSize) return;
  Write(TcpRecord('D', TWire(AData->begin(), AData->end())));
}

}  // namespace q3x::meetingserver
