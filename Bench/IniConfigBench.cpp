// config.ini is read once at start-up and written whenever a setting changes
// in the UI, on the main thread. Measured: the text layer reading and writing
// a file of the usual size (the template plus a full set of saved keys and a
// few servers), and the engine's whole load of that file from disk. Then two
// sizes each of the inputs that once took quadratic time, beside reading or
// writing the same bytes with plain file calls: a file of one value left
// open by a quote, and a save of many server sections.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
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

// A folder of its own for one benchmark, removed at the end.
struct TBenchFolder {
  TBenchFolder() {
    char tmpl[] = "/tmp/vexlo-ini-bench-XXXXXX";
    Path = ::mkdtemp(tmpl);
  }
  ~TBenchFolder() { std::filesystem::remove_all(Path); }
  std::string File(const char* AName) const { return (Path / AName).string(); }
  std::filesystem::path Path;
};

// state.range(0) bytes: a key whose quote is never closed, then lines of keys.
std::string UnclosedQuoteFile(int64_t ASize) {
  std::string text = "[Window]\nDefaultFont = \"Open Sans\n";
  while (static_cast<int64_t>(text.size()) < ASize) text += "Left = 10\nTop = 20\nWidth = 1280\n";
  return text;
}

std::string PlainRead(const std::string& APath) {
  std::string bytes;
  if (std::FILE* f = std::fopen(APath.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

void PlainWrite(const std::string& APath, const std::string& ABytes) {
  if (std::FILE* f = std::fopen(APath.c_str(), "wb")) {
    std::fwrite(ABytes.data(), 1, ABytes.size(), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
  }
}

void BM_IniLoadUnclosedQuote(benchmark::State& state) {
  TBenchFolder dir;
  const std::string path = dir.File("config.ini");
  std::ofstream(path) << UnclosedQuoteFile(state.range(0));
  for (auto _ : state) {
    Ptr<TQ3XIniParser> p = Make<TQ3XIniParser>();
    p->Load(path);
    benchmark::DoNotOptimize(p.get());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniLoadUnclosedQuote)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PlainReadUnclosedQuote(benchmark::State& state) {
  TBenchFolder dir;
  const std::string path = dir.File("config.ini");
  std::ofstream(path) << UnclosedQuoteFile(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(path));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainReadUnclosedQuote)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// An engine holding state.range(0) servers, saved once into its file.
Ptr<TQ3XIniConfig> ConfigWithServers(const TBenchFolder& ADir, int64_t ACount) {
  const std::string path = ADir.File("config.ini");
  std::ofstream(path) << CONFIG_TEMPLATE;
  Ptr<TQ3XIniConfig> config = Make<TQ3XIniConfig>(path, ADir.File("master.ini"));
  config->Load();
  config->Servers()->clear();
  for (int64_t i = 1; i <= ACount; ++i) {
    TQ3XIniConfigServerItem item{};
    item.Address = "https://host" + std::to_string(i) + ".example.org";
    item.Login = "user@example.org";
    config->Servers()->push_back(item);
  }
  config->Save();
  return config;
}

// Each save replaces the servers the file already holds.
void BM_IniSaveServers(benchmark::State& state) {
  TBenchFolder dir;
  Ptr<TQ3XIniConfig> config = ConfigWithServers(dir, state.range(0));
  for (auto _ : state) config->Save();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniSaveServers)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_PlainWriteServers(benchmark::State& state) {
  TBenchFolder dir;
  ConfigWithServers(dir, state.range(0));
  const std::string bytes = PlainRead(dir.File("config.ini"));
  const std::string path = dir.File("plain.ini");
  for (auto _ : state) PlainWrite(path, bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainWriteServers)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace q3x::ini_config_bench
