#include "Common/CommandLine/Q3XOutputWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "Packages/Utils/Q3XOSTools.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::output_writer_test {

// A pipe whose read end is drained by a thread of its own into one text.
class TPipeReader {
 public:
  // ANonBlocking: the write end returns EAGAIN whenever the pipe is full.
  explicit TPipeReader(bool ANonBlocking = false) {
    EXPECT_EQ(::pipe2(FFds, O_CLOEXEC), 0);
    if (ANonBlocking) {
      EXPECT_EQ(::fcntl(FFds[1], F_SETFL, ::fcntl(FFds[1], F_GETFL) | O_NONBLOCK), 0);
    }
    FReader = std::thread([this] {
      char buf[65536];
      for (;;) {
        const ssize_t n = ::read(FFds[0], buf, sizeof buf);
        if (n <= 0) break;
        FText.append(buf, static_cast<size_t>(n));
      }
    });
  }
  ~TPipeReader() { CloseAndRead(); }
  int WriteFd() const { return FFds[1]; }
  // Closes the write end and returns everything read.
  const std::string& CloseAndRead() {
    if (FFds[1] >= 0) ::close(FFds[1]);
    FFds[1] = -1;
    if (FReader.joinable()) FReader.join();
    if (FFds[0] >= 0) ::close(FFds[0]);
    FFds[0] = -1;
    return FText;
  }

 private:
  int FFds[2] = {-1, -1};
  std::thread FReader;
  std::string FText;
};

TEST(OutputWriterTest, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 8;
  constexpr int kLines = 10000;
  // Every hundredth line of thread 0 is more than one pipe buffer.
  auto pad = [](int t, int i) { return std::string(t == 0 && i % 100 == 0 ? 70000 : 40 + t, char('a' + t)); };
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    TPipeReader pipe(nonBlocking);
    {
      auto writer = Make<TQ3XStandardOutputWriter>(GetOSTools(), pipe.WriteFd());
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&writer, &pad, t] {
          for (int i = 0; i < kLines; ++i) {
            const std::string line = "t" + std::to_string(t) + " " + std::to_string(i) + " " + pad(t, i);
            if (i % 2)
              writer->Write(line);
            else
              writer->WriteError(line);
          }
        });
      for (auto& th : threads) th.join();
    }
    const std::string& text = pipe.CloseAndRead();
    // Every line is one thread's whole line; each thread's lines in order.
    std::vector<int> next(kThreads, 0);
    size_t pos = 0;
    size_t lines = 0;
    while (pos < text.size()) {
      const size_t eol = text.find('\n', pos);
      ASSERT_NE(eol, std::string::npos);
      const std::string line = text.substr(pos, eol - pos);
      pos = eol + 1;
      ++lines;
      ASSERT_EQ(line[0], 't');
      const int t = line[1] - '0';
      ASSERT_TRUE(t >= 0 && t < kThreads);
      const std::string expected =
          "t" + std::to_string(t) + " " + std::to_string(next[t]) + " " + pad(t, next[t]);
      ASSERT_EQ(line, expected) << "line " << lines;
      ++next[t];
    }
    EXPECT_EQ(lines, size_t(kThreads * kLines));
  }
}

TEST(OutputWriterTest, WriteAndWriteErrorGoToTheSameOutput) {
  TPipeReader pipe;
  {
    test::TLogCapture log;
    auto writer = Make<TQ3XStandardOutputWriter>(GetOSTools(), pipe.WriteFd());
    writer->Write("presentation_started bus1");
    writer->WriteError("meeting-connection-failure");
    writer->Write("par", false);
    writer->WriteError("tial", false);
    writer->Write("");
    // This platform's handles are valid: nothing is logged.
    EXPECT_TRUE(log->Lines().empty());
  }
  EXPECT_EQ(pipe.CloseAndRead(), "presentation_started bus1\nmeeting-connection-failure\npartial\n");
}

}  // namespace q3x::output_writer_test
