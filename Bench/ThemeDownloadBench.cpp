// The hot paths of server themes and client builds:
// - the signature check of 100 MiB read in 4096-byte and in 64 KiB chunks,
//   beside `openssl dgst -sha256 -verify` on the same file;
// - the theme maker on templates of 0.2 and 2 MB (1000 and 10000
//   placeholders), beside a plain read and write of the same file, so that
//   the growth with the size shows;
// - a 100 MiB download through the downloader thread from nginx on
//   loopback, beside `curl -o /dev/null`, with the main-thread posts per
//   MiB as a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Client/Src/impl/Q3XThemeMakerImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Security/impl/Q3XDigestVerifyImpl.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Utils/update/Q3XHTTPDownloaderThread.h"
#include "Utils/update/Q3XTemporaryFileStream.h"

namespace theme_download_bench {

using namespace q3x;

// The process id in the name keeps two runs at the same time apart. The folder is made on the
// first call, and later calls return the same string.
const std::string& Folder() {
  static const std::string dir = [] {
    std::string d = "/tmp/vexlo-theme-bench-" + std::to_string(getpid());
    std::system(("mkdir -p " + d).c_str());
    return d;
  }();
  return dir;
}

// 100 MiB of data with its key pair and signature, made once.
bool SignedData() {
  // The static keeps the outcome, failure included, so both verification benchmarks share one set
  // of files and a failed setup is not tried again.
  static const bool ok = [] {
    const std::string d = Folder();
    const std::string cmd =
        "cd " + d +
        " && head -c 104857600 /dev/urandom > data.bin"
        " && openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out key.pem 2>/dev/null"
        " && openssl pkey -in key.pem -pubout -out pub.pem"
        " && openssl dgst -sha256 -sign key.pem -out data.sig data.bin";
    // The steps are joined with &&, so the status is 0 only if every one of them succeeded.
    return std::system(cmd.c_str()) == 0;
  }();
  return ok;
}

// A file read through the stream interface.
class TFileReadStream : public TStream {
 public:
  explicit TFileReadStream(const std::string& APath) : FIn(APath, std::ios::binary) {}
  // Returns the number of bytes really read: less than ACount at the end of the file, then 0, and
  // also 0 if the file could not be opened. In 64 KiB chunks, 100 MiB takes 1600 full reads.
  int32_t Read(void* ABuffer, int32_t ACount) override {
    FIn.read(static_cast<char*>(ABuffer), ACount);
    const auto n = static_cast<int32_t>(FIn.gcount());
    // A read that hits the end sets the fail bit, and with it set a later seekg or tellg would
    // fail. Clearing it lets a caller read to the end and then seek back.
    FIn.clear();
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int32_t Seek(int32_t AOffset, uint16_t AOrigin) override {
    // Any origin other than beginning or end is taken as relative to the current position.
    FIn.seekg(AOffset, AOrigin == soFromBeginning ? std::ios::beg
                       : AOrigin == soFromEnd     ? std::ios::end
                                                  : std::ios::cur);
    // The position is returned in 32 bits, which holds for files below 2 GiB; the data here has
    // 100 MiB.
    return static_cast<int32_t>(FIn.tellg());
  }
  void SetSize(int32_t) override {}

 private:
  std::ifstream FIn;
};

void BM_DigestVerify100MiB(benchmark::State& state) {
  if (!SignedData()) {
    state.SkipWithError("openssl could not make the data");
    return;
  }
  // The benchmark argument is the chunk size. One verifier serves all iterations.
  auto verifier = Make<TQ3XDigestVerify>(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Opened anew in each pass, since a verification leaves the streams at a different position.
    TFileReadStream key(Folder() + "/pub.pem"), data(Folder() + "/data.bin"), sig(Folder() + "/data.sig");
    if (!verifier->Verify(key, data, sig)) state.SkipWithError("not verified");
  }
  state.SetBytesProcessed(state.iterations() * (int64_t{100} << 20));
}
BENCHMARK(BM_DigestVerify100MiB)->Arg(4096)->Arg(64 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslDgstVerify100MiB(benchmark::State& state) {
  if (!SignedData()) {
    state.SkipWithError("openssl could not make the data");
    return;
  }
  // The time includes starting a shell and the openssl process, which the in-process benchmark
  // does not pay.
  const std::string cmd =
      "cd " + Folder() + " && openssl dgst -sha256 -verify pub.pem -signature data.sig data.bin >/dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("openssl failed");
  state.SetBytesProcessed(state.iterations() * (int64_t{100} << 20));
}
BENCHMARK(BM_OpensslDgstVerify100MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A template of APlaceholders placeholder lines among plain ones, about
// 200 bytes per placeholder.
std::string TemplateFile(int APlaceholders) {
  // The count is part of the name, so the templates of different sizes do not overwrite each
  // other. The stream is closed when the function returns, so the caller finds the file complete.
  const std::string path = Folder() + "/t" + std::to_string(APlaceholders) + ".template";
  std::ofstream out(path, std::ios::binary);
  out << "customStyle Vexlo 1\n";
  // Each colour has a name of its own, and the second name cycles through nine values: placeholder
  // 0 gives {colour_0|primary_10|#ED7121}, 8 gives primary_90, and 9 is back at primary_10.
  for (int i = 0; i < APlaceholders; ++i)
    out << "object Brush\n  StyleName = 'brush_" << i << "'\n  Color = xFF{colour_" << i << "|primary_"
        << (i % 9 + 1) * 10 << "|#ED7121}\n  // a plain line of the template, kept as it is\nend\n";
  return path;
}

void BM_ThemeMakerMake(benchmark::State& state) {
  const std::string tmpl = TemplateFile(static_cast<int>(state.range(0)));
  const std::string out = Folder() + "/out.style";
  for (auto _ : state) {
    // A new maker each time, so its construction is measured and nothing it holds carries over to
    // the next pass.
    auto maker = Make<TQ3XThemeMaker>();
    if (!maker->Make(R"({"primary": "#3366CC", "colour_7": "112233"})", tmpl, out, "1.0"))
      state.SkipWithError("not made");
  }
  // The rate is based on the size of the template, found by seeking to its end, as in the plain
  // copy; the two rates can therefore be compared.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::ifstream(tmpl).seekg(0, std::ios::end).tellg()));
}
BENCHMARK(BM_ThemeMakerMake)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadAndWrite(benchmark::State& state) {
  const std::string tmpl = TemplateFile(static_cast<int>(state.range(0)));
  const std::string out = Folder() + "/copy.style";
  for (auto _ : state) {
    // Both files are opened and closed in each pass, so the final flush of the output is inside
    // the measured time.
    std::ifstream in(tmpl, std::ios::binary);
    std::ofstream o(out, std::ios::binary);
    o << in.rdbuf();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::ifstream(tmpl).seekg(0, std::ios::end).tellg()));
}
BENCHMARK(BM_PlainReadAndWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

q3x::test::TNginxPeer& Nginx() {
  // Must come before the peer: its configuration depends on whether the file was made. Both are
  // statics, so all download benchmarks share one file and one server.
  static const bool made =
      std::system(("head -c 104857600 /dev/zero > " + Folder() + "/big.bin").c_str()) == 0;
  static q3x::test::TNginxPeer peer(
      "", "", made ? "  location = /big.bin { alias " + Folder() + "/big.bin; }\n" : "");
  return peer;
}

std::string BigUrl() { return "http://127.0.0.1:" + std::to_string(Nginx().HttpPort()) + "/big.bin"; }

void BM_DownloaderThread100MiB(benchmark::State& state) {
  if (!Nginx().Ok()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  auto thread = NewThread<TQ3XHTTPDownloaderThread>(
      false, MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>(), nullptr);
  // Handed to the downloader thread as its stream list, and emptied here after every download.
  auto streams = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  thread->SetStreamList(Ptr<IInterfaceList>(streams));
  int64_t posts = 0;
  int ended = 0;
  // The handlers run on the main thread while WaitPumping pumps it, so plain integers are enough
  // for both counts.
  thread->SetOnWork([&](TObject*) { ++posts; });
  thread->SetOnDownloadEnded([&](TObject*) { ++ended; });
  thread->SetFileUrl(BigUrl());
  for (auto _ : state) {
    // Noted before the thread is woken, so an end that comes quickly is not missed.
    const int before = ended;
    thread->Event()->SetEvent();
    WaitPumping([&] { return ended > before; }, 120000);
    // Drops the finished download's stream, so that the 100 MiB results do not pile up over the
    // iterations.
    streams->Clear();
  }
  // Posts divided by the MiB of all iterations: 3200 posts over two downloads give 3200 / 200 =
  // 16.
  state.counters["posts_per_MiB"] =
      static_cast<double>(posts) / (100.0 * static_cast<double>(state.iterations()));
  state.SetBytesProcessed(state.iterations() * (int64_t{100} << 20));
}
BENCHMARK(BM_DownloaderThread100MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl100MiB(benchmark::State& state) {
  if (!Nginx().Ok()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  // Each run starts a shell and a new curl process, and that start is part of the time.
  const std::string cmd = "curl -s -o /dev/null " + BigUrl();
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetBytesProcessed(state.iterations() * (int64_t{100} << 20));
}
BENCHMARK(BM_Curl100MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace theme_download_bench
