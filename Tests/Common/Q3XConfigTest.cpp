/*
 * Checks the order of steps in which the configuration base class loads, repairs and saves its
 * file, and the retry loop that opens such a file. The fake configuration notes the main steps by
 * name, so most tests compare a whole list of steps with the expected one. Failures are set up
 * beforehand through counters, flags and scripts, and waits are recorded instead of slept. Files
 * are real ones in a temporary folder, with a version string for content.
 */
#include "Common/Q3XConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "Packages/Utils/Q3XException.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestBugReport.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::config_base_test {

using test::TBugReportCapture;
using test::TLogCapture;
using test::TTempDir;

// Counts the waits instead of sleeping.
class TCountingRetryOpenFile : public TQ3XRetryOpenFile {
 public:
  using TQ3XRetryOpenFile::TQ3XRetryOpenFile;
  // One entry per wait, holding the requested time, so both the number and the length of the waits
  // can be checked.
  std::vector<uint32_t> Waits;

 protected:
  void WaitAfterFailure(uint32_t AMs) override { Waits.push_back(AMs); }
};

// Each attempt takes the next scripted outcome: 'r' raises, 'n' gives
// nothing, 'o' gives an object.
class TScriptedOpener : public TInterfacedObject, public IQ3XFileOpener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileOpener)
  explicit TScriptedOpener(std::string AScript) : FScript(std::move(AScript)) {}
  IInterfacePtr OpenFile(const std::string&) override {
    // Attempts beyond the end of the script count as 'n', so a retry loop that runs too long shows
    // up in Calls instead of reading past the string.
    char c = Calls < static_cast<int>(FScript.size()) ? FScript[Calls] : 'n';
    // Counted before the outcome is carried out, so an attempt that raises is counted too.
    ++Calls;
    if (c == 'r') throw EQ3XException("parse error");
    if (c == 'o') return Make<TOpenedRoot>();
    return nullptr;
  }
  int Calls = 0;

 private:
  class TOpenedRoot : public TInterfacedObject {};
  std::string FScript;
};

// A configuration whose steps are scripted and counted; the "file" on disk is
// one line holding its version.
class TFakeConfig : public TQ3XBaseConfig {
 public:
  TFakeConfig(const Ptr<IQ3XRetryOpenFile>& ARetry, std::string APath)
      : TQ3XBaseConfig(ARetry, std::move(APath), "/conv/", false) {}

  std::vector<std::string> Steps;
  // How many of the next DoLoad calls raise; each failure uses one up, so 1 lets the second
  // attempt succeed.
  int DoLoadFailures = 0;
  bool VersionCheckRaises = false;
  // What BeforeRepairSave answers.
  bool Repairable = true;
  std::string SaveError;

  // Gives nothing because DoLoad here never opens the file; the override satisfies the opener
  // interface.
  IInterfacePtr OpenFile(const std::string&) override { return nullptr; }
  using TQ3XBaseConfig::LastLoadReadFile;

 protected:
  std::string GetCurrentConfigFileVersion() override { return "2.1"; }
  std::string GetDefaultGUIOptions() override { return "{}"; }
  void DoLoad() override {
    Steps.push_back("DoLoad");
    if (DoLoadFailures > 0) {
      --DoLoadFailures;
      // Changes a value before raising, so a test can tell whether anything of a half-finished
      // read survives.
      SetSkinName("HalfRead");
      throw EQ3XException("bad value");
    }
    SetSkinName("FromFile");
  }
  void DoSave() override {
    Steps.push_back("DoSave");
    if (!SaveError.empty()) throw EQ3XException(SaveError);
    // The stream is a temporary that closes at the end of the statement, so the content is
    // complete when a test reads the file.
    std::ofstream(GetConfigFilePath()) << GetConfigFileVersion();
  }
  bool IsConfigFileUpToDate(std::string& AFileVersion) override {
    Steps.push_back("IsConfigFileUpToDate");
    if (VersionCheckRaises) throw EQ3XException("2.2");
    std::ifstream in(GetConfigFilePath());
    // The version is handed back even when the answer is false, because the upgrade step is given
    // it.
    std::getline(in, AFileVersion);
    return AFileVersion == "2.1";
  }
  void UpgradeConfigFile(const std::string& AFileVersion) override {
    Steps.push_back("Upgrade " + AFileVersion);
  }
  bool BeforeRepairSave() override { return Repairable; }
};

