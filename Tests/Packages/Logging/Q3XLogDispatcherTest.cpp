#include "Packages/Logging/Q3XLogDispatcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "Packages/Logging/Q3XInMemLogging.h"
#include "Packages/Logging/Q3XLogToBugReport.h"
#include "Packages/Logging/Q3XLoggingImpl.h"
#include "Packages/Logging/Q3XLoggingToConsole.h"
#include "Packages/Logging/Q3XLoggingToFile.h"
#include "Packages/Logging/impl/Q3XAsyncLogImpl.h"

namespace q3x::log_dispatcher_test {

// Sends standard output to a temporary file while it lives.
// Captures what is written to standard output (or to AFd).
class TStdoutCapture {
 public:
  explicit TStdoutCapture(int AFd = 1) : FFd(AFd) {
    std::fflush(stdout);
    std::fflush(stderr);
    FFile = std::tmpfile();
    FSaved = dup(FFd);
    dup2(fileno(FFile), FFd);
  }
  ~TStdoutCapture() {
    Stop();
    std::fclose(FFile);
  }
  std::string Stop() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (FSaved >= 0) {
      dup2(FSaved, FFd);
      close(FSaved);
      FSaved = -1;
    }
    std::rewind(FFile);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, FFile)) > 0) text.append(buf, n);
    return text;
  }

 private:
  int FFd;
  std::FILE* FFile;
  int FSaved;
};

class TRecordingSink : public TQ3XFilterLog {
 public:
  void Log(const TLogItem& ALogItem) override {
    if (FRaise) throw EInvalidOperation("sink failed");
    Items.push_back({ALogItem.LogType(), ALogItem.LogClass(), ALogItem.LogMessage()});
  }
  struct TEntry {
    TQ3XLogLevel Level;
    std::string Category, Message;
  };
  std::vector<TEntry> Items;
  bool FRaise = false;
};

class TSender : public TObject {
 public:
  std::string ClassName() const override { return "TSender"; }
};

struct TSetUpCase {
  std::vector<const char*> Args;
  bool Mem, Bug, Console;
};

std::vector<std::string> SinkClasses() {
  auto list = As<IQ3XLogDispatcher>(Ptr<IQ3XLogging>(Logging()))->GetAllLogers();
  std::vector<std::string> r;
  for (int32_t i = 0; i < list->GetCount(); ++i)
    r.push_back(dynamic_cast<TObject*>(As<IQ3XSpecificLogger>(list->Get(i)).get())->ClassName());
  return r;
}

TEST(LoggingSetUpTest, SwitchesTurnSinksOff) {
  for (const TSetUpCase& c : {TSetUpCase{{"prog"}, true, true, true},
                              TSetUpCase{{"prog", "nolog", "nolog-console"}, true, true, true},
                              TSetUpCase{{"prog", "-nolog"}, false, false, false},
                              TSetUpCase{{"prog", "/NOLOG"}, false, false, false},
                              TSetUpCase{{"prog", "/nolog-console"}, true, true, false},
                              TSetUpCase{{"prog", "-NoLog-BugReport"}, true, false, true}}) {
    SetUpLogging(static_cast<int>(c.Args.size()), c.Args.data());
    ASSERT_TRUE(Logging());
    EXPECT_EQ(dynamic_cast<TQ3XLogDispatcher*>(LogHook()), dynamic_cast<TQ3XLogDispatcher*>(Logging()));
    std::vector<std::string> expected;
    if (c.Mem) expected.push_back("TQ3XMemLog");
    if (c.Bug) expected.push_back("TQ3XBugReportLog");
    if (c.Console) expected.push_back("TQ3XLoggerToConsole");
    EXPECT_EQ(SinkClasses(), expected) << c.Args.back();
    TStdoutCapture out;
    LogHook()->LogWarning(nullptr, "visible?");
    EXPECT_EQ(out.Stop().find("visible?") != std::string::npos, c.Console) << c.Args.back();
  }
  FinalizeLogging();
  EXPECT_EQ(Logging(), nullptr);
  EXPECT_NO_THROW(LogHook()->LogError(nullptr, "dropped"));
}

TEST(LoggingSetUpTest, AHeadlessRunLogsToStandardErrorOnly) {
  const char* args[] = {"prog", "/SILENT"};
  SetUpLogging(2, args);
  TStdoutCapture out;
  TStdoutCapture err(2);
  LogHook()->LogWarning(nullptr, "where?");
  const std::string errText = err.Stop();
  EXPECT_EQ(out.Stop().find("where?"), std::string::npos) << "standard output is the controller's";
  EXPECT_NE(errText.find("where?"), std::string::npos);
  SetConsoleLogToStandardError(false);
  FinalizeLogging();
}

