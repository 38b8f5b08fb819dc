/*
 * Turns configured server lists into syslog sinks and sends their records from a background worker
 * per sink. Log filters a record and queues it; the worker enters DoAsynchronousLog, and
 * SendLogItem builds the packet text and writes it to the sink's transport. TCP and TLS connect
 * once, in the constructor, and are not reopened after a failure, whereas UDP opens its socket at
 * the first record and retries if that fails. A TLS connector must be registered before the sinks
 * that use it are made, since each takes it during construction. A thread-local mark keeps the
 * worker's own error reports out of every syslog queue.
 */
#include "Packages/Logging/Q3XLoggingToSysLog.h"

#include <unistd.h>

#include <boost/asio.hpp>
#include <chrono>
#include <mutex>

#include "Packages/Logging/Q3XLinuxExcept.h"
#include "Packages/Logging/Q3XLogDispatcher.h"
#include "Packages/Logging/Q3XSysLogSecureChannel.h"
#include "Packages/Logging/impl/Q3XAsyncLogImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XProgramVersion.h"

namespace q3x {

namespace syslog_detail {

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

// Set on a syslog sink's worker thread for its life: what is logged there
// reports the sending itself.
thread_local bool tOnSyslogWorker = false;

// One limit for the whole TCP connect, however many resolved endpoints are tried in turn; the
// secure connector is given the same value.
constexpr std::chrono::milliseconds kConnectTimeout{5000};

std::mutex GSecureConnectorLock;
TQ3XSysLogSecureConnector GSecureConnector;

// Returns a copy, so the connector runs outside the lock and a slow handshake does not block
// SetSysLogSecureConnector.
TQ3XSysLogSecureConnector SecureConnector() {
  std::lock_guard g(GSecureConnectorLock);
  return GSecureConnector;
}

// A text of at least two characters that starts and ends with AQuote loses
// both, and every doubled quote inside becomes one.
std::string Dequoted(const std::string& s, char AQuote) {
  if (s.size() < 2 || s.front() != AQuote || s.back() != AQuote) return s;
  std::string r;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    r += s[i];
    // Skips the second quote of a pair, but never the closing one: "a""b" with its outer quotes
    // gives a"b.
    if (s[i] == AQuote && i + 2 < s.size() && s[i + 1] == AQuote) ++i;
  }
  return r;
}

// Decimal, with leading blanks and an optional sign; nothing may follow.
bool TryParseInt(std::string_view s, int64_t& AValue) {
  // AValue is written only on success. " +514" gives 514 and "-5" gives -5, while "514 ", "+" and
  // an empty text are refused.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Checked after each digit, so v stays far below the 64-bit limit however long the text is;
    // 2147483647 passes and 2147483648 fails.
    if (v > 0x7FFFFFFF) return false;
  }
  AValue = neg ? -v : v;
  return true;
}

std::string UtcTimeStampText() {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(NowUTC(), y, mo, d, h, mi, s, ms);
  // The milliseconds are padded to three digits, since they are a decimal fraction: 45 ms must
  // read .045, not .45.
  return Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", y, mo, d, h, mi, s, ms);
}

// The header fields are separated by single blanks, so an empty one would shift all that follow
// it.
std::string OrNil(const std::string& s) { return s.empty() ? "-" : s; }

