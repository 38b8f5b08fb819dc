// The newcomer's demo: the management server fixture on 127.0.0.1 with demo
// data, a private profile for the client (its HOME) that selects that
// server and the demo account, and the client itself, started with that
// profile. SIGINT and SIGTERM go on to the client; the demo ends with it.
//
//   vexlo_demo --client <vexloclient> --profile <folder> [--meeting-port <n>] [--signed-out]
//              [client arguments]
//
// --signed-out keeps the credential out of the keyring: the client then
// starts at the sign-in, where an account can be made as well.
//
// The server's self-signed localhost certificate is pinned in the profile
// (PinnedCerts/localhost.pem): the client trusts a pinned leaf without a
// chain for loopback names only. The server's requests are printed as they
// come ("[server] POST /meet/services/json/login/password …").
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Demo/Q3XDemoWorld.h"
#include "Fixtures/MeetingServer/Q3XMeetingServer.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Fixtures/Q3XClientConfigXml.h"
#include "Fixtures/Q3XManagementServerFixture.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"

namespace fs = std::filesystem;

namespace {

std::atomic<pid_t> GClient{0};
std::atomic<int> GSignal{0};

void Forward(int ASignal) {
  GSignal.store(ASignal);
  if (pid_t pid = GClient.load(); pid > 0) kill(pid, ASignal);
}

std::string Quoted(const std::string& AText) {
  std::string r = "'";
  for (char c : AText) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

std::string XmlText(const std::string& AText) {
  std::string r;
  for (char c : AText) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      case '"':
        r += "&quot;";
        break;
      default:
        r += c;
    }
  }
  return r;
}

// A client configuration (the form a version 2.0 client writes, brought up
// to date when read) with one private server, selected as the first one,
// and the language of the system (-1).
std::string DemoConfigXml(const std::string& AAddress, const std::string& ALogin,
                          const std::string& APassword) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config version=\"2.0\">\n"
         "  <RSServers UsePublicServer=\"false\" RememberMe=\"" +
         std::string(APassword.empty() ? "false" : "true") +
         "\">\n    <RSServer IsPublic=\"false\">\n      <Address>" + XmlText(AAddress) +
         "</Address>\n      <Login>" + XmlText(ALogin) + "</Login>\n      <Password>" + XmlText(APassword) +
         "</Password>\n    </RSServer>\n  </RSServers>\n" + q3x::test::ClientConfigXmlTail(-1);
}

