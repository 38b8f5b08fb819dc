/*
 * Each peer gets a fresh folder under /tmp, a configuration file written into it and a server
 * program started on that file as a child process. Both constructors run the same loop: choose
 * ports, call StartOn, and after a failure stop the child and print its log before the next
 * attempt. StartOn writes the files first, then starts the program, then polls until the port
 * accepts. A peer that could not start reports it through FOk. FFolder ties the parts together:
 * configuration, logs and pid file live there, AccessLog reads from it, and the destructor deletes
 * it once the child is stopped.
 */
#include "Support/Q3XProxyPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Support/Q3XTestCA.h"

namespace q3x::test {

namespace proxy_peers_detail {

// mkdtemp replaces the six X in place, so it needs the writable buffer of tmpl. An empty result
// means that no folder was made; the constructors and destructors test for it.
std::string MakeFolder(const char* APrefix) {
  std::string tmpl = std::string("/tmp/") + APrefix + "-XXXXXX";
  const char* dir = mkdtemp(tmpl.data());
  if (!dir) return {};
  // The proxies write their logs as "nobody" when started as root.
  chmod(dir, 0777);
  return dir;
}

// An existing file is truncated, so a second attempt replaces the configuration that named the old
// port.
bool WriteFile(const std::string& APath, const std::string& AText) {
  std::ofstream f(APath);
  f << AText;
  // Closing flushes the buffer, so a failed write shows in the stream state returned below, as a
  // failed open does.
  f.close();
  // The explicit mode overrides the umask: a server or helper running as "nobody" must be able to
  // read the file.
  chmod(APath.c_str(), 0644);
  return static_cast<bool>(f);
}

// A file that does not exist gives an empty string, so callers cannot tell a missing log from an
// empty one.
std::string ReadFile(const std::string& APath) {
  std::ifstream f(APath);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Whether something accepts on 127.0.0.1:APort now.
bool Accepts(uint16_t APort) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(APort);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The probe is a real connection, closed without sending a byte. The server under test sees it
  // as a client that says nothing.
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// Waits until the peer accepts on 127.0.0.1:APort: false at once when it has
// ended (a port taken by another program between our choice and its bind
// makes it exit), or after ATimeoutMs.
bool WaitForPeerPort(TChildProcess& APeer, uint16_t APort, int ATimeoutMs = 10000) {
  // Only the sleeps are counted: 10000 ms allow 200 probes 50 ms apart, and the time spent in the
  // probes comes on top.
  for (int waited = 0; waited < ATimeoutMs; waited += 50) {
    if (Accepts(APort)) return true;
    int status = 0;
    if (APeer.WaitFor(0, status)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Says on standard error why a peer did not start, with its log's end.
void ReportFailedStart(const char* AName, int AAttempt, const std::string& ALogFile) {
  std::string log = ReadFile(ALogFile);
  // Keeps the last 2000 bytes, where the reason for the exit usually stands: a log of 5000 bytes
  // loses its first 3000.
  if (log.size() > 2000) log.erase(0, log.size() - 2000);
  std::fprintf(stderr, "%s did not start (attempt %d)%s%s\n", AName, AAttempt, log.empty() ? "" : ":\n",
               log.c_str());
}

// Tries to start a peer this many times, on new ports each time.
inline constexpr int kStartAttempts = 3;

}  // namespace proxy_peers_detail

// Works like WaitForPeerPort but knows no child process, so a server that has already ended costs
// the whole timeout.
bool WaitForLoopbackPort(uint16_t APort, int ATimeoutMs) {
  for (int waited = 0; waited < ATimeoutMs; waited += 50) {
    if (proxy_peers_detail::Accepts(APort)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TProxyPeer::TProxyPeer(TKind AKind, const std::string& AUser, const std::string& APassword,
                       const std::string& AAccessRules, const std::vector<uint16_t>& AConnectPorts)
    : FKind(AKind) {
  using namespace proxy_peers_detail;
  FFolder = MakeFolder("vexlo-proxy");
  if (FFolder.empty()) return;
  for (int attempt = 1; attempt <= kStartAttempts && !FOk; ++attempt) {
    FPort = FreeLoopbackPort();
    // Finding no free port uses up one of the attempts.
    if (FPort == 0) continue;
    FOk = StartOn(AUser, APassword, AAccessRules, AConnectPorts);
    if (!FOk) {
      // After a timeout the child may still be running, and the next attempt starts another one
      // through the same FProcess.
      FProcess.Stop();
      // These names must match the log paths that StartOn writes: tinyproxy logs to access.log,
      // while squid puts its start errors into cache.log.
      ReportFailedStart(FKind == TKind::TinyproxyBasic ? "tinyproxy" : "squid", attempt,
                        FFolder + (FKind == TKind::TinyproxyBasic ? "/access.log" : "/cache.log"));
    }
  }
}

bool TProxyPeer::StartOn(const std::string& AUser, const std::string& APassword,
                         const std::string& AAccessRules, const std::vector<uint16_t>& AConnectPorts) {
  using namespace proxy_peers_detail;
  const std::string& d = FFolder;
  // Collects the success of every file written; the last line of the method starts no process
  // unless it is true.
  bool written = false;
  std::vector<std::string> args;
  if (FKind == TKind::TinyproxyBasic) {
    std::string connectPorts;
    // The ports 443 and 8443 give two ConnectPort lines. An empty list gives none, and tinyproxy
    // then limits no port.
    for (const uint16_t port : AConnectPorts) connectPorts += "ConnectPort " + std::to_string(port) + "\n";
    written = WriteFile(d + "/tinyproxy.conf", "Port " + std::to_string(FPort) +
                                                   "\nListen 127.0.0.1\nTimeout 60\n"
                                                   "LogFile \"" +
                                                   d + "/access.log\"\nLogLevel Connect\nMaxClients 20\n" +
                                                   "PidFile \"" + d + "/tinyproxy.pid\"\nBasicAuth " + AUser +
                                                   " " + APassword + "\n" + connectPorts +
                                                   (geteuid() == 0 ? "User nobody\nGroup nogroup\n" : ""));
    // With -d tinyproxy stays in the foreground, so the process FProcess started is the server
    // itself and Stop ends it.
    args = {"tinyproxy", "-d", "-c", d + "/tinyproxy.conf"};
  } else {
    std::string auth;
    if (FKind == TKind::SquidBasic) {
      // The password file in the htpasswd form that basic_ncsa_auth reads.
      written =
          std::system(
              ("htpasswd -b -c " + d + "/passwd '" + AUser + "' '" + APassword + "' 2>/dev/null").c_str()) ==
          0;
      // The authentication helper may run as "nobody" and must be able to read this file.
      chmod((d + "/passwd").c_str(), 0644);
      auth = "auth_param basic program /usr/lib/squid/basic_ncsa_auth " + d +
             "/passwd\nauth_param basic realm Vexlo basic proxy\n";
    } else {
      // Called without -c, digest_file_auth expects plain "user:password" lines and computes the
      // hashes itself.
      written = WriteFile(d + "/digest", AUser + ":" + APassword + "\n");
      auth = "auth_param digest program /usr/lib/squid/digest_file_auth " + d +
             "/digest\nauth_param digest realm Vexlo digest proxy\n";
    }
    // Testing written first keeps a failed user file from being hidden by a configuration that was
    // written well. Squid takes the first http_access rule that matches, so AAccessRules can
    // refuse or admit a request before the account is asked for. Each of its lines must end in a
    // newline, because the next rule is appended directly.
    written = written &&
              WriteFile(d + "/squid.conf",
                        "http_port 127.0.0.1:" + std::to_string(FPort) + "\npid_filename " + d +
                            "/squid.pid\n" + (geteuid() == 0 ? "cache_effective_user nobody\n" : "") +
                            "access_log stdio:" + d + "/access.log\ncache_log " + d +
                            "/cache.log\ncache_store_log none\ncache deny all\ncoredump_dir " + d +
                            "\nvisible_hostname vexlo-test\npinger_enable off\nnetdb_filename none\n"
                            "shutdown_lifetime 0 seconds\nbuffered_logs off\ndns_nameservers 127.0.0.1\n" +
                            auth + "acl authed proxy_auth REQUIRED\nacl SSL_ports port 1-65535\n" +
                            AAccessRules + "http_access allow authed\nhttp_access deny all\n");
    // -N keeps squid in the foreground as a single process, for the same reason as -d above.
    args = {"squid", "-N", "-f", d + "/squid.conf"};
  }
  return written && FProcess.Start(args) && WaitForPeerPort(FProcess, FPort);
}

TProxyPeer::~TProxyPeer() {
  FProcess.Stop();
  // The overload with an error code reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  if (!FFolder.empty()) std::filesystem::remove_all(FFolder, ec);
}

std::string TProxyPeer::AccessLog() const { return proxy_peers_detail::ReadFile(FFolder + "/access.log"); }

TNginxPeer::TNginxPeer(const std::string& AChainFile, const std::string& AKeyFile,
                       const std::string& AExtraLocations, const std::string& ALogFormat) {
  using namespace proxy_peers_detail;
  FFolder = MakeFolder("vexlo-nginx");
  if (FFolder.empty()) return;
  for (int attempt = 1; attempt <= kStartAttempts && !FOk; ++attempt) {
    FHttpsPort = FreeLoopbackPort();
    FHttpPort = FreeLoopbackPort();
    // The two ports are picked separately and could be equal. Such an attempt is given up before
    // nginx is started.
    if (FHttpsPort == 0 || FHttpPort == 0 || FHttpsPort == FHttpPort) continue;
    FOk = StartOn(AChainFile, AKeyFile, AExtraLocations, ALogFormat);
    if (!FOk) {
      FProcess.Stop();
      ReportFailedStart("nginx", attempt, FFolder + "/error.log");
    }
  }
}

bool TNginxPeer::StartOn(const std::string& AChainFile, const std::string& AKeyFile,
                         const std::string& AExtraLocations, const std::string& ALogFormat) {
  using namespace proxy_peers_detail;
  // Without a chain file no https server is configured, yet FHttpsPort still holds a number on
  // which nginx does not listen.
  const bool tls = !AChainFile.empty();
  const std::string& d = FFolder;
  // The doubled backslash puts a backslash and an n into the configuration; nginx turns them into
  // the newline that ends kNginxHello.
  const std::string location = "  location = /hello { default_type text/plain; return 200 \"" +
                               std::string("hello from nginx\\n") + "\"; }\n" + AExtraLocations;
  // With daemon and master_process off, nginx is one foreground process that FProcess can stop.
  // The temporary paths point into the folder because the built-in ones may not be writable for an
  // ordinary user. ALogFormat is placed between single quotes and must not contain a bare one.
  const bool written = WriteFile(
      d + "/nginx.conf",
      "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + d + "/nginx.pid;\nerror_log " + d +
          "/error.log;\nevents { worker_connections 256; }\nhttp {\n" +
          (ALogFormat.empty() ? std::string() : " log_format vexlo escape=none '" + ALogFormat + "';\n") +
          " access_log " + d + "/access.log" + (ALogFormat.empty() ? "" : " vexlo") +
          ";\n client_body_temp_path " + d + "/body;\n proxy_temp_path " + d +
          "/proxy;\n fastcgi_temp_path " + d + "/fastcgi;\n uwsgi_temp_path " + d +
          "/uwsgi;\n scgi_temp_path " + d + "/scgi;\n keepalive_requests 1000000;\n" +
          (tls ? " server {\n  listen 127.0.0.1:" + std::to_string(FHttpsPort) +
                     " ssl;\n  server_name localhost;\n  ssl_certificate " + AChainFile +
                     ";\n  ssl_certificate_key " + AKeyFile + ";\n  ssl_protocols TLSv1.3;\n" + location +
                     " }\n"
               : std::string()) +
          " server {\n  listen 127.0.0.1:" + std::to_string(FHttpPort) + ";\n" + location + " }\n}\n");
  // -e names the log for the time before the configuration is read, so that a mistake in it also
  // reaches the file ReportFailedStart prints. Plain http is always awaited, https only when it is
  // configured.
  return written && FProcess.Start({"nginx", "-p", d, "-c", d + "/nginx.conf", "-e", d + "/error.log"}) &&
         (!tls || WaitForPeerPort(FProcess, FHttpsPort)) && WaitForPeerPort(FProcess, FHttpPort);
}

std::string TNginxPeer::AccessLog() const { return proxy_peers_detail::ReadFile(FFolder + "/access.log"); }

TNginxPeer::~TNginxPeer() {
  // The child must end first: it still writes its logs into the folder that is deleted next.
  FProcess.Stop();
  std::error_code ec;
  if (!FFolder.empty()) std::filesystem::remove_all(FFolder, ec);
}

}  // namespace q3x::test
