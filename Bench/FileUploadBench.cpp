// A 100 MiB meeting archive uploaded as an MTOM attachment to a loopback
// sink standing in for the management server, beside curl posting the same
// multipart bytes. The sink reads and drops the body in fixed blocks, so the
// peak resident memory measured over the upload (VmHWM after resetting it)
// is the client's: it must not grow with the file, since the file is
// streamed from disk and never held whole.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Fixtures/Q3XSoapServiceTest.h"
#include "Support/Q3XTempDir.h"
#include "WebServices/Q3XServerWebServices.h"
#include "WebServices/Q3XSoapAttachments.h"

namespace file_upload_bench {

// 104857600 bytes, a whole number of the 1 MiB blocks in which TFiles writes the archive, so its
// loop ends exactly on this size.
constexpr uint64_t kFileSize = 100ull << 20;

// One HTTP/1.1 request at a time: headers, then Content-Length bytes read
// and dropped, then a SOAP answer; the connection is closed after it.
class TSink {
 public:
  TSink() {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // sin_port stays zero, so the system picks a free port, which getsockname then reads back.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      std::abort();
    FPort = ntohs(a.sin_port);
    // Started last, when the socket is already listening: a client may connect as soon as the
    // constructor returns, and waits in the backlog until Serve accepts it.
    FThread = std::thread([this] { Serve(); });
  }
  ~TSink() {
    // shutdown makes a blocked accept return with an error, which ends Serve; on Linux close alone
    // would not wake it. The join has to follow, because destroying a thread that is still
    // joinable ends the program.
    FStop = true;
    ::shutdown(FListen, SHUT_RDWR);
    ::close(FListen);
    FThread.join();
  }
  uint16_t Port() const { return FPort; }
  uint64_t LastBodyBytes() const { return FLastBody; }

