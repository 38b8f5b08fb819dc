// The loopback meeting server as a program: tests start it, read one
// "ready <front end> <address>" line per listener, and drive it with lines
// on standard input. SIGTERM, SIGINT or the end of standard input end it
// with status 0, also while it starts.
//
//   vexlo_meetingd [--tcp HOST:PORT]... [--tunnel HOST:PORT CHAIN KEY]...
//                  [--quic HOST:PORT CHAIN KEY]...
//                  [--login LOGIN:PASSWORD[:CODE[:RIGHTS]]]...
//                  [--first-session N] [--wait-for-go]
//
// --tunnel serves the HTTP tunnel over HTTPS with the certificate chain and
// key files given; --quic serves QUIC (UDP) with them.
//
// Commands: "go" (with --wait-for-go: start listening now), "fault
// nonnumber|silent|noanswer|drop|replay on|off", "fault delay MS", "close
// SITE", "calls", "blocks", "sites", "advance MS" (the user manager's clock,
// which drives its purge of silent participants). Answers end with a line
// "end".
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerQuicFrontEnd.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Support/Q3XEndingSignals.h"

using namespace q3x::meetingserver;

namespace {

int gSignals = -1;

bool Signalled() {
  pollfd p{gSignals, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// Waits for a line of standard input; false on a signal or the end of input.
bool NextLine(std::string& ALine) {
  static std::string buffer;
  for (;;) {
    const size_t nl = buffer.find('\n');
    if (nl != std::string::npos) {
      ALine = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      if (!ALine.empty() && ALine.back() == '\r') ALine.pop_back();
      return true;
    }
    pollfd fds[2] = {{0, POLLIN, 0}, {gSignals, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return false;
    char chunk[4096];
    const ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, size_t(n));
    // A line longer than this is no command of ours.
    if (buffer.size() > 65536) buffer.clear();
  }
}

void Say(const std::string& ALine) {
  std::fputs((ALine + "\n").c_str(), stdout);
  std::fflush(stdout);
}

bool SplitHostPort(const std::string& AText, std::string& AHost, uint16_t& APort) {
  const size_t colon = AText.rfind(':');
  if (colon == std::string::npos) return false;
  AHost = AText.substr(0, colon);
  const long port = std::strtol(AText.c_str() + colon + 1, nullptr, 10);
  if (port < 0 || port > 65535) return false;
  APort = uint16_t(port);
  return true;
}

bool ParseLogin(const std::string& AText, std::string& ALogin, TLoginEntry& AEntry) {
  std::vector<std::string> parts;
  std::stringstream in(AText);
  for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
  if (parts.size() < 2) return false;
  ALogin = parts[0];
  AEntry.Password = parts[1];
  if (parts.size() > 2) AEntry.Code = uint8_t(std::strtoul(parts[2].c_str(), nullptr, 10));
  if (parts.size() > 3) AEntry.Rights = uint8_t(std::strtoul(parts[3].c_str(), nullptr, 0));
  return true;
}

void Command(TMeetingServer& AServer, const std::string& ALine) {
  std::stringstream in(ALine);
  std::string verb, what, value;
  in >> verb >> what >> value;
  if (verb == "fault") {
    const bool on = value == "on";
    if (what == "nonnumber")
      AServer.SetNonNumberFirst(on);
    else if (what == "silent")
      AServer.SetSilent(on);
    else if (what == "noanswer")
      AServer.SetNoAnswers(on);
    else if (what == "drop")
      AServer.SetDropUnreliable(on);
    else if (what == "replay")
      AServer.SetReplayServices(on);
    else if (what == "delay")
      AServer.SetDelayUnreliable(std::chrono::milliseconds(std::strtol(value.c_str(), nullptr, 10)));
    else
      return Say("error unknown fault " + what);
    return Say("ok");
  }
  if (verb == "close") return Say(AServer.CloseSite(std::atoi(what.c_str())) ? "ok" : "error no such site");
  if (verb == "calls" || verb == "blocks") {
    for (const std::string& l : verb == "calls" ? AServer.Calls() : AServer.Blocks())
      Say(verb.substr(0, verb.size() - 1) + " " + l);
    return Say("end");
  }
  if (verb == "sites") {
    std::string line = "sites";
    for (int32_t s : AServer.Sites()) line += " " + std::to_string(s);
    Say(line);
    return Say("end");
  }
  if (verb == "advance") {
    AServer.AdvanceClock(std::strtoll(what.c_str(), nullptr, 10));
    return Say("ok");
  }
  if (verb == "go" || verb.empty()) return;
  Say("error unknown command");
}

}  // namespace

int main(int argc, char** argv) {
  gSignals = q3x::test::BlockEndingSignals();

  auto server = std::make_shared<TMeetingServer>();
  std::vector<std::pair<std::string, uint16_t>> tcp;
  struct TTunnelOption {
    std::string Host;
    uint16_t Port;
    std::string Chain, Key;
  };
  std::vector<TTunnelOption> tunnels, quics;
  bool waitForGo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string next = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--tcp" && i + 1 < argc) {
      std::string host;
      uint16_t port = 0;
      if (!SplitHostPort(next, host, port)) {
        std::fprintf(stderr, "bad address %s\n", next.c_str());
        return 2;
      }
      tcp.emplace_back(host, port);
      ++i;
    } else if ((arg == "--tunnel" || arg == "--quic") && i + 3 < argc) {
      TTunnelOption t;
      if (!SplitHostPort(next, t.Host, t.Port)) {
        std::fprintf(stderr, "bad address %s\n", next.c_str());
        return 2;
      }
      t.Chain = argv[i + 2];
      t.Key = argv[i + 3];
      (arg == "--quic" ? quics : tunnels).push_back(t);
      i += 3;
    } else if (arg == "--login" && i + 1 < argc) {
      std::string login;
      TLoginEntry entry;
      if (!ParseLogin(next, login, entry)) {
        std::fprintf(stderr, "bad login %s\n", next.c_str());
        return 2;
      }
      server->SetLogin(login, entry);
      ++i;
    } else if (arg == "--first-session" && i + 1 < argc) {
      server->SetNextSessionId(std::atoi(next.c_str()));
      ++i;
    } else if (arg == "--wait-for-go") {
      waitForGo = true;
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }

  std::string line;
  if (waitForGo) {
    for (;;) {
      if (!NextLine(line)) return 0;
      if (line == "go") break;
      Command(*server, line);
    }
  }
  if (Signalled()) return 0;
  std::vector<std::unique_ptr<TMeetingServerTcpFrontEnd>> listeners;
  for (const auto& [host, port] : tcp) {
    try {
      listeners.push_back(std::make_unique<TMeetingServerTcpFrontEnd>(server, host, port));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    if (Signalled()) return 0;
    Say("ready tcp " + listeners.back()->Address());
  }
  std::vector<std::unique_ptr<TMeetingServerTunnelFrontEnd>> tunnelListeners;
  for (const TTunnelOption& t : tunnels) {
    try {
      tunnelListeners.push_back(
          std::make_unique<TMeetingServerTunnelFrontEnd>(server, t.Host, t.Port, t.Chain, t.Key));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    if (Signalled()) return 0;
    Say("ready tunnel " + tunnelListeners.back()->Address());
  }
  std::vector<std::unique_ptr<TMeetingServerQuicFrontEnd>> quicListeners;
  for (const TTunnelOption& t : quics) {
    try {
      quicListeners.push_back(std::make_unique<TMeetingServerQuicFrontEnd>(
          server, t.Host, t.Port, TQuicFrontEndOptions{t.Chain, t.Key, 0}));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    if (Signalled()) return 0;
    Say("ready quic " + quicListeners.back()->Address());
  }
  while (NextLine(line)) Command(*server, line);
  server->CloseAll();
  for (auto& l : listeners) l->Stop();
  for (auto& l : tunnelListeners) l->Stop();
  for (auto& l : quicListeners) l->Stop();
  return 0;
}
