// The join-request storage rewrites its file after every change, on the
// main thread. Measured: one save of a full list of 100 requests (the JSON
// text built, written to a private temporary file, flushed and renamed over
// the file; the tokens stay as they are, no keyring), beside a plain write()
// of the same bytes to the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "UI/Q3XAnonymousRequestStorageImpl.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"

namespace q3x::anonymous_request_storage_bench {

struct TArsBenchFolder {
  TArsBenchFolder() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "vexlo-request-storage-bench-XXXXXX").string();
    Path = ::mkdtemp(tmpl.data());
  }
  ~TArsBenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string File() const { return (Path / KAnonymousRequestStorageFileName).string(); }
  std::filesystem::path Path;
};

// A storage holding 100 guest requests with their tokens; the last request
// added is "M99".
Ptr<TQ3XAnonymousRequestStorage> FullStorage(const std::string& AFile) {
  auto storage = Make<TQ3XAnonymousRequestStorage>(AFile, nullptr);
  for (int i = 0; i < 100; ++i) {
    Ptr<IQ3XMeetingConnectInfos> r =
        TQ3XJsonMeetingConnectInfos::CreateAnonymous("https://meet.example.org/");
    r->SetMeetingUID("M" + std::to_string(i));
    r->SetFullname("Guest " + std::to_string(i));
    r->SetRequestUID("R" + std::to_string(i));
    r->SetUserToken(
        IQ3XUserTokenPtr(Make<TQ3XJsonUserToken>(std::string(200, 'r'), 86400, std::string(200, 's'), 3600)));
    storage->AddMeetingConnectInfos("https://meet.example.org/", r);
  }
  return storage;
}

void BM_SaveHundredRequests(benchmark::State& AState) {
  TArsBenchFolder folder;
  Ptr<TQ3XAnonymousRequestStorage> storage = FullStorage(folder.File());
  for (auto _ : AState) {
    // Looking up the last entry moves it first and saves the file.
    benchmark::DoNotOptimize(storage->GetMeetingConnectInfos("https://meet.example.org/",
                                                             storage->Items().back()->GetMeetingUID()));
  }
}
BENCHMARK(BM_SaveHundredRequests);

void BM_PlainWriteOfTheSameBytes(benchmark::State& AState) {
  TArsBenchFolder folder;
  const std::string bytes = FullStorage(folder.File())->Serialize();
  for (auto _ : AState) {
    const int fd = ::open(folder.File().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainWriteOfTheSameBytes);

}  // namespace q3x::anonymous_request_storage_bench