class ConfigBaseTest : public ::testing::Test {
 protected:
  // Each call makes a fresh configuration on the same path, so a second one sees the file the
  // first left behind.
  Ptr<TFakeConfig> NewConfig() {
    return Make<TFakeConfig>(Make<TCountingRetryOpenFile>(Make<TQ3XFileSystem>()), FDir.File("Config.xml"));
  }
  TTempDir FDir;
};

TEST_F(ConfigBaseTest, MissingFileKeepsDefaultsAndIsCreatedBySave) {
  auto c = NewConfig();
  c->Load();
  // With no file there is nothing to check or read, so the defaults are saved at once and DoLoad
  // is never reached.
  EXPECT_EQ(c->Steps, std::vector<std::string>{"DoSave"});
  EXPECT_EQ(c->GetSkinName(), "Modern");
  EXPECT_EQ(c->GetLanguage(), -1);
  EXPECT_EQ(c->GetConfigFileVersion(), "2.1");
  EXPECT_EQ(c->GetGUIOptions(), "{}");
  EXPECT_EQ(c->GetInstallUUID(), "");
  EXPECT_EQ(FDir.Read("Config.xml"), "2.1");
  EXPECT_EQ(c->GetConfigFilePath(), FDir.File("Config.xml"));
  EXPECT_EQ(c->GetConvertPath(), "/conv/");
}

// An older file is upgraded after the version check and before reading; a current one goes
// straight to DoLoad.
TEST_F(ConfigBaseTest, LoadOrderByFileVersion) {
  struct TCase {
    std::string Version;
    std::vector<std::string> Steps;
  } cases[] = {
      {"2.1", {"IsConfigFileUpToDate", "DoLoad"}},
      {"1.7", {"IsConfigFileUpToDate", "Upgrade 1.7", "DoLoad"}},
  };
  for (const auto& tc : cases) {
    FDir.Write("Config.xml", tc.Version);
    auto c = NewConfig();
    c->Load();
    EXPECT_EQ(c->Steps, tc.Steps) << tc.Version;
    EXPECT_EQ(c->GetSkinName(), "FromFile");
  }
}

// A raise in the version check does not leave Load: its message goes to the bug report, and the
// file is neither read nor rewritten.
TEST_F(ConfigBaseTest, VersionCheckThatRaisesGoesToBugReportAndKeepsDefaults) {
  TBugReportCapture reports;
  FDir.Write("Config.xml", "2.2");
  auto c = NewConfig();
  // Set to something other than the default, so finding Modern afterwards shows that Load itself
  // went back to the defaults.
  c->SetSkinName("Before");
  c->VersionCheckRaises = true;
  c->Load();
  EXPECT_EQ(c->Steps, std::vector<std::string>{"IsConfigFileUpToDate"});
  EXPECT_EQ(c->GetSkinName(), "Modern");
  EXPECT_EQ(reports->Messages(), std::vector<std::string>{"2.2"});
}

TEST_F(ConfigBaseTest, FailedReadIsRepairedBySaveAndReadAgain) {
  FDir.Write("Config.xml", "2.1");
  auto c = NewConfig();
  c->DoLoadFailures = 1;
  c->Load();
  // The first DoLoad raises, the save rewrites the file, and the second DoLoad reads it again.
  EXPECT_EQ(c->Steps, (std::vector<std::string>{"IsConfigFileUpToDate", "DoLoad", "DoSave", "DoLoad"}));

  auto twice = NewConfig();
  // Repair is tried once: the read after the save raises as well, and that exception reaches the
  // caller.
  twice->DoLoadFailures = 2;
  EXPECT_THROW(twice->Load(), EQ3XException);
}

// A configuration that cannot rewrite its file: no repair, nothing of the
// failed read stays, and the file counts as not read.
TEST_F(ConfigBaseTest, FailedReadWithoutRepairKeepsDefaults) {
  FDir.Write("Config.xml", "2.1");
  auto c = NewConfig();
  c->Repairable = false;
  c->DoLoadFailures = 1;
  EXPECT_NO_THROW(c->Load());
  EXPECT_EQ(c->Steps, (std::vector<std::string>{"IsConfigFileUpToDate", "DoLoad"}));
  // HalfRead was set before the raise, so Modern shows that the partly read values were thrown
  // away.
  EXPECT_EQ(c->GetSkinName(), "Modern");
  EXPECT_FALSE(c->LastLoadReadFile());
  EXPECT_EQ(FDir.Read("Config.xml"), "2.1");
}

