// The digest of a transferred file: GetFileMD5 of a 256 MiB file (4096-byte
// reads through EVP) beside a bare EVP MD5 of the same bytes already in
// memory and beside the md5sum program on the file.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"
#include "Support/Q3XTempDir.h"

namespace q3x::file_transfer_bench {

constexpr size_t cSize = size_t(256) << 20;

struct TBigFile {
  TBigFile() : Bytes(cSize, '\0') {
    uint32_t x = 12345;
    for (auto& c : Bytes) {
      x = x * 1664525u + 1013904223u;
      c = char(x >> 24);
    }
    Path = Dir.File("big.bin");
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
  }
  test::TTempDir Dir;
  std::string Bytes;
  std::string Path;
};

TBigFile& BigFile() {
  static TBigFile file;
  return file;
}

void BM_GetFileMD5(benchmark::State& state) {
  const std::string& path = BigFile().Path;
  for (auto _ : state) benchmark::DoNotOptimize(GetFileMD5(path));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cSize));
}
BENCHMARK(BM_GetFileMD5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EvpMD5InMemory(benchmark::State& state) {
  const std::string& bytes = BigFile().Bytes;
  for (auto _ : state) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cSize));
}
BENCHMARK(BM_EvpMD5InMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sumProgram(benchmark::State& state) {
  const std::string command = "md5sum " + BigFile().Path;
  for (auto _ : state) {
    FILE* p = ::popen(command.c_str(), "r");
    char line[128] = {};
    if (!p || !::fgets(line, sizeof line, p)) state.SkipWithError("md5sum failed");
    if (p) ::pclose(p);
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cSize));
}
BENCHMARK(BM_Md5sumProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace q3x::file_transfer_bench