 private:
  void Serve() {
    std::string buf(64 * 1024, '\0');
    while (!FStop) {
      const int c = ::accept(FListen, nullptr, nullptr);
      if (c < 0) return;
      std::string head;
      size_t headEnd = std::string::npos;
      // The headers may arrive in several reads and the blank line may be split between two, so
      // the search covers all that has been collected. The last read may already bring part of the
      // body.
      while (headEnd == std::string::npos) {
        const ssize_t n = ::read(c, buf.data(), buf.size());
        if (n <= 0) break;
        head.append(buf.data(), static_cast<size_t>(n));
        headEnd = head.find("\r\n\r\n");
      }
      if (headEnd == std::string::npos) {
        ::close(c);
        continue;
      }
      uint64_t length = 0;
      // Only a match before the blank line counts, as the collected bytes may include body. The 16
      // skips the name, colon and space. Without the header the length stays 0 and nothing more is
      // read.
      const size_t at = head.find("Content-Length: ");
      if (at != std::string::npos && at < headEnd)
        length = std::strtoull(head.c_str() + at + 16, nullptr, 10);
      // find returns the largest size_t when there is no match, so the comparison is then false. A
      // client that sends this header holds its body back until it gets the interim answer.
      if (head.find("Expect: 100-continue") < headEnd) {
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        (void)!::write(c, kContinue, sizeof kContinue - 1);
      }
      // Counts the body bytes that came along with the headers: 1000 bytes read with the blank
      // line at 296 leave 1000 - 296 - 4 = 700.
      uint64_t got = head.size() - headEnd - 4;
      while (got < length) {
        const ssize_t n = ::read(c, buf.data(), buf.size());
        if (n <= 0) break;
        got += static_cast<uint64_t>(n);
      }
      // Stored before the answer goes out, so a client that has its answer finds the count of its
      // own request in LastBodyBytes. If the peer stopped early, the count is short.
      FLastBody = got;
      // The "ok" in the return element is the value that BM_UploadFileForMeeting checks for.
      const std::string body =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/"
          "\"><soap:Body><ns:uploadFileForMeetingResponse "
          "xmlns:ns=\"urn:bench\"><return>ok</return></ns:uploadFileForMeetingResponse></soap:Body>"
          "</soap:Envelope>";
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n"
          "Content-Length: " +
          std::to_string(body.size()) + "\r\n\r\n" + body;
      (void)!::write(c, answer.data(), answer.size());
      ::close(c);
    }
  }
  int FListen = -1;
  uint16_t FPort = 0;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::atomic<uint64_t> FLastBody{0};
};

struct TFiles {
  q3x::test::TTempDir Dir;
  std::string Archive, Multipart;
  TFiles() {
    Archive = Dir.File("archive.zip");
    std::ofstream out(Archive, std::ios::binary);
    // The fixed seed gives the same bytes on every run, and random content leaves nothing to gain
    // from compression.
    std::mt19937_64 rng(7);
    std::string block(1 << 20, '\0');
    for (uint64_t done = 0; done < kFileSize; done += block.size()) {
      // Eight bytes for each number, so the block size must be a multiple of 8.
      for (size_t i = 0; i < block.size(); i += 8) {
        const uint64_t v = rng();
        std::memcpy(block.data() + i, &v, 8);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
};

TFiles& Files() {
  static TFiles files;
  return files;
}

// A line of /proc/self/status in KiB ("VmHWM:" the peak resident set since
// the last reset, "VmRSS:" the current one).
long StatusKiB(const char* AKey) {
  // For "VmRSS:    1234 kB" atol skips the blanks and stops before the unit, giving 1234. The key
  // must include the colon; an absent line gives -1.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(AKey)) return std::atol(line.c_str() + std::strlen(AKey));
  return -1;
}
// Writing 5 sets the peak back to the current resident size. The temporary stream closes at the
// end of the statement, so the reset is done on return.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_UploadFileForMeeting(benchmark::State& state) {
  using namespace q3x;
  TFiles& files = Files();
  TSink sink;
  const std::string base = "http://127.0.0.1:" + std::to_string(sink.Port()) + "/meet/";
  const Ptr<IQ3XConnectInfos> infos = test::SignInSoapTestUser(base);
  long growth = 0;
  for (auto _ : state) {
    Ptr<IQ3XWebServiceHelper> helper = test::SoapTestUserHelper(NewFileServicePortTypeGetter(), base);
    SetSoapWebServiceHelperTimeouts(helper, 4000, 60000, 60000);
    Ptr<IQ3XFileWebService> ws = CreateFileWebService(helper);
    // Read after the helper and service exist, so their memory is not counted, and before the
    // reset and the upload. From 50000 KiB, a peak of 50400 gives a growth of 400; holding the
    // file whole would add about 102400.
    const long before = StatusKiB("VmRSS:");
    ResetPeakRss();
    Ptr<IQ3XString> answer = ws->uploadFileForMeeting(files.Archive, "archive.zip", "zip", "0", "1");
    growth = std::max(growth, StatusKiB("VmHWM:") - before);
    // The body also carries the envelope and the boundaries, so it is compared with the file size
    // as a lower limit.
    if (!answer || answer->GetValue() != "ok" || sink.LastBodyBytes() < kFileSize) {
      state.SkipWithError("the upload did not arrive whole");
      break;
    }
  }
  // Reached after a failed upload too, since the loop breaks instead of returning.
  SetConnectInfos(nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
  state.counters["peak_rss_growth_KiB"] = static_cast<double>(growth);
}
BENCHMARK(BM_UploadFileForMeeting)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// curl streaming the same multipart bytes (envelope part, file part,
// closing boundary) from a file to the same sink.
void BM_CurlPostsTheSameMultipart(benchmark::State& state) {
  TFiles& files = Files();
  // The request file is written once and reused if the function runs again.
  if (files.Multipart.empty()) {
    files.Multipart = files.Dir.File("request.multipart");
    q3x::soap::TSoapAttachmentList parts{{"B2D5A1E4-1C3F-4E5A-9B7D-0F1E2D3C4B5A",
                                          "application/zip; name=absAttachment.zip", "binary",
                                          files.Archive}};
    q3x::soap::TQ3XMultipartFileBody body("<envelope/>", parts, "MIME_boundary_bench");
    // Closed at the end of this block, so all bytes are on file before curl opens it.
    std::ofstream out(files.Multipart, std::ios::binary);
    std::string block(64 * 1024, '\0');
    for (size_t n; (n = body.Read(block.data(), block.size())) > 0;)
      out.write(block.data(), static_cast<std::streamsize>(n));
  }
  TSink sink;
  // -T streams the file and would send a PUT without -X POST. The empty Expect header stops curl
  // from waiting for an interim answer. The boundary repeats the one given to the multipart body.
  const std::string cmd = "curl -s -o /dev/null -X POST -T '" + files.Multipart +
                          "' -H 'Content-Type: multipart/related; boundary=\"MIME_boundary_bench\"' "
                          "-H 'Expect:' http://127.0.0.1:" +
                          std::to_string(sink.Port()) + "/meet/services/FileService?wsdl";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0 || sink.LastBodyBytes() < kFileSize) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
// curl works in a process of its own, so real time is used; it includes starting the shell and
// curl on each pass.
BENCHMARK(BM_CurlPostsTheSameMultipart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace file_upload_bench
