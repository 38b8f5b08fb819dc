// A server's theme after its download: unpacking a 10 MiB archive (a tokens
// file, a 2 MiB logo and an 8 MiB watermark, incompressible) into the theme
// folder with its bounds and checks, then building the style from the
// shipped template, beside `unzip -o -q` of the same archive into a folder
// of its own (a new process each run).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "Client/Src/impl/Q3XThemeArchive.h"
#include "Client/Src/impl/Q3XThemeMakerImpl.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XThemeArchiveMaker.h"

namespace theme_unpack_bench {

using namespace q3x;
namespace fs = std::filesystem;

const fs::path& UnpackFolder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vexlo-theme-unpack-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string Noise(size_t ASize, unsigned ASeed) {
  std::mt19937_64 random(ASeed);
  std::string data(ASize, '\0');
  for (size_t i = 0; i + 8 <= data.size(); i += 8) {
    const uint64_t v = random();
    std::memcpy(&data[i], &v, 8);
  }
  return data;
}

// The archive, made once.
const std::string& Archive() {
  static const std::string zip = [] {
    const std::string path = (UnpackFolder() / "theme.zip").string();
    test::WriteZip(path, {{"tokens.json", R"({"primary": "#C01020", "secondary": "#112233"})"},
                          {"logo.png", Noise(2 << 20, 1)},
                          {"watermark.png", Noise(8 << 20, 2)}});
    return path;
  }();
  return zip;
}

void BM_ThemeUnpackAndBuild(benchmark::State& AState) {
  const std::string zip = Archive();
  const fs::path folder = UnpackFolder() / "localhost";
  const std::string templateFile =
      (fs::path(VEXLO_SOURCE_DIR) / "Res/FMXStyle/Vexlo.style.template").string();
  auto maker = Make<TQ3XThemeMaker>();
  for (auto _ : AState) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string error;
    if (!UnpackThemeArchive(zip, folder.string(), "theme.zip", error)) AState.SkipWithError(error.c_str());
    if (!maker->Make((folder / "tokens.json").string(), templateFile, (folder / "Vexlo.style").string(),
                     "1.0"))
      AState.SkipWithError("no style built");
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) *
                           static_cast<int64_t>(fs::file_size(zip)));
}
BENCHMARK(BM_ThemeUnpackAndBuild)->Unit(benchmark::kMillisecond);

void BM_ThemeUnzipCommand(benchmark::State& AState) {
  const std::string zip = Archive();
  const fs::path folder = UnpackFolder() / "unzip";
  const std::string command = "unzip -o -q '" + zip + "' -d '" + folder.string() + "'";
  for (auto _ : AState) {
    fs::remove_all(folder);
    if (std::system(command.c_str()) != 0) AState.SkipWithError("unzip failed");
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) *
                           static_cast<int64_t>(fs::file_size(zip)));
}
BENCHMARK(BM_ThemeUnzipCommand)->Unit(benchmark::kMillisecond);

}  // namespace theme_unpack_bench
