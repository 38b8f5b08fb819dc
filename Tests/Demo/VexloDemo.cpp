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
// Where the meeting server is up, its started meeting has a scripted
// participant (Tests/Demo/Q3XDemoParticipant.h) that sends a synthetic
// camera's moving picture and, through a sound server of the demo's own
// (pulseaudio, its socket in the profile), a tone, and answers every chat
// text; the demo prints the meeting ID and PIN a guest types.
//
// The server's self-signed localhost certificate is pinned in the profile
// (PinnedCerts/localhost.pem): the client trusts a pinned leaf without a
// chain for loopback names only. The server's requests are printed as they
// come ("[server] POST /meet/services/json/login/password …").
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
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
#include <string_view>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XFoundation.h"
#include "Demo/Q3XDemoParticipant.h"
#include "Demo/Q3XDemoWorld.h"
#include "Fixtures/MeetingServer/Q3XMeetingServer.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Fixtures/Q3XClientConfigXml.h"
#include "Fixtures/Q3XManagementServerFixture.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/UI/Q3XUIApp.h"
#include "UI/Q3XSceneRouting.h"

namespace fs = std::filesystem;

extern char** environ;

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

// A program started with posix_spawn (no allocation between the fork and
// the exec of a process whose threads may hold the allocator's lock); its
// pid, 0 when it did not start.
pid_t Spawn(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnvironment) {
  std::vector<char*> args, env;
  for (const std::string& a : AArgs) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : AEnvironment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), env.data()) == 0 ? pid : 0;
}

