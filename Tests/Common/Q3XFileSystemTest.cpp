/*
 * Exercises folder deletion and copying, single-file calls, the autostart entry and retried
 * opening against real files in temporary folders. The folder tests build a tree, run an operation
 * and compare the sorted listing from TreeOf, or read a file back to see that its text survived.
 * The startup tests share a fixture that redirects HOME and two static path settings and puts the
 * settings back afterwards, so they rely on the order in which its members are built and
 * destroyed. The retry test runs the loop on a second thread, moves a simulated clock by hand and
 * uses captured log lines to tell how far that thread has come.
 */
#include "Common/Q3XFileSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Common/Q3XRetryOpenFile.h"
#include "Common/Q3XRunAtStartup.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XDesktopEntryReader.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::file_system_test {

namespace fs = std::filesystem;
using test::TEnvGuard;
using test::TLogCapture;
using test::TTempDir;

// Every path below ARoot, "/" after folders, "@" after links.
std::vector<std::string> TreeOf(const fs::path& ARoot) {
  std::vector<std::string> names;
  // The status of the path itself is taken, not that of a link's target. A missing root gives an
  // empty list here, where the iterator below would throw.
  if (!fs::exists(fs::symlink_status(ARoot))) return names;
  // By default the iterator does not enter linked folders, so such a link gives a single entry and
  // nothing from behind it.
  for (auto it = fs::recursive_directory_iterator(ARoot); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = fs::relative(it->path(), ARoot).string();
    // The link test has to come first: is_directory follows links, so a link to a folder would
    // otherwise be marked "/".
    if (it->is_symlink())
      name += "@";
    else if (it->is_directory())
      name += "/";
    names.push_back(name);
  }
  // Directory order is unspecified, so the expected lists are written in byte order: "." sorts
  // before letters, and ".git/" before ".git/config".
  std::sort(names.begin(), names.end());
  return names;
}

// Links inside the tree are removed as links: the folder and the file they point to keep their
// content. A hidden file does not stop the deletion, and neither does a link with a hidden name,
// unlike a real hidden folder.
TEST(FileSystemTest, DeleteDirectoryNeverFollowsLinks) {
  TTempDir dir;
  dir.Write("outside/keep.txt", "mine");
  dir.Write("tree/a.txt", "a");
  dir.Write("tree/sub/b.txt", "b");
  dir.Write("tree/sub/.hidden-file", "h");
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "tree/linked-folder");
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "tree/sub/.linked-hidden");
  fs::create_symlink(dir.Path() / "outside/keep.txt", dir.Path() / "tree/linked-file");
  auto files = Make<TQ3XFileSystem>();

  EXPECT_TRUE(files->DeleteDirectory(dir.File("tree")));
  // symlink_status is used so that a dangling link left at this path would also count as still
  // being there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / "tree")));
  EXPECT_EQ(TreeOf(dir.Path() / "outside"), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(dir.Read("outside/keep.txt"), "mine");

  // A hidden folder stays, so does the folder holding it.
  dir.Write("tree2/x.txt", "x");
  dir.Write("tree2/.git/config", "c");
  // The trailing slash is accepted. False reports an incomplete deletion, not an untouched folder:
  // x.txt is gone by then.
  EXPECT_FALSE(files->DeleteDirectory(dir.File("tree2") + "/"));
  EXPECT_EQ(TreeOf(dir.Path() / "tree2"), (std::vector<std::string>{".git/", ".git/config"}));

  // A link given as the folder is not emptied.
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "top-link");
  // A path ending in "/" is resolved by the system through the link to its target, so the three
  // spellings can behave differently unless the slashes are dealt with first.
  for (const std::string& given :
       {dir.File("top-link"), dir.File("top-link") + "/", dir.File("top-link") + "//"})
    EXPECT_FALSE(files->DeleteDirectory(given)) << given;
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "top-link"));
  EXPECT_EQ(TreeOf(dir.Path() / "outside"), std::vector<std::string>{"keep.txt"});
  EXPECT_FALSE(files->DeleteDirectory(dir.File("missing")));
}

