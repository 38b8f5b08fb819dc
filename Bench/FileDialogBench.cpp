// The file explorer dialog's hot paths beside their floors: one million
// extension lookups (trim, upper case, one hash lookup) beside a bare
// std::unordered_map<std::string, int>::find of ready keys; and a folder of
// 100 000 files listed by the local back end to its answer on the main
// thread beside a bare opendir/readdir loop over the same folder.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XExtensionFile.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XLocalCustomFileDialog.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace file_dialog_bench {

namespace fs = std::filesystem;

// File names as rows carry them: mixed case, known and unknown extensions.
const std::vector<std::string>& Names() {
  // Built on the first call and kept until the program ends; later calls return the same vector.
  static const std::vector<std::string> names = [] {
    // The kinds cover the awkward cases too: two dots, no dot at all, and blanks round the name
    // that have to be trimmed.
    const char* kinds[] = {"Report.PDF", "photo.jpg", "archive.tar.gz", "notes.txt", "data.xyz",
                           "Movie.MKV",  "song.mp3",  "setup.exe",      "README",    " slides.pptx "};
    std::vector<std::string> n;
    // Each of the ten kinds appears 100 times, in turn.
    for (int i = 0; i < 1000; ++i) n.emplace_back(kinds[i % 10]);
    return n;
  }();
  return names;
}

void BM_ExtensionCategoryLookup(benchmark::State& state) {
  size_t sum = 0;
  for (auto _ : state) {
    // 1000 rounds over 1000 names make the million lookups reported as items; change one and the
    // item count must follow.
    for (int round = 0; round < 1000; ++round)
      for (const std::string& name : Names())
        sum += q3x::GetExtensionCategory(q3x::FileNameExtension(name)).Key.size();
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ExtensionCategoryLookup)->Unit(benchmark::kMillisecond);

void BM_BareUnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  int i = 0;
  // emplace keeps the first entry if an extension occurs twice, while the number still moves on.
  // The values only give the loop something to add up.
  for (const q3x::TQ3XExtensionCategory& c : q3x::ExtensionCategories())
    for (const std::string& e : c.Extensions) map.emplace(e, i++);
  // The ready-made results for the ten kinds in Names, in the same order: ".GZ" for the name with
  // two dots, an empty string for README.
  const std::vector<std::string> keys = {".PDF", ".JPG", ".GZ",  ".TXT", ".XYZ",
                                         ".MKV", ".MP3", ".EXE", "",     ".PPTX"};
  size_t sum = 0;
  for (auto _ : state) {
    // 100 000 rounds over 10 keys give the same million lookups as the benchmark above.
    for (int round = 0; round < 100'000; ++round)
      for (const std::string& k : keys) {
        const auto it = map.find(k);
        sum += it == map.end() ? 0 : static_cast<size_t>(it->second);
      }
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareUnorderedMapFind)->Unit(benchmark::kMillisecond);

// A folder of 100 000 empty files, made once.
const fs::path& BigFolder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "vexlo-bench-file-dialog";
    // The last file to be created serves as the mark of a complete folder. If an earlier run
    // stopped halfway it is absent, and all files are written again over the existing ones. A
    // complete folder is reused by later runs.
    if (!fs::exists(d / "file99999.txt")) {
      fs::create_directories(d);
      for (int i = 0; i < 100'000; ++i) std::ofstream(d / ("file" + std::to_string(i) + ".txt"));
    }
    return d;
  }();
  return dir;
}

void BM_LocalBackEndListsAHundredThousandFiles(benchmark::State& state) {
  auto pool = q3x::MakeAs<q3x::IQ3XThreadPool, q3x::TQ3XThreadPool>(1, "FileDialogBench");
  auto backEnd = q3x::Make<q3x::TQ3XLocalCustomFileDialog>(pool);
  // Calling BigFolder here makes the files, if need be, before the timing starts.
  auto folder = q3x::MakeAs<q3x::IQ3XCustomFileDialogItem, q3x::TQ3XCustomFileDialogItem>(
      BigFolder().string(), q3x::TQ3XCustomFileDialogItemType::folder, "big", BigFolder().string());
  size_t files = 0;
  for (auto _ : state) {
    bool done = false;
    backEnd->GetItems(folder,
                      [&](const q3x::IInterfacePtr&, const q3x::TQ3XCustomFileDialogItems&,
                          const q3x::TQ3XCustomFileDialogItems&, const q3x::TQ3XCustomFileDialogItems& f) {
                        files = f.size();
                        done = true;
                      });
    // The answer is delivered on this same thread, so the wait has to pump; simply blocking would
    // keep the callback from running.
    q3x::WaitPumping([&done] { return done; }, 120000);
  }
  q3x::Query<q3x::IQ3XThreadPoolTerminator>(pool)->Terminate();
  state.counters["files"] = static_cast<double>(files);
}
// The listing runs on a pool thread, which the main thread's CPU time would miss, hence real time.
BENCHMARK(BM_LocalBackEndListsAHundredThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareReaddirLoop(benchmark::State& state) {
  size_t files = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter shows one listing and not the sum of them.
    files = 0;
    // readdir also returns "." and "..", and the test of the first character leaves them out, so a
    // full folder counts 100 000.
    DIR* dir = opendir(BigFolder().c_str());
    while (const dirent* e = readdir(dir)) files += e->d_name[0] != '.';
    closedir(dir);
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_BareReaddirLoop)->Unit(benchmark::kMillisecond);

}  // namespace file_dialog_bench
