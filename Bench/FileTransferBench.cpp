// The digest of a transferred file: GetFileMD5 of a 256 MiB file (4096-byte
// reads through EVP) beside a bare EVP MD5 of the same bytes already in
// memory and beside the md5sum program on the file.
//
// One 64 MiB file from one site of the media harness to another through the
// product's two file transfers (sender filter, encryption, the loopback
// meeting server, decryption, receiver filter, the digest on both sides),
// with no rate limit of its own: the simulated clock moves on 50 ms as soon
// as the last tick's work is done, and each tick carries 1 MiB. Beside it,
// GetFileMD5 of the same file (which both sides pay once) and a bare memcpy
// of its bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Support/Q3XSimulatedClock.h"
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

constexpr size_t cFileSize = 64u * 1024 * 1024;
// 1 MiB in each 50 ms sample.
constexpr int32_t cByteRate = 20 * 1024 * 1024;

std::string TransferContent() {
  std::string out(cFileSize, '\0');
  uint32_t x = 12345;
  for (char& c : out) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

void BM_FileTransferBetweenSites(benchmark::State& AState) {
  test::TMediaSites sites;
  test::TMediaSite& a = sites.Add(1);
  test::TMediaSite& b = sites.Add(2);
  if (!b.FetchKeyOf(a)) {
    AState.SkipWithError("no key for site 1");
    return;
  }
  test::TTempDir from, to;
  const std::string path = from.Write("big.bin", TransferContent());
  test::TSimulatedTime sim;
  TQ3XFileTransferFactory senders(a.Engine), receivers(b.Engine);
  int round = 0;
  for (auto _ : AState) {
    const Ptr<IQ3XFileTransfer> sender = senders.CreateSender(path, "Ann");
    sender->CreateSenderFilter();
    sender->SetBitRate(cByteRate);
    const Ptr<IQ3XFileTransfer> receiver = receivers.CreateReceiver(false);
    receiver->SetSenderNickname("Ann");
    receiver->SetUUID(sender->GetUUID());
    receiver->SetFilename("big.bin");
    receiver->SetSize(static_cast<int64_t>(cFileSize));
    const std::string folder = to.File(std::to_string(++round));
    std::filesystem::create_directory(folder);
    receiver->SetFullPath(folder + "/big.bin");
    receiver->CreateReceiverFilter();
    sender->AcceptDownload("Bob");
    const bool connected =
        test::TMediaSites::PumpUntil([&] { return std::filesystem::exists(folder + "/big.bin"); });
    sim->Advance(10000);
    const bool done = connected && test::TMediaSites::PumpUntil(
                                       [&] {
                                         const TQ3XFileTransferState s = receiver->GetState();
                                         if (s == ftComplete || s == ftError) return true;
                                         sim->Advance(50);
                                         return false;
                                       },
                                       600000);
    const bool complete = done && receiver->GetState() == ftComplete;
    FinalizeIntf(sender);
    FinalizeIntf(receiver);
    std::filesystem::remove_all(folder);
    if (!complete) {
      AState.SkipWithError("the transfer did not complete");
      return;
    }
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * cFileSize));
}
BENCHMARK(BM_FileTransferBetweenSites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FileTransferDigestAlone(benchmark::State& AState) {
  test::TTempDir dir;
  const std::string path = dir.Write("big.bin", TransferContent());
  for (auto _ : AState) benchmark::DoNotOptimize(GetFileMD5(path));
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * cFileSize));
}
BENCHMARK(BM_FileTransferDigestAlone)->Unit(benchmark::kMillisecond);

void BM_FileTransferBareMemcpy(benchmark::State& AState) {
  const std::string content = TransferContent();
  std::vector<char> copy(cFileSize);
  for (auto _ : AState) {
    std::memcpy(copy.data(), content.data(), cFileSize);
    benchmark::ClobberMemory();
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * cFileSize));
}
BENCHMARK(BM_FileTransferBareMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace q3x::file_transfer_bench
