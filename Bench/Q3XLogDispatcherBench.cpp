// One INFO call through the log dispatcher into the memory sink and into the
// console sink (standard output sent to /dev/null), beside spdlog writing the
// same line (ISO time stamp, padded level, category, message) into a ring
// buffer of 512 lines and into /dev/null with a flush per line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <cstdio>
#include <iostream>

#include "Packages/Logging/Q3XInMemLogging.h"
#include "Packages/Logging/Q3XLogDispatcher.h"
#include "Packages/Logging/Q3XLoggingToConsole.h"

namespace q3x::log_dispatcher_bench {

// Standard output goes to /dev/null while it lives.
class TStdoutToNull {
 public:
  TStdoutToNull() {
    std::cout.flush();
    std::fflush(stdout);
    FSaved = dup(1);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, 1);
    close(null);
  }
  ~TStdoutToNull() {
    std::fflush(stdout);
    dup2(FSaved, 1);
    close(FSaved);
  }

 private:
  int FSaved;
};

class TSender : public TObject {
 public:
  std::string ClassName() const override { return "TQ3XThreadPool"; }
};

void BM_DispatcherInfo(benchmark::State& state) {
  const bool console = state.range(0) != 0;
  auto d = Make<TQ3XLogDispatcher>();
  if (console)
    d->AddLogger(IInterfacePtr(Make<TQ3XLoggerToConsole>()));
  else
    d->AddLogger(IInterfacePtr(Make<TQ3XMemLog>()));
  const TSender sender;
  TStdoutToNull null;
  int64_t i = 0;
  for (auto _ : state) d->LogInfo(&sender, "Queued task %d on pool %s", {++i, "Default"});
  state.SetLabel(console ? "console to /dev/null" : "memory");
}
BENCHMARK(BM_DispatcherInfo)->Arg(0)->Arg(1);

void BM_SpdlogInfo(benchmark::State& state) {
  const bool file = state.range(0) != 0;
  spdlog::sink_ptr sink;
  if (file)
    sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>("/dev/null");
  else
    sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512);
  spdlog::logger logger("TQ3XThreadPool", sink);
  logger.set_pattern(file ? "%Y-%m-%dT%H:%M:%S.%eZ \x1B[48;5;236;38;5;15;1m%-5l\x1B[0m %n %v"
                          : "%Y-%m-%dT%H:%M:%S.%eZ %-5l %n %v");
  logger.flush_on(file ? spdlog::level::info : spdlog::level::off);
  int64_t i = 0;
  for (auto _ : state) logger.info("Queued task {} on pool {}", ++i, "Default");
  state.SetLabel(file ? "/dev/null, flushed" : "ring buffer of 512");
}
BENCHMARK(BM_SpdlogInfo)->Arg(0)->Arg(1);

}  // namespace q3x::log_dispatcher_bench