// A self-signed P-256 leaf for localhost and 127.0.0.1.
bool MakeCertificate(const fs::path& ADir) {
  const std::string cmd =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 30 "
      "-subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
      Quoted((ADir / "server.key").string()) + " -out " + Quoted((ADir / "server.pem").string()) +
      " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string client, profile;
  int meetingPort = 443;
  bool signedOut = false;
  std::vector<std::string> clientArgs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--client" && i + 1 < argc) {
      client = argv[++i];
    } else if (a == "--profile" && i + 1 < argc) {
      profile = argv[++i];
    } else if (a == "--signed-out") {
      signedOut = true;
    } else if (a == "--meeting-port" && i + 1 < argc) {
      meetingPort = std::atoi(argv[++i]);
    } else {
      clientArgs.push_back(a);
    }
  }
  if (client.empty() || profile.empty()) {
    std::fprintf(stderr, "usage: vexlo_demo --client <vexloclient> --profile <folder> [client arguments]\n");
    return 2;
  }
  // The signals are caught before anything starts: a signal during the
  // start-up ends the demo as well.
  struct sigaction sa {};
  sa.sa_handler = Forward;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  const fs::path home = fs::absolute(profile);
  const fs::path config = home / ".config/vexloclient";
  std::error_code ec;
  fs::remove_all(home, ec);
  fs::create_directories(config / "PinnedCerts");
  const fs::path certs = home / "server";
  fs::create_directories(certs);
  if (!MakeCertificate(certs)) {
    std::fprintf(stderr, "vexlo_demo: openssl could not make the server certificate\n");
    return 1;
  }
  fs::copy_file(certs / "server.pem", config / "PinnedCerts/localhost.pem",
                fs::copy_options::overwrite_existing);
  // The meeting road dials 127.0.0.1 by its address, pinned as well.
  fs::copy_file(certs / "server.pem", config / "PinnedCerts/127.0.0.1.pem",
                fs::copy_options::overwrite_existing);

  // The meeting server beside it: its HTTPS tunnel on 127.0.0.1:443, the
  // port the meeting road dials. Binding it takes root or a network
  // namespace of the demo's own (scripts/run.sh --demo makes one when the
  // system lets a user do so); without it the meetings cannot be joined
  // and the rest of the world works on.
  const auto meetings = std::make_shared<q3x::meetingserver::TMeetingServer>();
  std::unique_ptr<q3x::meetingserver::TMeetingServerTunnelFrontEnd> meetingRoad;
  try {
    meetingRoad = std::make_unique<q3x::meetingserver::TMeetingServerTunnelFrontEnd>(
        meetings, "127.0.0.1", meetingPort, (certs / "server.pem").string(), (certs / "server.key").string());
  } catch (const std::exception& e) {
    std::printf(
        "vexlo_demo: no meeting server (127.0.0.1:%d cannot be bound here: %s); meetings cannot be joined\n",
        meetingPort, e.what());
  }

  q3x::test::TManagementServerOptions options;
  options.ServerName = "Vexlo Demo";
  // The demo's organisation has the conversations and the workspaces on,
  // and the meeting modes and PIN codes that the wizard's mode and security
  // pages offer.
  options.MoreFeatures = {{"Messages", "true"},
                          {"WorkspacesEnabled", "true"},
                          {"AdvancedCollaboration", "true"},
                          {"PinCode", "true"}};
  // One-time codes of six digits: a new account is confirmed with one (the
  // demo takes any).
  options.OTPEnabled = true;
  q3x::demo::TDemoWorldOptions worldOptions;
  worldOptions.Login = options.Login;
  worldOptions.FirstName = options.FirstName;
  worldOptions.LastName = options.LastName;
  if (meetingRoad) worldOptions.MeetingServer = "127.0.0.1";
  q3x::demo::TDemoWorld world(worldOptions);
  options.MoreRoutes = [&world](q3x::test::THttpFixture& AHttp) { world.Serve(AHttp); };
  options.PushSource = [&world] { return world.TakePushEvents(); };
  q3x::test::TManagementServerFixture server((certs / "server.pem").string(), (certs / "server.key").string(),
                                             options);
  const std::string address = "https://localhost:" + std::to_string(server.Port()) + "/meet/";

  // The demo account's credential in the keyring of this session, when it
  // answers; the profile then holds only its reference.
  setenv("HOME", home.c_str(), 1);
  std::string password;
  if (!signedOut) {
    try {
      const q3x::TQ3XSecureString stored = q3x::CreateSecurePasswordStore()->EncodePassword(
          q3x::GetWalletLogin(options.Login, address),
          q3x::HashPasswordScryptSha1(options.Login,
                                      q3x::TQ3XSecureString(std::string_view(options.Password))));
      if (q3x::IsKeyringReference(stored)) password = std::string(stored);
    } catch (const std::exception&) {
    }
  }
  // The password is read from the options, which the secure string above
  // only viewed: a secure string made from a std::string wipes its source.
  if (password.empty())
    std::printf("vexlo_demo: %s; sign in as %s with the password \"%s\"\n",
                signedOut ? "signed out" : "no keyring", options.Login.c_str(), options.Password.c_str());
  else
    std::printf("vexlo_demo: signed in as %s (password \"%s\")\n", options.Login.c_str(),
                options.Password.c_str());
  std::ofstream(config / "Config.xml") << DemoConfigXml(address, options.Login, password);
  std::printf("vexlo_demo: management server on %s, profile %s\n", address.c_str(), home.c_str());
  std::printf("vexlo_demo: what to try:\n");
  for (const std::string& line : world.Suggestions()) std::printf("  - %s\n", line.c_str());
  std::fflush(stdout);

  if (GSignal.load() != 0) return 128 + GSignal.load();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    args.push_back(const_cast<char*>(client.c_str()));
    static std::string noQvm = "/noQVM";
    args.push_back(noQvm.data());
    for (std::string& a : clientArgs) args.push_back(a.data());
    args.push_back(nullptr);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    unsetenv("VEXLO_CONFIG_FILE");
    execv(client.c_str(), args.data());
    std::perror("vexlo_demo: exec");
    _exit(127);
  }
  GClient.store(pid);
  if (GSignal.load() != 0) kill(pid, GSignal.load());

  // The log lists the requests, then the push channel's lines: each part
  // is printed on from where it was left.
  size_t requestsPrinted = 0, pushPrinted = 0;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    size_t requests = 0, pushes = 0;
    for (const std::string& line : server.Log()) {
      const bool push = line.starts_with("push ");
      size_t& seen = push ? pushes : requests;
      size_t& printed = push ? pushPrinted : requestsPrinted;
      if (++seen > printed) {
        std::printf("[server] %s\n", line.c_str());
        printed = seen;
      }
    }
    std::fflush(stdout);
    if (done == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