// TrySave turns an exception into false and one info line. A message about an access violation
// additionally goes to the bug report; an ordinary failure such as a full disk does not.
TEST_F(ConfigBaseTest, TrySaveReportsFailureAndOnlyAccessViolationsReachTheBugReport) {
  struct TCase {
    std::string Error;
    size_t Reports;
  } cases[] = {{"Disk full", 0}, {"Access violation at address 0", 1}};
  for (const auto& tc : cases) {
    TLogCapture log;
    TBugReportCapture reports;
    auto c = NewConfig();
    c->SaveError = tc.Error;
    EXPECT_FALSE(c->TrySave());
    auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, lvInfo);
    EXPECT_EQ(lines[0].Text, "TFakeConfig.Save EQ3XException: " + tc.Error);
    EXPECT_EQ(reports->Messages().size(), tc.Reports);
  }
  auto ok = NewConfig();
  EXPECT_TRUE(ok->TrySave());
}

TEST_F(ConfigBaseTest, LockIsReentrantAndExcludesOtherThreads) {
  auto c = NewConfig();
  c->Lock();
  c->SetLanguage(3);  // takes the lock again
  std::atomic<bool> done{false};
  std::thread other([&] {
    c->SetLanguage(5);
    done = true;
  });
  // Gives the other thread time to reach the lock. If it starts late the test still passes, since
  // it cannot finish while the lock is held.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  EXPECT_EQ(c->GetLanguage(), 3);
  c->Unlock();
  other.join();
  EXPECT_EQ(c->GetLanguage(), 5);
}

// At most three attempts are made. An attempt that raises is logged and followed by a wait of 100,
// even the last one, so "rrr" waits three times; an attempt that gives nothing is retried without
// wait or log line. The closing message appears only when all three failed.
TEST(RetryOpenFileTest, AttemptsWaitsAndLogLines) {
  TTempDir dir;
  std::string file = dir.Write("f.xml", "x");
  struct TCase {
    std::string Script;
    int Calls;
    size_t Waits;
    bool Found;
    std::vector<std::string> Log;
  } cases[] = {
      {"o", 1, 0, true, {}},
      {"rro",
       3,
       2,
       true,
       {"Failed attempt to load file EQ3XException: parse error File=" + file,
        "Failed attempt to load file EQ3XException: parse error File=" + file}},
      {"rrr",
       3,
       3,
       false,
       {"Failed attempt to load file EQ3XException: parse error File=" + file,
        "Failed attempt to load file EQ3XException: parse error File=" + file,
        "Failed attempt to load file EQ3XException: parse error File=" + file,
        "Cannot load file, locked or invalid?. File=" + file}},
      {"nno", 3, 0, true, {}},
      {"nnn", 3, 0, false, {"Cannot load file, locked or invalid?. File=" + file}},
  };
  for (const auto& tc : cases) {
    TLogCapture log;
    auto retry = Make<TCountingRetryOpenFile>(Make<TQ3XFileSystem>());
    auto opener = Make<TScriptedOpener>(tc.Script);
    IInterfacePtr root = retry->RetryOpenFile(file, opener);
    EXPECT_EQ(opener->Calls, tc.Calls) << tc.Script;
    EXPECT_EQ(retry->Waits, std::vector<uint32_t>(tc.Waits, 100u)) << tc.Script;
    EXPECT_EQ(root != nullptr, tc.Found) << tc.Script;
    EXPECT_EQ(log->Texts(), tc.Log) << tc.Script;
  }
}

// A folder at the path counts as a missing file: the opener is not called, although its script
// would have succeeded.
TEST(RetryOpenFileTest, MissingFileOrFolderIsNotOpened) {
  TTempDir dir;
  for (const std::string& path : {dir.File("missing.xml"), dir.Path().string()}) {
    TLogCapture log;
    auto retry = Make<TCountingRetryOpenFile>(Make<TQ3XFileSystem>());
    auto opener = Make<TScriptedOpener>("o");
    EXPECT_EQ(retry->RetryOpenFile(path, opener), nullptr);
    EXPECT_EQ(opener->Calls, 0);
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"File does not exists: " + path});
  }
}

}  // namespace q3x::config_base_test
