#include "Packages/Logging/Q3XBugReportImpl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Packages/Logging/Q3XInMemLogging.h"
#include "Packages/Logging/Q3XLinuxExcept.h"
#include "Packages/Logging/Q3XLogDispatcher.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::bug_report_test {

namespace fs = std::filesystem;

// A private folder for the report files of one test.
class TTempDir {
 public:
  TTempDir() {
    std::string t = (fs::temp_directory_path() / "vexlo-bugreport-XXXXXX").string();
    Path = mkdtemp(t.data());
  }
  ~TTempDir() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  std::string Path;
};

std::string ReadFile(const std::string& AName) {
  std::ifstream in(AName, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int FileMode(const std::string& AName) {
  struct stat st {};
  if (lstat(AName.c_str(), &st) != 0) return -1;
  return S_ISREG(st.st_mode) ? static_cast<int>(st.st_mode & 07777) : -2;
}

TEST(BugReportTest, RepeatsAndKnownNoiseAreSuppressed) {
  test::TLogCapture log;
  auto r = Make<TQ3XBugReportCommon>();
  const std::string same = std::string(130, 'x');
  std::vector<bool> aborted;
  for (int i = 0; i < 6; ++i) aborted.push_back(r->AbortBugReport(same + std::to_string(i)));
  // Same first 120 characters: the first and the fifth are written.
  EXPECT_EQ(aborted, (std::vector<bool>{false, true, true, true, false, true}));
  EXPECT_FALSE(r->AbortBugReport("another report"));
  ASSERT_FALSE(log->Texts().empty());
  EXPECT_EQ(log->Texts()[0], "skip same bugreport: " + std::string(120, 'x'));
  log->Reset();
  struct TCase {
    std::string Report;
    bool Aborted;
  };
  for (const TCase& c :
       {TCase{"Socket Error # 104 Connection reset by peer", true}, TCase{"Socket Error # 104", false},
        TCase{"Socket Error # 111 Connection refused", true},
        TCase{"MediaPlayer requires VCL. Install it first!", true},
        TCase{"socket error # 104 lower case", false}}) {
    EXPECT_EQ(r->AbortBugReport(c.Report), c.Aborted) << c.Report;
  }
  EXPECT_TRUE(log->Texts().empty());
}

// Characters, not bytes: reports of non-ASCII text that differ past their
// 120th byte but within their first 120 characters are two reports.
TEST(BugReportTest, RepeatsCompareTheFirst120Characters) {
  std::string e100;
  for (int i = 0; i < 100; ++i) e100 += "\u00e9";
  auto r = Make<TQ3XBugReportCommon>();
  EXPECT_FALSE(r->AbortBugReport(e100 + "a tail"));
  EXPECT_FALSE(r->AbortBugReport(e100 + "b tail")) << "differs at character 101";
  // The same 120 characters with different ends: one report.
  std::string e120 = e100;
  for (int i = 0; i < 20; ++i) e120 += "\u00e9";
  test::TLogCapture log;
  EXPECT_FALSE(r->AbortBugReport(e120 + "1"));
  EXPECT_TRUE(r->AbortBugReport(e120 + "2"));
  ASSERT_EQ(log->Texts().size(), 1u);
  EXPECT_EQ(log->Texts()[0], "skip same bugreport: " + e120);
}

TEST(BugReportTest, SubjectAndLogReports) {
  const std::regex subject(R"(\[vexlo Linux\] 17\.1\.11(\.\S+)? - \S* pid=(\d+) - )");
  std::smatch m;
  const std::string text = TQ3XBugReportCommon::GetSubjectCommonPart();
  ASSERT_TRUE(std::regex_match(text, m, subject)) << text;
  EXPECT_EQ(std::stoi(m[2]), getpid());
  auto r = Make<TQ3XBugReportCommon>();
  EXPECT_FALSE(r->GetSendMail());
  r->SetSendMail(true);
  EXPECT_FALSE(r->GetSendMail());
  r->PrependLogReports("first");
  r->SetLogReportsAppender([] { return std::string("appended"); });
  const std::string logs = r->GetLogReports();
  EXPECT_EQ(logs.rfind("Logs:\nfirst\n", 0), 0u);
  EXPECT_TRUE(logs.ends_with("\nappended"));
}

TEST(BugReportTest, ReportFileIsNewPrivateAndNeverFollowsALink) {
  TTempDir dir;
  auto r = Make<TQ3XBugReport>(dir.Path);
  const std::string name = r->FileName();
  EXPECT_TRUE(std::regex_search(name, std::regex(R"(/\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_VexloBugReport\.txt$)")));
  // Another user's link at the name must not lead our text into its target.
  const std::string victim = dir.Path + "/victim";
  std::ofstream(victim) << "untouched";
  fs::create_symlink(victim, name);
  auto mem = Make<TQ3XMemLog>();
  auto d = Make<TQ3XLogDispatcher>();
  d->AddLogger(IInterfacePtr(mem));
  d->LogInfo(nullptr, "secret line of the memory log");
  const EInvalidCast e("bad cast");
  r->MailBugReport(&e);
  EXPECT_EQ(ReadFile(victim), "untouched");
  EXPECT_EQ(FileMode(name), 0600);
  const std::string text = ReadFile(name);
  EXPECT_EQ(text.rfind("date/time: ", 0), 0u);
  EXPECT_NE(text.find("\n\nException:\nEInvalidCast: bad cast\n\nLogs:\n"), std::string::npos) << text;
  EXPECT_NE(text.find("secret line of the memory log"), std::string::npos);
  EXPECT_NE(text.find("Mem:"), std::string::npos);  // free -h
  EXPECT_NE(text.find("model name"), std::string::npos);
}

TEST(BugReportTest, SystemInfoKeepsWhatTheFileHeld) {
  TTempDir dir;
  auto r = Make<TQ3XBugReport>(dir.Path);
  const std::string name = r->MailSystemInfo();
  EXPECT_EQ(name, r->FileName());
  const std::string first = ReadFile(name);
  ASSERT_EQ(first.rfind("date/time: ", 0), 0u);
  EXPECT_EQ(first.find('\n'), first.find("\n\n"));  // a blank line after the date
  r->MailSystemInfo();
  const std::string second = ReadFile(name);
  const size_t afterDate = second.find("\n\n") + 2;
  EXPECT_EQ(second.compare(afterDate, first.size() - 1, first, 0, first.size() - 1), 0);
  EXPECT_EQ(FileMode(name), 0600);
}

const std::string kCrash = VEXLO_TEST_CRASH;

TEST(UnhandledExceptionTest, ExitsWith217AndLeavesThePrivateReport) {
  std::string reportName;
  std::vector<std::string> out;
  const int code = TPosixUtils::Run(
      kCrash, {"throw", "-nolog-console"}, [&](const std::string& l) { out.push_back(l); },
      [&](const std::string& l) {
        if (l.rfind("report file: ", 0) == 0) reportName = l.substr(13);
      });
  EXPECT_EQ(code, kUnhandledExceptionExitCode);
  EXPECT_TRUE(out.empty());
  ASSERT_FALSE(reportName.empty());
  EXPECT_EQ(FileMode(reportName), 0600);
  const std::string text = ReadFile(reportName);
  fs::remove(reportName);
  for (const char* part :
       {"date/time: ", "Mem:", "model name", "\n\nException:\n--- in ", "\n\nLogs:\n",
        "INFO  - helper started", "Exception EInvalidOperation in module vexlo_test_crash at ",
        "--- the helper failed on purpose."})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_TRUE(std::regex_search(
      text,
      std::regex(
          R"(--- in q3x::test_crash::ThrowFromHelper\(int\) at \S*TestCrash\.cpp:\d+ of \./vexlo_test_crash)")))
      << text;
}

TEST(UnhandledExceptionTest, TerminationWithoutAnExceptionStillAborts) {
  int code = 0;
  TPosixUtils::Run(kCrash, {"terminate", "-nolog-console"}, code);
  EXPECT_EQ(code, -1);  // ended by a signal, not with 217
}

TEST(UnhandledExceptionTest, ConsoleSwitchesOfTheProgram) {
  struct TCase {
    std::vector<std::string> Args;
    bool Printed;
  };
  for (const TCase& c : {TCase{{}, true}, TCase{{"-nolog-console"}, false}, TCase{{"/NOLOG"}, false},
                         TCase{{"nolog-console"}, true}}) {
    int code = -5;
    const std::vector<std::string> lines = TPosixUtils::Run(kCrash, c.Args, code);
    EXPECT_EQ(code, 0);
    if (c.Printed) {
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(lines[0].find("helper started"), std::string::npos);
    } else {
      EXPECT_TRUE(lines.empty()) << lines[0];
    }
  }
}

}  // namespace q3x::bug_report_test