std::string ProgramFileName() {
  const std::string path = ProgramPathAsStarted();
  const size_t p = path.rfind('/');
  // A path without a slash is already the bare name and is returned whole.
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace syslog_detail

// The sockets of one sink, used only by its worker after construction.
struct TQ3XLogToSysLog::TTransport {
  // Declared first and so destroyed last: the sockets below refer to this context and must go
  // before it.
  syslog_detail::asio::io_context Io;
  // The UDP socket and the server's address, resolved once, on the first
  // record (a failed resolution is tried again by the next record).
  std::unique_ptr<syslog_detail::udp::socket> Udp;
  // Meaningful only once Udp is set.
  syslog_detail::udp::endpoint UdpTo;
  std::unique_ptr<syslog_detail::tcp::socket> Tcp;
  // At most one of Tcp and Tls is set, and neither for UDP or after a failed connect.
  std::unique_ptr<TQ3XSysLogSecureChannel> Tls;
  // Atomic because the worker clears it while other threads may ask Connected().
  std::atomic<bool> Connected{false};
};

std::string_view SysLogProtocolName(Q3XSysLogProtocol AProtocol) {
  switch (AProtocol) {
    case Q3XSysLogProtocol::UDP:
      return "UDP";
    case Q3XSysLogProtocol::TCP:
      return "TCP";
    case Q3XSysLogProtocol::SSLOverTCP:
      return "TCP-SSL";
  }
  return "?";
}

// Affects only sinks constructed afterwards; an open channel stays as it is.
void SetSysLogSecureConnector(TQ3XSysLogSecureConnector AConnector) {
  std::lock_guard g(syslog_detail::GSecureConnectorLock);
  syslog_detail::GSecureConnector = std::move(AConnector);
}

uint16_t SysLogDefaultPort(Q3XSysLogProtocol AProtocol) {
  return AProtocol == Q3XSysLogProtocol::UDP ? 514 : 6514;
}

TLoggerProUDPSyslogPacket::TLoggerProUDPSyslogPacket(const TLogItem& pLogItem, std::string ATimeStamp,
                                                     std::string pHostName, std::string pUserName,
                                                     std::string pApplication, std::string pVersion,
                                                     std::string pProcID, bool pUnixLineBreaks, bool pUTF8BOM)
    : FPriority("<" + std::to_string(Priority(pLogItem)) + ">"),
      FVersion(std::move(pVersion)),
      FTimestamp(std::move(ATimeStamp)),
      FHostName(std::move(pHostName)),
      FUserName(std::move(pUserName)),
      FApplication(std::move(pApplication)),
      FProcID(std::move(pProcID)),
      FThreadID(std::to_string(pLogItem.ThreadID())),
      FMessageID(pLogItem.LogTag()),
      FMessageData(pLogItem.LogMessage()),
      FUnixLineBreaks(pUnixLineBreaks),
      FUTF8BOM(pUTF8BOM) {}

// The facility fills the bits above the three severity bits, so a warning gives 1 * 8 + 5 = 13,
// sent as "<13>".
int TLoggerProUDPSyslogPacket::Priority(const TLogItem& ALogItem) {
  constexpr int kFacilityUser = 1;
  int severity = 7;
  switch (ALogItem.LogType()) {
    case lvDebug:
      severity = 7;
      break;
    case lvInfo:
      severity = 6;
      break;
    case lvWarning:
      severity = 5;
      break;
    case lvError:
      severity = 4;
      break;
    case lvFatal:
      severity = 0;
      break;
  }
  // Runs after the switch and so overrides every level, lvFatal included: the result is then 11.
  // The search is case-sensitive.
  if (ALogItem.LogMessage().find("Access Violation") != std::string::npos) severity = 3;
  return kFacilityUser * 8 + severity;
}

std::string TLoggerProUDPSyslogPacket::AsSyslogText() const {
  using syslog_detail::OrNil;
  // The "1" is the protocol version, not FVersion, which goes into the message part. The lone "-"
  // stands for absent structured data.
  std::string text = FPriority + "1 " + OrNil(FTimestamp) + " " + OrNil(FHostName) + " " +
                     OrNil(FApplication) + " " + OrNil(FProcID) + " " + OrNil(FMessageID) + " - ";
  // These three are not passed through OrNil: with an empty user name the message part begins with
  // a blank.
  text += FUserName + " " + FVersion + " " + FThreadID + " ";
  text += FUTF8BOM ? "\xEF\xBB\xBF" + FMessageData : FMessageData;
  (void)FUnixLineBreaks;  // line feeds are sent as they are
  return text;
}

TQ3XLogToSysLog::TQ3XLogToSysLog(const std::string& AIP, uint16_t APort, Q3XSysLogProtocol AProtocol)
    : FTransport(std::make_unique<TTransport>()), FAddress(AIP), FPort(APort), FProtocol(AProtocol) {
  // Made before any connecting and for every protocol, so a sink whose connection fails still has
  // a worker to take its records.
  FAsyncLogger = MakeAs<IQ3XAsyncLog, TQ3XAsyncLog>(Ptr<IQ3XAsyncCallback>(this));
  if (FProtocol == Q3XSysLogProtocol::UDP) return;
  LogHook()->LogDebug(this, "TQ3XLogToSysLog connecting to %s:%d", {FAddress, int(FPort)});
  try {
    using namespace syslog_detail;
    if (FProtocol == Q3XSysLogProtocol::SSLOverTCP) {
      const TQ3XSysLogSecureConnector connect = SecureConnector();
      // Caught below like any failed connect: the sink is still constructed, with Connected false.
      if (!connect) throw ENotSupportedException("The secure layer for syslog over TLS is not available");
      FTransport->Tls = connect(std::string(TrimBlanks(FAddress)), FPort, kConnectTimeout);
      FTransport->Connected = true;
      LogHook()->LogInfo(this, "TQ3XLogToSysLog connected to %s:%d", {FAddress, int(FPort)});
      return;
    }
    tcp::resolver resolver(FTransport->Io);
    auto endpoints = resolver.resolve(std::string(TrimBlanks(FAddress)), std::to_string(FPort));
    auto socket = std::make_unique<tcp::socket>(FTransport->Io);
    // Marks a connect that has not finished; the handler replaces it with the real outcome,
    // success included.
    boost::system::error_code result = asio::error::would_block;
    asio::async_connect(
        *socket, endpoints,
        [&result](const boost::system::error_code& ec, const tcp::endpoint&) { result = ec; });
    // Returns early once the connect has finished, since the context then has no work left.
    FTransport->Io.run_for(kConnectTimeout);
    if (result == asio::error::would_block) {
      socket->close();
      // Closing cancels the connect, but its handler still has to run. It writes to result by
      // reference, so it must do so before the throw ends that variable's life.
      FTransport->Io.run();
      throw EOSError("Connect timed out");
    }
    // Running out of work left the context stopped; without this a later run would return at once.
    FTransport->Io.restart();
    if (result) throw EOSError(result.message());
    FTransport->Tcp = std::move(socket);
    FTransport->Connected = true;
    LogHook()->LogInfo(this, "TQ3XLogToSysLog connected to %s:%d", {FAddress, int(FPort)});
  } catch (const boost::system::system_error& e) {
    // Covers failed name resolution, which raises the library's own exception type; it is logged
    // under the same class name as a failed connect.
    LogHook()->LogWarning(this, "TQ3XLogToSysLog connection failed to %s:%d - %s: %s",
                          {FAddress, int(FPort), std::string("EOSError"), std::string(e.code().message())});
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "TQ3XLogToSysLog connection failed to %s:%d - %s: %s",
                          {FAddress, int(FPort), ExceptionClassName(e), std::string(e.what())});
  }
}