TEST(MemLogTest, KeepsTheLast512LinesOldestFirst) {
  auto mem = Make<TQ3XMemLog>();
  auto d = Make<TQ3XLogDispatcher>();
  d->AddLogger(IInterfacePtr(mem));
  d->LogDebug(nullptr, "not stored at INFO");
  for (int i = 0; i < 600; ++i) d->LogInfo(nullptr, "line %d", {i});
  std::istringstream in(GetInMemLogs());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 512u);
  const std::regex first(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z INFO  - line 88)");
  EXPECT_TRUE(std::regex_match(lines.front(), first)) << lines.front();
  EXPECT_TRUE(lines.back().ends_with(" line 599"));
  EXPECT_EQ(InMemLog(), mem.get());
  mem = nullptr;
  d = nullptr;
  EXPECT_EQ(InMemLog(), nullptr);
  EXPECT_EQ(GetInMemLogs(), "");
}

TEST(ConsoleLogTest, LevelsAndColours) {
  auto d = Make<TQ3XLogDispatcher>();
  auto mem = Make<TQ3XMemLog>();
  d->AddLogger(IInterfacePtr(Make<TQ3XLoggerToConsole>()));
  d->AddLogger(IInterfacePtr(mem));
  TStdoutCapture out;
  d->LogWarning(nullptr, "warned");
  d->LogDebug(nullptr, "hidden");
  d->SetLogLevelToAllSpecificLogger(lvDebug);
  d->LogDebug(nullptr, "shown");
  const std::string text = out.Stop();
  EXPECT_NE(text.find("\x1B[48;5;214;38;5;236;1mWARN \x1B[0m - warned\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_NE(text.find("DEBUG\x1B[0m - shown\n"), std::string::npos);
  const std::string logs = mem->GetLogs();
  EXPECT_NE(logs.find("WARN  - warned\n"), std::string::npos);
  EXPECT_EQ(logs.find("hidden"), std::string::npos);
  EXPECT_NE(logs.find("DEBUG - shown\n"), std::string::npos);
}

TEST(ConsoleLogTest, AClosedStandardOutputDoesNotFailTheLogCall) {
  auto d = Make<TQ3XLogDispatcher>();
  d->AddLogger(IInterfacePtr(Make<TQ3XLoggerToConsole>()));
  std::fflush(stdout);
  const int saved = dup(1);
  close(1);
  EXPECT_NO_THROW(d->LogInfo(nullptr, "into a closed stream"));
  dup2(saved, 1);
  close(saved);
}

TEST(LogDispatcherTest, MessagesOfTheLogOperations) {
  auto d = Make<TQ3XLogDispatcher>();
  auto sink = Make<TRecordingSink>();
  sink->SetLogLevel(lvDebug);
  d->AddLogger(IInterfacePtr(sink));
  TSender sender;
  const EInvalidCast e("bad cast");
  d->LogError(nullptr, &e, "T");
  d->LogFatal(&sender, nullptr, "alone");
  d->EnterMethod(nullptr, "Run");
  d->ExitMethod(&sender, "Stop");
  d->EnterThread("worker");
  ASSERT_EQ(sink->Items.size(), 5u);
  EXPECT_EQ(sink->Items[0].Message, "T\nEInvalidCast\nbad cast");
  EXPECT_EQ(sink->Items[0].Category, "-");
  EXPECT_EQ(sink->Items[1].Message, "alone");
  EXPECT_EQ(sink->Items[1].Category, "TSender");
  EXPECT_EQ(sink->Items[1].Level, lvFatal);
  EXPECT_EQ(sink->Items[2].Message, "Enter method -.Run");
  EXPECT_EQ(sink->Items[2].Level, lvDebug);
  EXPECT_TRUE(
      std::regex_match(sink->Items[3].Message, std::regex(R"(Exit method TSender\([0-9A-F]+\)\.Stop)")))
      << sink->Items[3].Message;
  EXPECT_TRUE(std::regex_match(sink->Items[4].Message, std::regex(R"(Enter thread worker \d+)")));
  // The plain line indents the exception's lines under the message.
  const TLogItem item(lvError, "-", sink->Items[0].Message, "", EncodeDateTime(2025, 3, 4, 9, 5, 7, 42), 1);
  EXPECT_EQ(item.ToString(false), "2025-03-04T09:05:07.042Z ERROR - T\n" + std::string(33, ' ') +
                                      "EInvalidCast\n" + std::string(33, ' ') + "bad cast");
}

TEST(LogDispatcherTest, RegistryAndFanOut) {
  auto d = Make<TQ3XLogDispatcher>();
  auto a = Make<TRecordingSink>();
  auto b = Make<TRecordingSink>();
  EXPECT_THROW(d->AddLogger(IInterfacePtr(Make<TQ3XLogDispatcher>())), EIntfCastError);
  d->AddLogger(IInterfacePtr(a));
  d->AddLogger(IInterfacePtr(a));
  d->AddLogger(IInterfacePtr(b));
  d->LogInfo(nullptr, "x");
  EXPECT_EQ(a->Items.size(), 2u);
  EXPECT_EQ(b->Items.size(), 1u);
  d->DeleteLogger(IInterfacePtr(a));
  EXPECT_EQ(d->GetAllLogers()->GetCount(), 2);
  // A sink that raises ends the fan-out and the error reaches the caller.
  a->FRaise = true;
  EXPECT_THROW(d->LogInfo(nullptr, "y"), EInvalidOperation);
  EXPECT_EQ(b->Items.size(), 1u);
  // Sinks added after a level change keep their own level.
  d->SetLogLevelToAllSpecificLogger(lvError);
  auto c = Make<TRecordingSink>();
  d->AddLogger(IInterfacePtr(c));
  EXPECT_EQ(b->GetLogLevel(), lvError);
  EXPECT_EQ(c->GetLogLevel(), lvInfo);
}

class TRecordingBugReportHook : public TInterfacedObject, public Q3XUtilsbugReport {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XUtilsbugReport)
  void MailBugReport(const std::exception* AExceptObject) override {
    Reports.push_back(ExceptionClassName(*AExceptObject) + ": " + AExceptObject->what());
  }
  std::vector<std::string> Reports;
};

TEST(BugReportLogTest, HandsOnlyFatalRecordsToTheHook) {
  auto hook = Make<TRecordingBugReportHook>();
  SetBugReportHook(Ptr<Q3XUtilsbugReport>(hook));
  auto d = Make<TQ3XLogDispatcher>();
  auto sink = Make<TQ3XBugReportLog>();
  sink->SetLogLevel(lvDebug);
  d->AddLogger(IInterfacePtr(sink));
  d->LogError(nullptr, "an error");
  d->LogFatal(nullptr, "the end");
  SetBugReportHook(nullptr);
  EXPECT_EQ(hook->Reports, (std::vector<std::string>{"ELogErr: the end"}));
  EXPECT_NO_THROW(d->LogFatal(nullptr, "with the default hook"));
}

TEST(LogFileTest, DefaultNameCarriesTheProcessIdAndOptionallyTheTime) {
  const std::string pidPart = "_" + std::to_string(getpid()) + ".log";
  const std::string plain = TQ3XLogFile::DefaultLogFileName(false);
  EXPECT_TRUE(plain.ends_with(pidPart)) << plain;
  EXPECT_FALSE(std::regex_search(plain, std::regex(R"(\d{4}-\d\d-\d\d_)")));
  const std::string stamped = TQ3XLogFile::DefaultLogFileName(true);
  EXPECT_TRUE(std::regex_search(stamped, std::regex(R"(_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_\d+\.log$)")))
      << stamped;
  EXPECT_EQ(stamped[0], '/');
}

class TBatchReceiver : public TQ3XWeakInterfacedObject, public IQ3XAsyncCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncCallback)
  void DoAsynchronousLog(const TLogItemList& ALogItemList) override {
    std::unique_lock g(FLock);
    ++Entered;
    FDone.notify_all();
    if (FHold) FReleased.wait(g, [this] { return !FHold; });
    std::vector<std::string> batch;
    for (auto& i : ALogItemList) batch.push_back(i->LogMessage());
    Batches.push_back(batch);
    FDone.notify_all();
  }
  void Hold(bool AHold) {
    std::lock_guard g(FLock);
    FHold = AHold;
    FReleased.notify_all();
  }
  // Waits until a pass has started, so that it holds its batch.
  bool WaitForEntered(size_t n) {
    std::unique_lock g(FLock);
    return FDone.wait_for(g, std::chrono::seconds(10), [&] { return Entered >= n; });
  }
  size_t WaitForBatches(size_t n) {
    std::unique_lock g(FLock);
    FDone.wait_for(g, std::chrono::seconds(10), [&] { return Batches.size() >= n; });
    return Batches.size();
  }
  std::mutex FLock;
  std::condition_variable FReleased, FDone;
  bool FHold = false;
  size_t Entered = 0;
  std::vector<std::vector<std::string>> Batches;
};

