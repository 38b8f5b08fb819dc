// The joined client configuration is loaded once at start-up and saved
// whenever a client value changes in the UI, on the main thread. Measured:
// the start in the steady state (config.ini only, nothing written) and one
// save of the client values into config.ini.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"

namespace q3x::client_config_bench {

class TBenchProxyCache : public TInterfacedObject, public IQ3XProxySettingsCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

struct TBenchFolder {
  TBenchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vexlo-client-config-bench-XXXXXX").string();
    Path = ::mkdtemp(tmpl.data());
  }
  ~TBenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  Ptr<IQ3XClientConfig> Start() {
    Ptr<IQ3XClientConfig> client = MakeAs<IQ3XClientConfig, TQ3XClientConfig>(
        Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), (Path / "Config.xml").string(),
        std::string("/none/"), Make<TBenchProxyCache>(), false);
    return MakeAs<IQ3XClientConfig, TQ3XClientConfigEx>(
        client,
        MakeAs<IQ3XIniConfig, TQ3XIniConfig>((Path / "config.ini").string(), (Path / "master.ini").string()));
  }
  std::filesystem::path Path;
};

void BM_ClientConfigSteadyStart(benchmark::State& state) {
  TBenchFolder folder;
  folder.Start();  // creates config.ini from the template
  for (auto _ : state) benchmark::DoNotOptimize(folder.Start());
}
BENCHMARK(BM_ClientConfigSteadyStart)->Unit(benchmark::kMicrosecond);

void BM_ClientConfigSave(benchmark::State& state) {
  TBenchFolder folder;
  Ptr<IQ3XClientConfig> config = folder.Start();
  bool toggle = false;
  for (auto _ : state) {
    config->SetToolbarAtBottom(toggle = !toggle);
    config->Save();
  }
}
BENCHMARK(BM_ClientConfigSave)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::client_config_bench