// Hidden files are copied and hidden folders are left out, in a plain copy as well as in one whose
// destination lies inside its source.
TEST(FileSystemTest, CopyDirSkipsHiddenFoldersAndItsOwnDestination) {
  TTempDir dir;
  dir.Write("src/a.txt", "a");
  dir.Write("src/.hidden-file", "h");
  dir.Write("src/.hidden-folder/x", "x");
  dir.Write("src/sub/b.txt", "b");
  auto files = Make<TQ3XFileSystem>();

  EXPECT_TRUE(files->CopyDir(dir.File("src"), dir.File("dest"), false));
  EXPECT_EQ(TreeOf(dir.Path() / "dest"),
            (std::vector<std::string>{".hidden-file", "a.txt", "sub/", "sub/b.txt"}));

  // Into a subfolder of itself: the destination is not copied into itself.
  EXPECT_TRUE(files->CopyDir(dir.File("src") + "/", dir.File("src/copy"), false));
  EXPECT_EQ(TreeOf(dir.Path() / "src/copy"),
            (std::vector<std::string>{".hidden-file", "a.txt", "sub/", "sub/b.txt"}));

  // An existing file is replaced only when asked.
  dir.Write("dest/a.txt", "old");
  // dest is already filled by the first copy, so the file in the way raises EInOutError instead of
  // giving false. The existing folder itself is no obstacle, as the overwriting copy below shows.
  EXPECT_THROW(files->CopyDir(dir.File("src"), dir.File("dest"), false), EInOutError);
  EXPECT_EQ(dir.Read("dest/a.txt"), "old");
  EXPECT_TRUE(files->CopyDir(dir.File("src"), dir.File("dest"), true));
  EXPECT_EQ(dir.Read("dest/a.txt"), "a");
  // A destination that cannot be made.
  EXPECT_FALSE(files->CopyDir(dir.File("src"), dir.File("no/such/parent"), false));
}

// Failure is reported in two ways here: renaming a missing file returns false, while copying one,
// or creating a folder with an empty name, raises EInOutError.
TEST(FileSystemTest, SmallOperations) {
  TTempDir dir;
  auto files = Make<TQ3XFileSystem>();
  const std::string file = dir.Write("f.txt", "text");
  fs::create_symlink(file, dir.Path() / "link");
  EXPECT_TRUE(files->FileExists(file));
  // A link to a file counts as a file, since the link is followed.
  EXPECT_TRUE(files->FileExists(dir.File("link")));
  EXPECT_FALSE(files->FileExists(dir.Path().string()));
  EXPECT_TRUE(files->DirExists(dir.Path().string()));
  EXPECT_FALSE(files->DirExists(file));
  EXPECT_TRUE(files->CopyFile(file, dir.File("g.txt"), false));
  EXPECT_THROW(files->CopyFile(dir.File("missing"), dir.File("h.txt"), true), EInOutError);
  EXPECT_TRUE(files->RenameFile(dir.File("g.txt"), dir.File("h.txt")));
  // The rename above has moved g.txt away, so the source no longer exists.
  EXPECT_FALSE(files->RenameFile(dir.File("g.txt"), dir.File("i.txt")));
  EXPECT_EQ(dir.Read("h.txt"), "text");
  // Missing parents are made too: neither a nor a/b exists before this call.
  EXPECT_TRUE(files->CreateDir(dir.File("a/b/c")));
  EXPECT_TRUE(files->DirExists(dir.File("a/b/c")));
  EXPECT_THROW(files->CreateDir(""), EInOutError);
}