TEST(AsyncLogTest, RecordsArrivingDuringAPassGoInTheNextBatch) {
  auto rx = Make<TBatchReceiver>();
  rx->Hold(true);
  auto async = Make<TQ3XAsyncLog>(Ptr<IQ3XAsyncCallback>(rx));
  auto item = [](const char* m) { return TLogItem(lvInfo, "-", m, "", Now(), 0); };
  async->AddLog(item("1"));
  // The first pass waits in the receiver while three more records come.
  EXPECT_TRUE(rx->WaitForEntered(1));
  async->AddLog(item("2"));
  async->AddLog(item("3"));
  async->AddLog(item("4"));
  rx->Hold(false);
  EXPECT_EQ(rx->WaitForBatches(2), 2u);
  async->Finalize();
  async->AddLog(item("after"));
  EXPECT_EQ(rx->Batches, (std::vector<std::vector<std::string>>{{"1"}, {"2", "3", "4"}}));
}

TEST(AsyncLogTest, AGoneReceiverDropsTheBatchAndAMissingOneFailsItsCheck) {
  auto rx = Make<TBatchReceiver>();
  auto async = Make<TQ3XAsyncLog>(Ptr<IQ3XAsyncCallback>(rx));
  rx = nullptr;
  async->AddLog(TLogItem(lvInfo, "-", "lost", "", Now(), 0));
  EXPECT_NO_THROW(async->Finalize());
  EXPECT_THROW(Make<TQ3XAsyncLog>(Ptr<IQ3XAsyncCallback>()), EAbort);
}

}  // namespace q3x::log_dispatcher_test
