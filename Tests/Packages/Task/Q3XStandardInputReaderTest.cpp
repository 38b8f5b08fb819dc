#include "Packages/Task/Q3XStandardInputReader.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::stdin_reader_test {

// Records every line it is given; "boom" raises as an unknown command does.
class TRecordingInterpreter final : public TInterfacedObject, public IQ3XCommandLineInterpreter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommandLineInterpreter)
  std::string Interpret(const std::string& ALine) override {
    Lines.push_back(ALine);
    if (ALine == "boom") throw EQ3XUnknownCommandException(ALine);
    return {};
  }
  std::vector<std::string> Lines;
};

// A pipe whose read end the reader threads read.
struct TInputPipe {
  int Read = -1;
  int Write = -1;
  TInputPipe() {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    Read = fds[0];
    Write = fds[1];
  }
  ~TInputPipe() {
    CloseWrite();
    close(Read);
  }
  void Send(const std::string& AData) {
    ASSERT_EQ(write(Write, AData.data(), AData.size()), ssize_t(AData.size()));
  }
  void CloseWrite() {
    if (Write >= 0) close(Write);
    Write = -1;
  }
};

struct TReaderSetup {
  Ptr<TRecordingInterpreter> Interpreter = Make<TRecordingInterpreter>();
  Ptr<IQ3XInputReader> Reader;
  explicit TReaderSetup(int AFd)
      : Reader(MakeAs<IQ3XInputReader, TQ3XStandardInputReader>(
            MakeAs<IQ3XOSTools, TQ3XOSTools>(),
            MakeAs<IQ3XInputReaderThreadFactory, TQ3XInputReaderThreadFactory>(AFd),
            Ptr<IQ3XCommandLineInterpreter>(Interpreter))) {}
};

bool HasText(test::TLogCapture& ALog, TQ3XLogLevel ALevel, const std::string& APart) {
  for (const test::TLoggedLine& l : ALog->Lines())
    if (l.Level == ALevel && l.Text.find(APart) != std::string::npos) return true;
  return false;
}

TEST(StandardInputReaderTest, LinesReachTheInterpreterInOrderUntilTheEndOfInput) {
  test::TLogCapture log;
  TInputPipe input;
  TReaderSetup setup(input.Read);
  setup.Reader->Start();
  input.Send("start_video\r\n");
  input.Send("a\rdropped up to the line feed\n\nboom\nhel");
  ASSERT_TRUE(WaitPumping([&] { return setup.Interpreter->Lines.size() == 4; }, 20000));
  input.Send("lo\r");
  input.Send("\nunfinished last line");
  input.CloseWrite();
  ASSERT_TRUE(WaitPumping([&] { return HasText(log, lvInfo, "inputs: reading stopped"); }, 20000));
  ASSERT_TRUE(WaitPumping([&] { return setup.Interpreter->Lines.size() >= 6; }, 20000));
  // Nothing more comes once the input has ended.
  for (int i = 0; i < 20; ++i) {
    usleep(5000);
    RunMainContextUntilIdle();
  }
  EXPECT_EQ(setup.Interpreter->Lines,
            (std::vector<std::string>{"start_video", "a", "", "boom", "hello", "unfinished last line"}))
      << "an interpreter error does not end reading";
  int ends = 0;
  for (const test::TLoggedLine& l : log->Lines())
    ends += l.Text.find("inputs: reading stopped") != std::string::npos;
  EXPECT_EQ(ends, 1);
  setup.Reader->Stop();
}

TEST(StandardInputReaderTest, ManyLinesAcrossReadsArriveWholeAndInOrder) {
  TInputPipe input;
  TReaderSetup setup(input.Read);
  setup.Reader->Start();
  // More than one read's worth, so lines are cut at the reads' edges; CR LF
  // and lone CR endings mixed in.
  std::string data;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    expected.push_back("line " + std::to_string(i));
    data += expected.back() + (i % 3 == 0 ? "\r\n" : "\n");
  }
  std::thread writer([&] { input.Send(data); });
  ASSERT_TRUE(WaitPumping([&] { return setup.Interpreter->Lines.size() >= expected.size(); }, 60000));
  writer.join();
  EXPECT_EQ(setup.Interpreter->Lines, expected);
  setup.Reader->Stop();
}

TEST(StandardInputReaderTest, StopEndsAPendingReadAndNothingIsReadAfterwards) {
  TInputPipe input;
  TReaderSetup setup(input.Read);
  setup.Reader->Start();
  setup.Reader->Start();  // restarts: the first thread is stopped
  setup.Reader->Stop();   // returns although no input ever came
  input.Send("late\n");
  for (int i = 0; i < 10; ++i) {
    usleep(5000);
    RunMainContextUntilIdle();
  }
  EXPECT_TRUE(setup.Interpreter->Lines.empty());
}

TEST(StandardInputReaderTest, LinesReadBeforeTheStopAndDeliveredAfterItAreDropped) {
  TInputPipe input;
  TReaderSetup setup(input.Read);
  setup.Reader->Start();
  input.Send("enter_fs\nexit_fs\n");
  // The thread has read them and queued their delivery, which the stop's
  // wait would run.
  for (int i = 0; i < 4000 && !g_main_context_pending(nullptr); ++i) usleep(5000);
  ASSERT_TRUE(g_main_context_pending(nullptr));
  setup.Reader->Stop();
  RunMainContextUntilIdle();
  EXPECT_TRUE(setup.Interpreter->Lines.empty());
}

TEST(StandardInputReaderTest, AReadErrorStopsTheReaderAndIsLogged) {
  test::TLogCapture log;
  const int dir = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  TReaderSetup setup(dir);
  setup.Reader->Start();
  ASSERT_TRUE(WaitPumping([&] { return HasText(log, lvError, "inputs reading - read: "); }, 20000));
  EXPECT_TRUE(HasText(log, lvError, "Error during "));
  EXPECT_TRUE(setup.Interpreter->Lines.empty());
  setup.Reader->Stop();
  close(dir);
}

TEST(StandardInputReaderTest, SecretArgumentsNeverReachTheLog) {
  test::TLogCapture log;
  TInputPipe input;
  TReaderSetup setup(input.Read);
  setup.Reader->Start();
  input.Send("dtmf 4711\nmessage \"my secret text\"\nstop_video\n");
  ASSERT_TRUE(WaitPumping([&] { return setup.Interpreter->Lines.size() == 3; }, 20000));
  setup.Reader->Stop();
  EXPECT_EQ(setup.Interpreter->Lines[0], "dtmf 4711") << "the interpreter gets the line unchanged";
  EXPECT_TRUE(HasText(log, lvInfo, " input: dtmf <hidden, 4 bytes>"));
  EXPECT_TRUE(HasText(log, lvInfo, " input: stop_video"));
  for (const std::string& t : log->Texts()) {
    EXPECT_EQ(t.find("4711"), std::string::npos) << t;
    EXPECT_EQ(t.find("secret"), std::string::npos) << t;
  }
}

}  // namespace q3x::stdin_reader_test
