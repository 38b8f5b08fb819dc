// The 440 Hz microphone "vsine" of the test daemon as a microphone would
// deliver it, and a recording of what a sink played.
#pragma once

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"

namespace q3x::test {

// The daemon's sine source hands out its audio in bursts of 2 s whatever
// latency its reader asks for, which no microphone does: packets would come
// 100 at a time. For as long as it lives, this puts in its place a source of
// the same name and tone that delivers every 10 ms: the 440 Hz sine played
// into a null sink, whose monitor a remapped source "vsine" offers as a
// microphone. The daemon's own source comes back when it goes.
class TSteadySine {
 public:
  TSteadySine() {
    std::istringstream lines(RunCommand("LC_ALL=C pactl list short modules"));
    for (std::string l; std::getline(lines, l);)
      if (l.find("module-sine-source") != std::string::npos &&
          l.find("source_name=vsine ") != std::string::npos)
        Unload(l.substr(0, l.find('\t')));
    for (const char* module : {"module-null-sink sink_name=vsine_feed rate=48000 channels=1",
                               "module-sine sink=vsine_feed frequency=440",
                               "module-remap-source master=vsine_feed.monitor source_name=vsine"}) {
      int rc = 1;
      std::string id = RunCommand(std::string("pactl load-module ") + module, &rc);
      while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
      Loaded = Loaded && rc == 0;
      if (rc == 0) FModules.push_back(id);
    }
  }
  ~TSteadySine() {
    for (auto it = FModules.rbegin(); it != FModules.rend(); ++it) Unload(*it);
    RunCommand("pactl load-module module-sine-source source_name=vsine rate=48000 frequency=440");
  }
  TSteadySine(const TSteadySine&) = delete;
  TSteadySine& operator=(const TSteadySine&) = delete;
  bool Loaded = true;

 private:
  static void Unload(const std::string& AModule) { RunCommand("pactl unload-module " + AModule); }
  std::vector<std::string> FModules;
};

// 2 s of what ASink played, recorded from its monitor (48 kHz mono), while
// the main-thread queue is pumped.
inline std::vector<int16_t> RecordSinkMonitor(const std::string& ASink) {
  TTempDir dir;
  const std::string raw = dir.File("played.raw");
  TChildProcess rec;
  if (!rec.Start({"parecord", "--device=" + ASink + ".monitor", "--raw", "--format=s16le", "--rate=48000",
                  "--channels=1", "--latency-msec=20", raw}))
    return {};
  WaitPumping(
      [&] {
        std::ifstream f(raw, std::ios::binary | std::ios::ate);
        return f && f.tellg() >= 2 * 96000;
      },
      30000);
  kill(rec.Pid(), SIGINT);
  int status = 0;
  rec.WaitFor(10000, status);
  std::vector<int16_t> pcm;
  std::ifstream g(raw, std::ios::binary);
  int16_t v;
  while (g.read(reinterpret_cast<char*>(&v), 2)) pcm.push_back(v);
  return pcm;
}

}  // namespace q3x::test
