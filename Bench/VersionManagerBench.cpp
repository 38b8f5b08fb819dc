// The road of a client build that a server needs: the fetch of a 50 MiB
// archive from nginx on loopback, its signature check and its unpacking, as
// the version manager runs them, beside `curl -o`, `openssl dgst -verify`
// and `tar -xf` run one after the other on the same archive.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XVexloVersionManagerImpl.h"
#include "Packages/Utils/Q3XPath.h"
#include "Security/impl/Q3XDigestVerifyImpl.h"
#include "Support/Q3XProxyPeers.h"

namespace version_manager_bench {

using namespace q3x;
namespace fs = std::filesystem;

const std::string& Folder() {
  static const std::string dir = [] {
    std::string d = "/tmp/vexlo-qvm-bench-" + std::to_string(getpid());
    fs::create_directories(d + "/www");
    return d;
  }();
  return dir;
}

// A 50 MiB archive of incompressible bytes with its key and signature.
bool SignedArchive() {
  static const bool ok = [] {
    const std::string d = Folder();
    const std::string cmd =
        "cd " + d +
        " && mkdir -p build/vexloclient"
        " && head -c 52428800 /dev/urandom > build/vexloclient/Q3XClient"
        " && tar -C build -czf www/VexloClient.tgz vexloclient"
        " && openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out key.pem 2>/dev/null"
        " && openssl pkey -in key.pem -pubout -out pub.pem"
        " && openssl dgst -sha256 -sign key.pem -out www/VexloClient.tgz.sign www/VexloClient.tgz";
    return std::system(cmd.c_str()) == 0;
  }();
  return ok;
}

test::TNginxPeer& Nginx() {
  static test::TNginxPeer nginx("", "", "  location /download/ { alias " + Folder() + "/www/; }\n");
  return nginx;
}

std::string InstallerUrl() {
  return "http://127.0.0.1:" + std::to_string(Nginx().HttpPort()) + "/download/VexloClient.tgz";
}

class TBenchObserver final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override {}
};

void BM_VersionManagerFetchVerifyUnpack50MiB(benchmark::State& state) {
  if (!SignedArchive() || !Nginx().Ok()) {
    state.SkipWithError("no archive or no nginx");
    return;
  }
  auto manager = Make<TQ3XVexloVersionManagerLinux>(Ptr<IQ3XObserver>(Make<TBenchObserver>()), nullptr, "",
                                                    "", "", "", false, nullptr);
  auto digest = MakeAs<IQ3XDigestVerify, TQ3XDigestVerify>();
  const std::string archive = Folder() + "/17.1.12.tgz";
  const std::string folder = Folder() + "/17.1.12";
  for (auto _ : state) {
    // Each round fetches afresh, as a new build does: an ETag kept by the
    // round before would make nginx answer 304 Not Modified. The version
    // manager removes both before its own downloads.
    fs::remove_all(folder);
    fs::remove(archive + ".etag");
    fs::remove(archive + ".sign");
    fs::remove(archive + ".sign.etag");
    std::string failure;
    try {
      const int status = QVMDownloadFile(
          InstallerUrl(), archive, [](uint8_t) {}, uint64_t{1} << 30);
      const int signStatus =
          status == 200 ? QVMDownloadFile(InstallerUrl() + ".sign", archive + ".sign", nullptr, 1 << 20) : 0;
      if (status != 200 || signStatus != 200)
        failure =
            "download failed: status " + std::to_string(status) + ", signature " + std::to_string(signStatus);
    } catch (const std::exception& e) {
      failure = std::string("download failed: ") + e.what();
    }
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
    if (!QVMVerifyFiles(*digest, Folder() + "/pub.pem", archive, archive + ".sign")) {
      state.SkipWithError("not verified");
      return;
    }
    manager->ExtractArchive(archive, folder);
    benchmark::DoNotOptimize(fs::exists(folder));
  }
  state.SetBytesProcessed(state.iterations() * 52428800);
}
BENCHMARK(BM_VersionManagerFetchVerifyUnpack50MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlOpensslTarInARow50MiB(benchmark::State& state) {
  if (!SignedArchive() || !Nginx().Ok()) {
    state.SkipWithError("no archive or no nginx");
    return;
  }
  const std::string d = Folder();
  const std::string cmd = "cd " + d + " && rm -rf plain && mkdir plain && curl -sf -o plain.tgz " +
                          InstallerUrl() + " && curl -sf -o plain.tgz.sign " + InstallerUrl() +
                          ".sign && openssl dgst -sha256 -verify pub.pem -signature plain.tgz.sign plain.tgz"
                          " >/dev/null && tar -C plain -xf plain.tgz";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the tools failed");
      return;
    }
  state.SetBytesProcessed(state.iterations() * 52428800);
}
BENCHMARK(BM_CurlOpensslTarInARow50MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace version_manager_bench