// A private HOME and configuration folder, the program's resources taken
// from the source tree.
class RunAtStartupTest : public testing::Test {
 protected:
  // The body runs after the members below are initialised, so HOME is already redirected and the
  // old settings are saved before they are overwritten.
  RunAtStartupTest() {
    fs::create_directories(FHome.Path() / ".config/vexloclient");
    TQ3XPathManager::ConfigDir = (FHome.Path() / ".config/vexloclient").string();
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
  }
  // The settings are static and outlive the fixture. They are put back while the saved strings
  // still exist, because members are destroyed after this body.
  ~RunAtStartupTest() override {
    TQ3XPathManager::ConfigDir = FSavedConfigDir;
    TQ3XPathManager::ProgramFullDir = FSavedProgramDir;
  }
  std::string Entry() { return FHome.File(".config/autostart/vexlo-vexloclient.desktop"); }
  // Its presence, not its content, records that a first start took place. With it in place, a
  // missing entry means the user removed it.
  std::string Marker() { return FHome.File(".config/vexloclient/run-at-startup-defined"); }
  std::string Template() { return std::string(VEXLO_SOURCE_DIR) + "/Res/vexlo-vexloclient-startup.desktop"; }
  // Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
  // with expected text fails without an exception.
  static std::string ReadFile(const std::string& APath) {
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The order of these members matters: the folder must exist before FHomeEnv takes its path, and
  // it is destroyed after FHomeEnv.
  TTempDir FHome;
  TEnvGuard FHomeEnv{"HOME", FHome.Path().c_str()};
  std::string FSavedConfigDir = TQ3XPathManager::ConfigDir;
  std::string FSavedProgramDir = TQ3XPathManager::ProgramFullDir;
};

TEST_F(RunAtStartupTest, FirstStartRegistersOnceAndLaterStartsOnlyRefresh) {
  // The template with the running program (here the test program, whose
  // path needs no quoting) in place of its Exec's program.
  const std::string template_ = ReadFile(Template());
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  const size_t exec = template_.find("\nExec=");
  ASSERT_NE(exec, std::string::npos);
  // "\nExec=" has six characters, so this is the first character of the value. The template's
  // program runs from here to the next space, and that space and the switch after it are kept.
  const size_t from = exec + 6;
  const std::string shipped =
      template_.substr(0, from) + program + template_.substr(template_.find(' ', from));
  ASSERT_NE(shipped.find("[Desktop Entry]"), std::string::npos);
  EXPECT_EQ(test::ExecArguments(test::ExecValue(shipped)),
            (std::vector<std::string>{program, "/StartHidden"}));
  TLogCapture log;

  // No marker and no entry yet: this run writes both.
  InitRunAtStartup({});
  EXPECT_EQ(ReadFile(Entry()), shipped);
  EXPECT_TRUE(fs::is_regular_file(Marker()));
  EXPECT_EQ(fs::file_size(Marker()), 0u);
  auto registrar = Make<TQ3XRunAtStartupRegistrar>();
  EXPECT_TRUE(registrar->IsRegistered());
  EXPECT_EQ(registrar->LaunchAtLoginFilePath(), Entry());

  // A kept entry is refreshed from the template.
  FHome.Write(".config/autostart/vexlo-vexloclient.desktop", "edited");
  // The marker and the entry both exist, so the entry is rewritten and the hand-made edit is lost.
  InitRunAtStartup({"/StartHidden"});
  EXPECT_EQ(ReadFile(Entry()), shipped);

  // The user removed it: it stays removed.
  registrar->UnregisterCurrentProgram();
  // A second removal, with no entry left to delete, must pass quietly; the log is checked at the
  // end.
  registrar->UnregisterCurrentProgram();
  EXPECT_FALSE(registrar->IsRegistered());
  InitRunAtStartup({});
  EXPECT_FALSE(fs::exists(Entry()));
  EXPECT_TRUE(log->Lines().empty());
}

// The Exec value names the program as the desktop-entry format reads it
// back: quoted where a reserved character needs it, '"' '`' '$' '\\' escaped
// in the quotes, '%' doubled, and the string escapes on top (a literal
// backslash is four). Only the program changes.
TEST(DesktopEntryProgramTest, ExecNamesTheProgramQuotedAsTheFormatSays) {
  // The second group has its own Exec line, which must stay as it is: the first group's program
  // alone is replaced.
  const std::string template_ =
      "[Desktop Entry]\nType=Application\nExec=/usr/local/lib/vexloclient/vexloclient /StartHidden\n"
      "Terminal=false\n[Desktop Action Other]\nExec=other\n";
  struct TCase {
    std::string program;
    std::string line;  // the Exec line written, when it is checked
  } cases[] = {
      {"/opt/vexlo/vexloclient", "Exec=/opt/vexlo/vexloclient /StartHidden"},
      {"/home/a b/vexloclient", "Exec=\"/home/a b/vexloclient\" /StartHidden"},
      {"/t/a\\b", "Exec=\"/t/a\\\\\\\\b\" /StartHidden"},
      {"/t/100%/v", "Exec=/t/100%%/v /StartHidden"},
      {"/t/$HOME `id` \"q\" 'x' ~ | & ; * ? # ( ) < >/v", ""},
      {"/t/new\nline\ttab\rcr/v", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string entry = DesktopEntryWithProgram(template_, c.program);
    // Reading the entry back must give the exact path and the switch as two arguments. This also
    // covers the cases with no expected line, where the way of quoting is left open.
    EXPECT_EQ(test::ExecArguments(test::ExecValue(entry)),
              (std::vector<std::string>{c.program, "/StartHidden"}));
    const std::string line = "Exec=" + test::ExecValue(entry);
    if (!c.line.empty()) {
      EXPECT_EQ(line, c.line);
    }
    // One line, and everything around it kept.
    EXPECT_EQ(entry.find('\n', entry.find("Exec=")) - entry.find("Exec="), line.size());
    EXPECT_EQ(entry.substr(0, entry.find("Exec=")), "[Desktop Entry]\nType=Application\n");
    EXPECT_TRUE(entry.ends_with("\nTerminal=false\n[Desktop Action Other]\nExec=other\n"));
  }
  // A quoted program in the template is replaced whole; no Exec, no change.
  EXPECT_EQ(DesktopEntryWithProgram("[Desktop Entry]\nExec=\"/old \\\\\"path\" /StartHidden\n", "/new"),
            "[Desktop Entry]\nExec=/new /StartHidden\n");
  EXPECT_EQ(DesktopEntryWithProgram("[Desktop Entry]\nName=x\n", "/new"), "[Desktop Entry]\nName=x\n");
}

TEST_F(RunAtStartupTest, HeadlessAndSubProcessRunsWriteNothing) {
  // The switches are matched without regard to case and at any position, as the second list shows
  // with "/SILENT" after a link.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/silent"},
                                               {"q3x://h/?l=gw", "/SILENT"},
                                               {"/SubProcess"},
                                               {"/subprocess"}}) {
    InitRunAtStartup(args);
    EXPECT_FALSE(fs::exists(FHome.Path() / ".config/autostart")) << args.back();
    EXPECT_FALSE(fs::exists(Marker())) << args.back();
  }
  // Not the switches themselves: registration goes on.
  EXPECT_FALSE(IsSilentOrSubProcessRun({"/silent ", "silent", "/SubProcessX"}));
  // Nor is an entry refreshed by such a run.
  InitRunAtStartup({});
  // The normal run above created the entry and the marker, so a further normal run would replace
  // this text. That it stays shows the run with the switch stopped before the refresh.
  FHome.Write(".config/autostart/vexlo-vexloclient.desktop", "edited");
  InitRunAtStartup({"/SubProcess"});
  EXPECT_EQ(ReadFile(Entry()), "edited");
}