// A helper program that ends with this process, however it ends (the
// kernel sends it SIGTERM then), its output and errors in ALog. Everything
// the child needs is made before the fork: between the fork and the exec
// it only makes system calls. Its pid, 0 when it did not start.
pid_t SpawnTied(const std::string& AProgram, const std::vector<std::string>& AArgs,
                const std::vector<std::string>& AEnvironment, const std::string& ALog) {
  std::string path;
  const char* dirs = getenv("PATH");
  for (std::string_view rest = dirs ? dirs : "/usr/bin:/bin"; path.empty() && !rest.empty();) {
    const size_t colon = std::min(rest.find(':'), rest.size());
    const std::string candidate = std::string(rest.substr(0, colon)) + "/" + AProgram;
    if (access(candidate.c_str(), X_OK) == 0) path = candidate;
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  if (path.empty()) return 0;
  std::vector<char*> args, env;
  args.push_back(const_cast<char*>(AProgram.c_str()));
  for (const std::string& a : AArgs) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : AEnvironment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const int log = open(ALog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (log < 0) return 0;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    dup2(log, 1);
    dup2(log, 2);
    execve(path.c_str(), args.data(), env.data());
    _exit(127);
  }
  close(log);
  return pid > 0 ? pid : 0;
}

// The environment of this process with the variables of AChanges set
// ("NAME=value") or removed ("NAME").
std::vector<std::string> Environment(const std::vector<std::string>& AChanges) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& change : AChanges) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// The participant's sound server: a pulseaudio of the demo's own in
// ADir, whose source "demo_tone" is a 440 Hz sine played into a sink that
// plays nowhere, read back as a microphone (the daemon's own sine source
// hands its sound out in bursts of seconds, which no microphone does).
// Its pid once its socket is there, else 0 (and nothing left running).
pid_t StartToneServer(const fs::path& ADir) {
  std::error_code ec;
  fs::create_directories(ADir / ".config/pulse", ec);
  const std::string socket = (ADir / "native").string();
  const pid_t pid = SpawnTied(
      "pulseaudio",
      {"-n", "--daemonize=no", "--system=no", "--use-pid-file=no", "--exit-idle-time=-1", "--disallow-exit",
       "--log-target=stderr", "--log-level=error", "-L",
       "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
       "module-null-sink sink_name=demo_feed rate=48000 channels=1", "-L",
       "module-sine sink=demo_feed frequency=440", "-L",
       "module-remap-source master=demo_feed.monitor source_name=demo_tone"},
      Environment({"XDG_RUNTIME_DIR=" + ADir.string(), "HOME=" + ADir.string(), "DBUS_SESSION_BUS_ADDRESS",
                   "DBUS_SYSTEM_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER"}),
      (ADir / "pulseaudio.log").string());
  if (pid <= 0) return 0;
  // Up once it listens (the daemon makes its socket when it is ready).
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(socket, ec)) return pid;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return 0;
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
  // A guest joins the started meeting with its ID and PIN.
  options.PinCodeEnabled = true;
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
  // The client's environment: the caller's, with the profile's folders
  // (the participant's camera list and sound server below are not its).
  const std::vector<std::string> clientEnvironment =
      Environment({"XDG_CONFIG_HOME=" + (home / ".config").string(),
                   "XDG_CACHE_HOME=" + (home / ".cache").string(), "VEXLO_CONFIG_FILE"});

  // The started meeting's scripted participant, on the meeting server in
  // this process: a synthetic camera and the tone of a sound server of
  // its own.
  pid_t toneServer = 0;
  std::unique_ptr<q3x::test::TMediaSite> site;
  std::unique_ptr<q3x::demo::TDemoParticipant> participant;
  if (meetingRoad) {
    q3x::demo::TDemoParticipantOptions who;
    toneServer = StartToneServer(home / "sound");
    if (toneServer > 0) {
      setenv("PULSE_SERVER", ("unix:" + (home / "sound/native").string()).c_str(), 1);
      who.Microphone = "demo_tone";
    } else {
      std::printf(
          "vexlo_demo: no sound server of the demo's own (pulseaudio did not start): the participant "
          "sends no tone\n");
    }
    std::ofstream(home / "cameras.txt") << "camera " << who.Camera << " Demo Camera\ncap " << who.Width << "x"
                                        << who.Height << "@" << who.FrameRate << "\n";
    setenv("VEXLO_CAMERA_LIST", (home / "cameras.txt").c_str(), 1);
    // Its own logs stay out of what the demo prints.
    static char name[] = "vexlo_demo", quiet[] = "/nolog";
    char* foundationArgs[] = {name, quiet, nullptr};
    q3x::FoundationInitialize(2, foundationArgs);
    q3x::InitializeVideoRendererUnit();
    // Its sender's preview is a control of the toolkit, which this process
    // starts without a window (and off the accessibility bus, where the
    // client's controls are read).
    setenv("NO_AT_BRIDGE", "1", 1);
    const bool toolkit = q3x::ui::App::initialize();
    q3x::SetVoiceEngineApplicationContext(nullptr);
    site = std::make_unique<q3x::test::TMediaSite>(meetings, 1);
    site->Client->Nickname = who.Nickname;
    if (!toolkit) {
      std::printf(
          "vexlo_demo: the toolkit does not start here (no display): the meeting has no participant\n");
    } else if (site->Join()) {
      participant = std::make_unique<q3x::demo::TDemoParticipant>(*site, who);
      participant->Start();
      std::printf(
          "vexlo_demo: the meeting \"%s\" is started; %s is in it, sends a moving picture%s and "
          "answers every chat text\n",
          world.GuestMeetingSubject().c_str(), who.Nickname.c_str(),
          who.Microphone.empty() ? "" : " and a tone");
      std::printf("vexlo_demo: a guest joins it with the meeting ID %s and the PIN %s\n",
                  worldOptions.GuestMeetingId.c_str(), worldOptions.GuestPin.c_str());
    } else {
      std::printf("vexlo_demo: the scripted participant could not join the meeting server\n");
    }
    std::fflush(stdout);
  }

  std::vector<std::string> args = {client, "/noQVM"};
  args.insert(args.end(), clientArgs.begin(), clientArgs.end());
  const pid_t pid = GSignal.load() != 0 ? 0 : Spawn(args, clientEnvironment);
  if (pid <= 0 && GSignal.load() == 0)
    std::fprintf(stderr, "vexlo_demo: %s could not be started\n", client.c_str());
  GClient.store(pid);
  if (pid > 0 && GSignal.load() != 0) kill(pid, GSignal.load());

  // The log lists the requests, then the push channel's lines: each part
  // is printed on from where it was left.
  size_t requestsPrinted = 0, pushPrinted = 0;
  int status = 0;
  for (;;) {
    const pid_t done = pid > 0 ? waitpid(pid, &status, WNOHANG) : pid;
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
    // The participant's calls are taken on this thread.
    if (site)
      q3x::test::TMediaSites::PumpUntil([] { return false; }, 100);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The participant leaves, then its stack and sound server go.
  if (participant) participant->Stop();
  participant.reset();
  if (site) {
    site->Leave();
    site.reset();
    q3x::ReleaseVoiceEngine();
    q3x::UIFrameworkShutdown();
    q3x::FoundationFinalize();
  }
  if (toneServer > 0) {
    kill(toneServer, SIGTERM);
    waitpid(toneServer, nullptr, 0);
  }
  if (pid <= 0) return GSignal.load() != 0 ? 128 + GSignal.load() : 1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
