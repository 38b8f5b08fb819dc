#include "Packages/Logging/Q3XLoggingToSysLog.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Packages/Logging/Q3XInMemLogging.h"
#include "Packages/Logging/Q3XLogDispatcher.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::logging_to_syslog_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A free loopback port of the given socket type (the kernel's choice).
int FreePort(int AType) {
  const int fd = socket(AF_INET, AType, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

bool CanConnect(int APort) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(APort));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// A real rsyslogd on loopback with UDP and TCP inputs on free ports, writing
// the raw messages of facility user to a file in its own folder, each
// closed by "|".
class TRsyslog {
 public:
  TRsyslog() {
    std::string t = (fs::temp_directory_path() / "vexlo-rsyslog-XXXXXX").string();
    FDir = mkdtemp(t.data());
    UdpPort = FreePort(SOCK_DGRAM);
    TcpPort = FreePort(SOCK_STREAM);
    Output = FDir + "/out.log";
    std::ofstream conf(FDir + "/rsyslog.conf");
    conf << "global(workDirectory=\"" << FDir << "\" parser.escapeControlCharactersOnReceive=\"off\")\n"
         << "module(load=\"imudp\")\nmodule(load=\"imtcp\")\n"
         << "input(type=\"imudp\" address=\"127.0.0.1\" port=\"" << UdpPort << "\")\n"
         << "input(type=\"imtcp\" address=\"127.0.0.1\" port=\"" << TcpPort << "\")\n"
         << "template(name=\"raw\" type=\"string\" string=\"%rawmsg%|\\n\")\n"
         << "user.* action(type=\"omfile\" file=\"" << Output << "\" template=\"raw\")\n";
  }
  ~TRsyslog() {
    Stop();
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  bool Start() {
    FPid = fork();
    if (FPid == 0) {
      const std::string conf = FDir + "/rsyslog.conf", pid = FDir + "/rsyslogd.pid";
      execlp("rsyslogd", "rsyslogd", "-n", "-f", conf.c_str(), "-i", pid.c_str(), nullptr);
      _exit(127);
    }
    for (int i = 0; i < 500; ++i) {
      if (CanConnect(TcpPort)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  void Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
  }
  std::string Text() const {
    std::ifstream in(Output, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Waits until the output holds AMark ACount times.
  std::string WaitFor(const std::string& AMark, size_t ACount = 1) const {
    std::string text;
    for (int i = 0; i < 500; ++i) {
      text = Text();
      size_t n = 0;
      for (size_t p = 0; (p = text.find(AMark, p)) != std::string::npos; p += AMark.size()) ++n;
      if (n >= ACount) break;
      std::this_thread::sleep_for(10ms);
    }
    return text;
  }

  int UdpPort = 0, TcpPort = 0;
  std::string Output;

 private:
  std::string FDir;
  pid_t FPid = -1;
};

std::string RegexEscape(const std::string& s) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(s, special, R"(\$&)");
}

Ptr<TQ3XLogDispatcher> DispatcherWith(const std::string& AUdp, const std::string& ATcp) {
  auto d = Make<TQ3XLogDispatcher>();
  TQ3XLogToSysLog::AddSysloggersFromParameter(d, AUdp, lvWarning, Q3XSysLogProtocol::UDP);
  TQ3XLogToSysLog::AddSysloggersFromParameter(d, ATcp, lvWarning, Q3XSysLogProtocol::TCP);
  return d;
}

TEST(SyslogSinkTest, WarnArrivesInRfc5424FormOverUdpAndTcpAndInfoDoesNot) {
  TRsyslog server;
  if (!server.Start()) GTEST_SKIP() << "rsyslogd could not be started";
  auto d = DispatcherWith("127.0.0.1:" + std::to_string(server.UdpPort),
                          "127.0.0.1:" + std::to_string(server.TcpPort));
  ASSERT_EQ(d->GetAllLogers()->GetCount(), 2);
  d->LogInfo(nullptr, "info is not sent");
  d->LogWarning(nullptr, "first line\nsecond line");
  d->LogWarning(nullptr, "end mark");
  const std::string text = server.WaitFor("end mark|\n", 2);
  d = nullptr;  // the sinks go: their workers are stopped
  const std::string head = R"(<13>1 (\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.\d{3}Z )" +
                           RegexEscape(GetOSTools()->GetSystemId()) + " vexlo_tests " +
                           std::to_string(getpid()) + " - -  " +
                           RegexEscape(GetProgramVersion().ToString(true)) + R"( \d+ )";
  const std::regex record(head + "first line\nsecond line\\|\n");
  // One multi-line record per sink: octet counting keeps the line feed
  // inside the TCP record.
  auto begin = std::sregex_iterator(text.begin(), text.end(), record);
  EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 2) << text;
  EXPECT_EQ(text.find("info is not sent"), std::string::npos);
  // The time is the real UTC time.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, record));
  std::tm tm{};
  tm.tm_year = std::stoi(m[1]) - 1900;
  tm.tm_mon = std::stoi(m[2]) - 1;
  tm.tm_mday = std::stoi(m[3]);
  tm.tm_hour = std::stoi(m[4]);
  tm.tm_min = std::stoi(m[5]);
  tm.tm_sec = std::stoi(m[6]);
  EXPECT_LT(std::abs(static_cast<long>(timegm(&tm) - time(nullptr))), 60);
}

TEST(SyslogSinkTest, AServerDownAtStartLosesOnlyItsOwnRecordsAndFailuresDoNotLoop) {
  TRsyslog server;
  const int downPort = FreePort(SOCK_STREAM);
  test::TLogCapture capture;
  auto d =
      DispatcherWith("127.0.0.1:" + std::to_string(server.UdpPort), "127.0.0.1:" + std::to_string(downPort));
  bool warned = false;
  for (const auto& l : capture->Lines())
    warned |=
        l.Level == lvWarning &&
        l.Text.rfind("TQ3XLogToSysLog connection failed to 127.0.0.1:" + std::to_string(downPort) + " - ",
                     0) == 0;
  EXPECT_TRUE(warned);
  ASSERT_EQ(d->GetAllLogers()->GetCount(), 2);  // the down server keeps its sink
  auto mem = Make<TQ3XMemLog>();
  d->AddLogger(IInterfacePtr(mem));
  SetLogHook(As<Q3XUtilsLogHook>(Ptr<IQ3XLogDispatcher>(d)));
  if (!server.Start()) GTEST_SKIP() << "rsyslogd could not be started";
  // A datagram too long to send: the UDP sink's worker fails and logs it.
  LogHook()->LogWarning(nullptr, std::string(70000, 'x'));
  auto errors = [&] {
    const std::string logs = mem->GetLogs();
    size_t n = 0;
    for (size_t p = 0; (p = logs.find(" ERROR ", p)) != std::string::npos; ++p) ++n;
    return n;
  };
  for (int i = 0; i < 500 && errors() == 0; ++i) std::this_thread::sleep_for(10ms);
  for (int i = 0; i < 5; ++i) LogHook()->LogWarning(nullptr, "record %d", {i});
  const std::string text = server.WaitFor("record 4|\n");
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(text.find(" record " + std::to_string(i) + "|\n"), std::string::npos) << text;
  // The failure was logged once and sent to no syslog server.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(errors(), 1u) << mem->GetLogs();
  EXPECT_EQ(server.Text().find("<12>"), std::string::npos);
  SetLogHook(nullptr);
}

TEST(SyslogSinkTest, ServerListsAreParsedAndEachServerGetsOneSink) {
  test::TLogCapture log;
  auto d = Make<TQ3XLogDispatcher>();
  TQ3XLogToSysLog::AddSysloggersFromParameter(d, "\"loghost, loghost,127.0.0.1:5514\"", lvWarning,
                                              Q3XSysLogProtocol::UDP);
  TQ3XLogToSysLog::AddSysloggersFromParameter(
      d, "127.0.0.1:notaport, 127.0.0.1:0, 127.0.0.1:65536, 127.0.0.1:-1", lvWarning, Q3XSysLogProtocol::TCP);
  TQ3XLogToSysLog::AddSysloggersFromParameter(d, "'securehost'", lvError, Q3XSysLogProtocol::SSLOverTCP);
  std::vector<std::string> keys;
  auto sinks = d->GetAllLogers();
  for (int32_t i = 0; i < sinks->GetCount(); ++i)
    keys.push_back(As<ILogToSysLog>(sinks->Get(i))->GetAdressAndPort());
  EXPECT_EQ(keys, (std::vector<std::string>{"loghost514", "127.0.0.15514", "securehost6514"}));
  EXPECT_EQ(As<IQ3XSpecificLogger>(sinks->Get(2))->GetLogLevel(), lvError);
  const auto texts = log->Texts();
  auto count = [&](const std::string& t) { return std::count(texts.begin(), texts.end(), t); };
  EXPECT_EQ(count("Add UDP syslog server loghost:514"), 1);
  EXPECT_EQ(count("SysLog server already in list loghost514, don't add it."), 1);
  EXPECT_EQ(count("Error while parsing syslog server: 127.0.0.1:notaport, skip it."), 1);
  EXPECT_EQ(count("Error while parsing syslog server: 127.0.0.1:65536, skip it."), 1);
  EXPECT_EQ(count("Error while parsing syslog server: 127.0.0.1:-1, skip it."), 1);
  EXPECT_EQ(count("Add TCP-SSL syslog server securehost:6514"), 1);
}

TEST(SyslogSinkTest, PriorityAndTextOfAPacket) {
  struct TCase {
    TQ3XLogLevel Level;
    const char* Message;
    int Priority;
  };
  for (const TCase& c :
       {TCase{lvDebug, "m", 15}, TCase{lvInfo, "m", 14}, TCase{lvWarning, "m", 13}, TCase{lvError, "m", 12},
        TCase{lvFatal, "m", 8}, TCase{lvFatal, "an Access Violation here", 11},
        TCase{lvInfo, "access violation", 14}}) {
    const TLogItem item(c.Level, "-", c.Message, "", Now(), 77);
    EXPECT_EQ(TLoggerProUDPSyslogPacket::Priority(item), c.Priority) << c.Message;
  }
  const TLogItem item(lvWarning, "-", "text", "", Now(), 77);
  EXPECT_EQ(TLoggerProUDPSyslogPacket(item, "2025-03-04T09:05:07.042Z", "", "", "vexloclient", "17.1.11.b",
                                      "4242", false, false)
                .AsSyslogText(),
            "<13>1 2025-03-04T09:05:07.042Z - vexloclient 4242 - -  17.1.11.b 77 text");
}

}  // namespace q3x::logging_to_syslog_test