TQ3XLogToSysLog::~TQ3XLogToSysLog() {
  // Taken out of the member so that the detached thread below can own the hand-off after this
  // object is gone.
  Ptr<IQ3XAsyncLog> async = std::move(FAsyncLogger);
  if (syslog_detail::tOnSyslogWorker) {
    // The last reference went on a worker: its pool cannot be stopped from
    // its own thread, so another thread stops it. That thread runs detached:
    // the worker cannot wait for the thread that waits for the worker.
    TQ3XJoinableThread([async]() mutable { FinalizeIntf(async); }).Detach();
  } else {
    // Comes before the socket is closed, so the worker has stopped using the transport by then.
    FinalizeIntf(async);
  }
  if (FTransport->Tcp) {
    boost::system::error_code ec;
    // The error code overloads are used because a destructor must not raise, and the peer may
    // already have closed the connection.
    FTransport->Tcp->shutdown(syslog_detail::tcp::socket::shutdown_both, ec);
    FTransport->Tcp->close(ec);
  }
}

bool TQ3XLogToSysLog::Connected() const { return FTransport->Connected; }

// No separator between the two: "loghost" and 514 give "loghost514". AddSysloggersFromParameter
// builds its key the same way, so both must change together.
std::string TQ3XLogToSysLog::GetAdressAndPort() { return Format("%s%d", FAddress, int(FPort)); }