TEST_F(RunAtStartupTest, FailuresAreLoggedNotRaised) {
  // No ~/.config: neither the autostart folder nor the configuration folder
  // can be made (one level each).
  fs::remove_all(FHome.Path() / ".config");
  TLogCapture log;
  InitRunAtStartup({});
  // The two steps fail independently and in this order: a failed entry does not keep the marker
  // from being tried. The first message names the template, not the entry that could not be
  // written.
  const std::vector<std::string> expected = {"Unable to create LaunchAtLoginFilename file: " + Template(),
                                             "Unable to create RunAtStartupDefined file: " + Marker()};
  EXPECT_EQ(log->Texts(), expected);
  for (const auto& line : log->Lines()) EXPECT_EQ(line.Level, lvWarning);
}

// Raises on every attempt.
class TLockedFileOpener : public TInterfacedObject, public IQ3XFileOpener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileOpener)
  IInterfacePtr OpenFile(const std::string&) override {
    // Counted before the throw, so failed attempts are included.
    ++Calls;
    throw EQ3XException("locked");
  }
  std::atomic<int> Calls{0};
};

TEST(RetryOpenFileClockTest, ThreeFailuresTakeThreeHundredMillisecondsOfTheClock) {
  TTempDir dir;
  const std::string file = dir.Write("Config.xml", "<x/>");
  // The simulated time has to be in place before the start is read and the thread begins, so that
  // both use the same clock.
  test::TSimulatedTime sim;
  TLogCapture log;
  auto opener = Make<TLockedFileOpener>();
  auto retry = Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>());
  const int64_t start = ClockNow();
  // Atomic because the test thread reads it while the other one runs. result needs no such care:
  // it is read after the join.
  std::atomic<bool> done{false};
  IInterfacePtr result;
  std::thread opening([&] {
    result = retry->RetryOpenFile(file, opener);
    done = true;
  });
  // Each round lets one attempt fail and then ends its pause. The warning shows that the attempt
  // is over, and the loop yields until it is logged.
  for (size_t warnings = 1; warnings <= 3; ++warnings) {
    // The attempt has failed and its pause has begun.
    while (log->Lines().size() < warnings) std::this_thread::yield();
    // Without this wait the clock could move before the thread starts its pause. The thread would
    // then wait for time that has already passed, and the join would hang.
    sim->AwaitWaiters(1);
    // Also holds in the third round, so a pause follows the last failure too, before the call
    // gives up.
    EXPECT_FALSE(done.load());
    sim->Advance(100);
  }
  opening.join();
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(opener->Calls.load(), 3);
  // Three pauses of 100 ms make 300 ms of simulated time, whatever the real time taken.
  EXPECT_EQ(ClockNow() - start, 300 * TicksPerMillisecond);
  const std::string warn = "Failed attempt to load file EQ3XException: locked File=" + file;
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{warn, warn, warn,
                                                    "Cannot load file, locked or invalid?. File=" + file}));
  const auto lines = log->Lines();
  EXPECT_EQ(lines[0].Level, lvWarning);
  EXPECT_EQ(lines[3].Level, lvError);
}

}  // namespace q3x::file_system_test
