// The syslog sink: one per configured server, registered with the log
// dispatcher like any other sink. Every record it accepts becomes an RFC 5424
// message sent over UDP, TCP or TLS from the sink's own "AsyncLog" worker,
// never from the thread that logged. TLS connections come from the connector
// of Q3XSysLogSecureChannel.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Packages/Logging/Q3XAsyncLog.h"
#include "Packages/Logging/Q3XFilterLog.h"

namespace q3x {

enum class Q3XSysLogProtocol : uint8_t { UDP = 0, TCP = 1, SSLOverTCP = 2 };

// "UDP", "TCP", "TCP-SSL".
std::string_view SysLogProtocolName(Q3XSysLogProtocol AProtocol);
// 514 for UDP, 6514 for TCP and TLS.
uint16_t SysLogDefaultPort(Q3XSysLogProtocol AProtocol);

struct ILogToSysLog : virtual IInterface {
  Q3X_INTERFACE(ILogToSysLog, IInterface, "{03B7B8F1-DEE1-4E7B-8D46-CBF284E3C96F}")
  // The address immediately followed by the decimal port.
  virtual std::string GetAdressAndPort() = 0;
};

// One syslog message, built and dropped for each record sent.
class TLoggerProUDPSyslogPacket {
 public:
  // ATimeStamp is the UTC time text of the sending.
  TLoggerProUDPSyslogPacket(const TLogItem& pLogItem, std::string ATimeStamp, std::string pHostName,
                            std::string pUserName, std::string pApplication, std::string pVersion,
                            std::string pProcID, bool pUnixLineBreaks, bool pUTF8BOM);
  // PRI "1" TIMESTAMP HOSTNAME APP-NAME PROCID MSGID "-" then the message
  // part: user, version, thread id and the record's message. Empty header
  // fields are written as "-".
  std::string AsSyslogText() const;
  // 8 + severity: 7 DEBUG, 6 INFO, 5 WARN, 4 ERROR, 0 FATAL; 3 for any
  // message that contains "Access Violation".
  static int Priority(const TLogItem& ALogItem);

 private:
  std::string FPriority, FVersion, FTimestamp, FHostName, FUserName, FApplication, FProcID, FThreadID,
      FMessageID, FMessageData;
  bool FUnixLineBreaks, FUTF8BOM;
};

class TQ3XLogToSysLog : public TQ3XFilterLog, public ILogToSysLog, public IQ3XAsyncCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XFilterLog, ILogToSysLog, IQ3XAsyncCallback)
  // TCP connects here, once, waiting at most 5000 ms; a failure is logged
  // and the sink still works (it then drops its records). TLS connects the
  // same way through the registered connector, and fails without one.
  TQ3XLogToSysLog(const std::string& AIP, uint16_t APort, Q3XSysLogProtocol AProtocol);
  ~TQ3XLogToSysLog() override;

  // Parses a comma-separated list of "host" or "host:port" entries and adds
  // one sink per server that has none yet.
  static void AddSysloggersFromParameter(const Ptr<IQ3XLogDispatcher>& ADispatcher,
                                         const std::string& ASysLogAddresses, TQ3XLogLevel ALevel,
                                         Q3XSysLogProtocol AProtocol);

  // Hands the record to the sink's worker. Records logged on a syslog
  // worker (reports of failed sends) are not sent again, so a failing
  // server cannot feed its own errors back to itself or to another sink.
  void Log(const TLogItem& ALogItem) override;
  void DoAsynchronousLog(const TLogItemList& ALogItemList) override;
  std::string GetAdressAndPort() override;

  bool Connected() const;

 private:
  void SendLogItem(const TLogItem& ALogItem);

  struct TTransport;
  std::unique_ptr<TTransport> FTransport;
  std::string FAddress;
  uint16_t FPort;
  Q3XSysLogProtocol FProtocol;
  Ptr<IQ3XAsyncLog> FAsyncLogger;
};

// The start-up's call: the UDP, TCP and TLS lists, each sink at ALevel.
void AddSyslogSinks(const std::string& UDPServers, const std::string& TCPServers,
                    const std::string& TCPSSLServers, TQ3XLogLevel ALevel);

}  // namespace q3x
