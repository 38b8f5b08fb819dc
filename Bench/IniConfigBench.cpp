// config.ini is read once at start-up and written whenever a setting changes
// in the UI, on the main thread. Measured: the text layer reading and writing
// a file of the usual size (the template plus a full set of saved keys and a
// few servers), and the engine's whole load of that file from disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Common/Q3XIniParser.h"
#include "Common/impl/Q3XIniConfigImpl.h"

namespace q3x::ini_config_bench {

std::string TypicalFile() {
  std::string text(CONFIG_TEMPLATE);
  text +=
      "\n[Window]\nLeft = 10\nTop = 20\nWidth = 1280\nHeight = 800\nState = 0\nDefaultFont = Open Sans\n"
      "\n[Audio video]\nVideoDevice = Camera\nAudioDevice = default\nDenoise = true\nAEC = true\n";
  for (int i = 1; i <= 5; ++i)
    text += "\n[Server." + std::to_string(i) + "]\nAddress = https://host" + std::to_string(i) +
            ".example.org\nLogin = user@example.org\nPassword = wc:reference\nOnlySSO = false\n";
  return text;
}

void BM_IniParserReadWrite(benchmark::State& state) {
  const std::string text = TypicalFile();
  for (auto _ : state) {
    Ptr<TQ3XIniParser> p = Make<TQ3XIniParser>();
    p->LoadFromText(text);
    benchmark::DoNotOptimize(p->SaveToText());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IniParserReadWrite);

void BM_IniConfigLoadFromDisk(benchmark::State& state) {
  char tmpl[] = "/tmp/vexlo-ini-bench-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  const std::string path = (dir / "config.ini").string();
  std::ofstream(path) << TypicalFile();
  Ptr<TQ3XIniConfig> config = Make<TQ3XIniConfig>(path, (dir / "master.ini").string());
  for (auto _ : state) config->Load(path, (dir / "master.ini").string(), GetProgramVersion());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IniConfigLoadFromDisk);

}  // namespace q3x::ini_config_bench