void TQ3XLogToSysLog::Log(const TLogItem& ALogItem) {
  // The mark belongs to the thread, not to the sink, so a record logged on one sink's worker is
  // refused by every other syslog sink too.
  if (!Passes(ALogItem) || syslog_detail::tOnSyslogWorker) return;
  if (FAsyncLogger) FAsyncLogger->AddLog(ALogItem);
}

void TQ3XLogToSysLog::DoAsynchronousLog(const TLogItemList& ALogItemList) {
  // Must precede the first send: the LogError calls below can come back to Log on this same
  // thread.
  syslog_detail::tOnSyslogWorker = true;
  // A record that cannot be sent loses only itself, not the rest of the batch.
  for (const auto& item : ALogItemList) {
    try {
      SendLogItem(*item);
    } catch (const std::exception& e) {
      LogHook()->LogError(this, &e, e.what());
    } catch (...) {
      LogHook()->LogError(this, "Unknown exception");
    }
  }
}

void TQ3XLogToSysLog::SendLogItem(const TLogItem& ALogItem) {
  using namespace syslog_detail;
  // The time and thread of the sending.
  const TLogItem item(ALogItem.LogType(), ALogItem.LogClass(), ALogItem.LogMessage(), std::string(), Now(),
                      CurrentPosixThreadId());
  Ptr<IQ3XOSTools> os = GetOSTools();
  // The user name is passed empty, and a missing OS tools object leaves the host name empty, which
  // is then written as "-".
  const TLoggerProUDPSyslogPacket packet(item, UtcTimeStampText(), os ? os->GetSystemId() : std::string(),
                                         std::string(), ProgramFileName(), GetProgramVersion().ToString(true),
                                         std::to_string(getpid()), false, false);
  const std::string text = packet.AsSyslogText();
  if (FProtocol == Q3XSysLogProtocol::UDP) {
    TTransport& t = *FTransport;
    if (!t.Udp) {
      udp::resolver resolver(t.Io);
      const udp::endpoint to =
          *resolver.resolve(std::string(TrimBlanks(FAddress)), std::to_string(FPort)).begin();
      auto socket = std::make_unique<udp::socket>(t.Io);
      // The socket must be of the same address family, IPv4 or IPv6, as the resolved endpoint.
      socket->open(to.protocol());
      // A broadcast address serves as a server address too.
      socket->set_option(asio::socket_base::broadcast(true));
      // Stored only after every step that can raise, so a failure leaves Udp null and the next
      // record starts over.
      t.UdpTo = to;
      t.Udp = std::move(socket);
    }
    // One datagram per record, so no length prefix is needed. A failed send raises but keeps the
    // socket for the next record.
    t.Udp->send_to(asio::buffer(text), t.UdpTo);
    return;
  }
  // Dropped silently: the failure was already reported once, by the constructor or by the write
  // that broke the connection.
  if (!FTransport->Connected) return;
  // Octet counting: a line feed inside a message cannot start a record.
  const std::string frame = std::to_string(text.size()) + " " + text;
  // A text of 120 bytes goes out as "120 <13>1 ...". A write that fails midway may leave part of a
  // frame behind, after which the receiver's byte counts would no longer match.
  try {
    if (FTransport->Tls)
      FTransport->Tls->Write(frame);
    else
      asio::write(*FTransport->Tcp, asio::buffer(frame));
  } catch (...) {
    // The connection is gone for good: later records are dropped.
    FTransport->Connected = false;
    // Lets DoAsynchronousLog report the loss of this record.
    throw;
  }
}

