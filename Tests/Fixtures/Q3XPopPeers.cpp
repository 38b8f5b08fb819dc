#include "Fixtures/Q3XPopPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Client/Src/impl/Q3XPopPingerImpl.h"
#include "Support/Q3XTestCA.h"

namespace q3x::test {

namespace {

sockaddr_in PopAddress(const std::string& AAddress, uint16_t APort) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(APort);
  inet_pton(AF_INET, AAddress.c_str(), &a.sin_addr);
  return a;
}

std::string SlurpFile(const std::string& APath) {
  std::ifstream f(APath);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Seconds with at most three decimals, as echo_sleep reads them.
std::string SecondsText(double ASeconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ASeconds);
  return text;
}

}  // namespace

bool AcceptsOn(const std::string& AAddress, uint16_t APort) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = PopAddress(AAddress, APort);
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

TPopServer::TPopServer(const std::string& AChainFile, const std::string& AKeyFile,
                       std::vector<TPopSite> ASites) {
  std::string tmpl = "/tmp/vexlo-pops-XXXXXX";
  if (!mkdtemp(tmpl.data())) return;
  FFolder = tmpl;
  chmod(FFolder.c_str(), 0777);
  FPort = FreeLoopbackPort();
  if (FPort == 0) return;
  const std::string& d = FFolder;
  std::string servers;
  int n = 0;
  for (const TPopSite& site : ASites) {
    std::string answer;
    if (site.LargeBodySize > 0) {
      // A sparse file: nothing is held in memory on either side.
      const std::string file = d + "/large" + std::to_string(n) + ".html";
      std::ofstream(file).close();
      std::filesystem::resize_file(file, site.LargeBodySize);
      answer = "   alias " + file + ";\n";
    } else {
      const std::string body = site.Body.empty() ? std::string(KPopWelcomePage) : site.Body;
      answer = (site.DelaySeconds > 0 ? "   echo_sleep " + SecondsText(site.DelaySeconds) + ";\n" : "") +
               "   echo -n '" + body + "';\n";
    }
    servers += " server {\n  listen " + site.Address + ":" + std::to_string(FPort) +
               " ssl;\n  ssl_certificate " + AChainFile + ";\n  ssl_certificate_key " + AKeyFile +
               ";\n  ssl_protocols TLSv1.3;\n  location = /ping.html {\n   default_type text/html;\n" +
               answer + "  }\n }\n";
    ++n;
  }
  std::ofstream conf(d + "/nginx.conf");
  conf << "load_module /usr/lib/nginx/modules/ngx_http_echo_module.so;\ndaemon off;\nmaster_process off;\n"
          "worker_processes 1;\npid "
       << d << "/nginx.pid;\nerror_log " << d
       << "/error.log;\nevents { worker_connections 512; }\nhttp {\n access_log " << d
       << "/access.log;\n client_body_temp_path " << d << "/body;\n proxy_temp_path " << d
       << "/proxy;\n fastcgi_temp_path " << d << "/fastcgi;\n uwsgi_temp_path " << d
       << "/uwsgi;\n scgi_temp_path " << d << "/scgi;\n"
       << servers << "}\n";
  conf.close();
  if (!conf || !FProcess.Start({"nginx", "-p", d, "-c", d + "/nginx.conf", "-e", d + "/error.log"})) return;
  for (int waited = 0; waited < 10000; waited += 20) {
    bool all = true;
    for (const TPopSite& site : ASites) all = all && AcceptsOn(site.Address, FPort);
    if (all) {
      FOk = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TPopServer::~TPopServer() {
  FProcess.Stop();
  std::error_code ec;
  if (!FFolder.empty()) std::filesystem::remove_all(FFolder, ec);
}

std::string TPopServer::AccessLog() const { return SlurpFile(FFolder + "/access.log"); }

TDelayRelay::TDelayRelay(const std::string& ATargetAddress, uint16_t ATargetPort, int AHoldMs)
    : FTargetAddress(ATargetAddress), FTargetPort(ATargetPort), FHoldMs(AHoldMs) {
  FListener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = PopAddress("127.0.0.1", 0);
  socklen_t len = sizeof a;
  if (bind(FListener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FListener, 16) != 0 ||
      getsockname(FListener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return;
  FPort = ntohs(a.sin_port);
  FAcceptor = std::thread([this] {
    for (;;) {
      const int client = accept(FListener, nullptr, nullptr);
      if (client < 0 || FStop) {
        if (client >= 0) close(client);
        return;
      }
      FConnections.emplace_back([this, client] { Serve(client); });
    }
  });
}

TDelayRelay::~TDelayRelay() {
  FStop = true;
  shutdown(FListener, SHUT_RDWR);
  close(FListener);
  if (FAcceptor.joinable()) FAcceptor.join();
  for (std::thread& t : FConnections) t.join();
}

void TDelayRelay::Serve(int AClient) {
  const int upstream = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in target = PopAddress(FTargetAddress, FTargetPort);
  if (connect(upstream, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    close(upstream);
    close(AClient);
    return;
  }
  bool held = false;
  char buf[16384];
  pollfd fds[2] = {{AClient, POLLIN, 0}, {upstream, POLLIN, 0}};
  while (!FStop) {
    if (poll(fds, 2, 200) < 0) break;
    bool closed = false;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (r <= 0) {
        closed = true;
        break;
      }
      // The client's first bytes wait: the connection set-up is slow.
      if (i == 0 && !held) {
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(FHoldMs));
      }
      if (write(fds[1 - i].fd, buf, static_cast<size_t>(r)) != r) closed = true;
    }
    if (closed) break;
  }
  close(upstream);
  close(AClient);
}

}  // namespace q3x::test