void TQ3XLogToSysLog::AddSysloggersFromParameter(const Ptr<IQ3XLogDispatcher>& ADispatcher,
                                                 const std::string& ASysLogAddresses, TQ3XLogLevel ALevel,
                                                 Q3XSysLogProtocol AProtocol) {
  using namespace syslog_detail;
  // Double quotes come off first, then single ones, so a list wrapped as "'a:514,b'" is reduced to
  // a:514,b.
  const std::string list = std::string(TrimBlanks(Dequoted(Dequoted(ASysLogAddresses, '"'), '\'')));
  size_t start = 0;
  // An empty list still makes one pass, with an empty entry that the host check below discards; so
  // does the end of "a,".
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    // Blanks around an entry (as in "a:514, b:514") are not part of it.
    const std::string entry(TrimBlanks(std::string_view(list).substr(start, comma - start)));
    start = comma + 1;
    std::string host;
    int64_t port = 0;
    // The first colon splits the entry, so one with a second colon, such as "a:b:514", leaves
    // "b:514" as the port and is skipped with a warning.
    const size_t colon = entry.find(':');
    if (colon != std::string::npos) {
      host = Dequoted(entry.substr(0, colon), '"');
      // The range is checked before the casts to 16 bits below, which would turn 65537 into port
      // 1.
      if (!TryParseInt(entry.substr(colon + 1), port) || port < 0 || port > 65535) {
        LogHook()->LogWarning(nullptr, "Error while parsing syslog server: " + entry + ", skip it.");
        continue;
      }
    } else {
      host = Dequoted(entry, '"');
      port = SysLogDefaultPort(AProtocol);
    }
    // The protocol is not part of the key: a host and port already added for UDP is not added
    // again for TCP or TLS.
    const std::string key = host + std::to_string(static_cast<uint16_t>(port));
    bool known = false;
    // Asked for again for each entry, so a sink added by an earlier entry of this list is found:
    // "a,a" adds one.
    Ptr<IQ3XInterfaceList> sinks = ADispatcher->GetAllLogers();
    for (int32_t i = sinks->GetCount() - 1; i >= 0 && !known; --i) {
      Ptr<ILogToSysLog> existing;
      if (Supports<ILogToSysLog>(sinks->Get(i), existing) && existing->GetAdressAndPort() == key) {
        LogHook()->LogWarning(nullptr, "SysLog server already in list " + key + ", don't add it.");
        known = true;
      }
    }
    if (known || port == 0 || host.empty()) continue;
    LogHook()->LogInfo(
        nullptr, "Add %s syslog server %s:%d",
        {std::string(SysLogProtocolName(AProtocol)), host, static_cast<int>(static_cast<uint16_t>(port))});
    // For TCP and TLS this connects on the calling thread, so unreachable servers delay the caller
    // one after another.
    auto sink = Make<TQ3XLogToSysLog>(host, static_cast<uint16_t>(port), AProtocol);
    // Set before registration, so the dispatcher never reaches the sink while it has another
    // level.
    sink->SetLogLevel(ALevel);
    ADispatcher->AddLogger(IInterfacePtr(sink));
  }
}

void AddSyslogSinks(const std::string& UDPServers, const std::string& TCPServers,
                    const std::string& TCPSSLServers, TQ3XLogLevel ALevel) {
  Ptr<IQ3XLogDispatcher> dispatcher = As<IQ3XLogDispatcher>(Ptr<IQ3XLogging>(Logging()));
  if (!dispatcher) return;
  // The order matters when lists share a host and port: the first list to name it keeps it. An
  // empty list adds nothing.
  TQ3XLogToSysLog::AddSysloggersFromParameter(dispatcher, UDPServers, ALevel, Q3XSysLogProtocol::UDP);
  TQ3XLogToSysLog::AddSysloggersFromParameter(dispatcher, TCPServers, ALevel, Q3XSysLogProtocol::TCP);
  TQ3XLogToSysLog::AddSysloggersFromParameter(dispatcher, TCPSSLServers, ALevel,
                                              Q3XSysLogProtocol::SSLOverTCP);
}

}  // namespace q3x
