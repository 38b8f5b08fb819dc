#include "Client/Src/Q3XUICompositionRoot.h"
#include "Client/Src/impl/Q3XMainFormManagerImpl.h"

#include <glib-unix.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Client/Src/impl/Q3XUINotificationStackManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XDesktopEntryReader.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::ui_composition_root_test {

// -- the wrap rule ----------------------------------------------------------------

TEST(MainStageWrapTest, SavedPlacesAreWrappedIntoTheDesktopByTheTruncatedRemainder) {
  const TRect screen{0, 0, 1920, 1080};
  // Two monitors side by side, the left one at negative coordinates.
  const TRect wide{-1920, 0, 1920, 1080};
  struct TCase {
    const char* What;
    TRect Desktop;
    TRect Saved;
    int32_t Left, Top;
  } cases[] = {
      {"inside stays", screen, {210, 142, 1710, 937}, 210, 142},
      {"right of the desktop counts on from its left", screen, {2130, 142, 3630, 937}, 210, 142},
      {"wholly left of it counts back from its right", screen, {-1710, 142, -210, 937}, 210, 142},
      {"the desktop's left edge itself", screen, {0, 0, 1500, 795}, 0, 0},
      {"partly left keeps the negative remainder", screen, {-100, -50, 1400, 745}, -100, -50},
      {"far below wraps vertically", screen, {10, 2 * 1080 + 7, 1510, 2 * 1080 + 802}, 10, 7},
      {"wider than the desktop keeps its place", screen, {5, 5, 2505, 1200}, 5, 5},
      {"the bounding rectangle of two monitors", wide, {2130, 0, 3630, 795}, -1920 + (2130 + 1920) % 3840, 0},
      {"left of two monitors", wide, {-4000, 0, -2500, 795}, 1920 - (4000 - 1920) % 3840, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    int32_t left = -1, top = -1;
    ASSERT_TRUE(WrapIntoDesktop(c.Saved, c.Desktop, left, top));
    EXPECT_EQ(left, c.Left);
    EXPECT_EQ(top, c.Top);
  }
}

TEST(MainStageWrapTest, ADesktopWithoutWidthOrHeightWrapsNothing) {
  for (const TRect& desktop : {TRect{}, TRect{0, 0, 0, 1080}, TRect{0, 0, 1920, 0}}) {
    int32_t left = 7, top = 9;
    EXPECT_FALSE(WrapIntoDesktop({2130, 142, 3630, 937}, desktop, left, top));
    EXPECT_EQ(left, 7);
    EXPECT_EQ(top, 9);
  }
}

// -- the configured values --------------------------------------------------------

TEST(UIRootConfigTest, ARefreshPeriodOfZeroOrBelowIs50AndAByteRateBelowOneIs819200) {
  struct TCase {
    const char* RefreshMS;
    const char* ByteRateMax;
    int32_t Refresh;
    int32_t ByteRate;
  };
  for (const TCase& c : {TCase{"0", "0", 50, 819200}, TCase{"-5", "-1", 50, 819200}, TCase{"1", "1", 1, 1},
                         TCase{"120", "4096", 120, 4096}}) {
    SCOPED_TRACE(std::string(c.RefreshMS) + " / " + c.ByteRateMax);
    test::TTempDir dir;
    // The global values sit above the first section.
    dir.Write("config.ini", std::string("FileTransferByteRateMax=") + c.ByteRateMax +
                                "\n[Kiosk mode]\nRefreshMS=" + c.RefreshMS + "\n");
    auto ini = Make<TQ3XIniConfig>(dir.File("config.ini"), dir.File("master.ini"));
    ini->Load();
    const TQ3XUIRootConfig config = ReadUIRootConfig(Ptr<IQ3XIniConfig>(ini));
    EXPECT_EQ(config.KioskRefreshMS, c.Refresh);
    EXPECT_EQ(config.FileTransferByteRateMax, c.ByteRate);
  }
}

// -- the notification stack ---------------------------------------------------------

TEST(UINotificationStackTest, TheHeadlessModeHasNoStackAndTheDelayedManagerIsPublished) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "with a window");
    auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(MakeAs<IQ3XBus, TQ3XBusSimpleImpl>()));
    context->AddContextObject(cCtxConnectInfos, IInterfacePtr(CreateConnectInfos()));
    context->AddContextObject(
        cCtxMeetingConnectionService,
        IInterfacePtr(MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionServicePlaceholder>()));
    const TQ3XParameterList args = silent ? TQ3XParameterList{"/silent"} : TQ3XParameterList{};
    RegisterClientLaunchParameters(context)->ParseParameters(&args);

    const Ptr<IQ3XDelayedUINotificationManager> result = CreateUINotificationStack(
        context, MakeAs<IQ3XGenericSceneFactory, TQ3XGenericSceneFactory>(),
        MakeAs<IQ3XFmxStyledControlFactory, TQ3XFmxActivityControlFactory>(TQ3XActivityUse::NotificationPopup,
                                                                           CreateConnectInfos()),
        MakeAs<IQ3XOSUITools, TQ3XOSUITools>(), MakeAs<IQ3XMainFormManager, TQ3XMainFormManager>(),
        MakeAs<IQ3XMainMenuManager, TQ3XMainMenuManager>(
            MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), ui::Align::Left),
        MakeAs<IQ3XStagePlaySound, TQ3XStagePlaySound>());
    auto* delayed = dynamic_cast<TQ3XDelayedUINotificationManager*>(result.get());
    ASSERT_NE(delayed, nullptr);
    EXPECT_TRUE(SameObject(context->GetContextObjectIntf(cCtxUINotificationManager), result));
    if (silent) {
      EXPECT_EQ(delayed->UINotificationManager(), nullptr);
    } else {
      auto* stack = dynamic_cast<TQ3XUINotificationStackManager*>(delayed->UINotificationManager().get());
      ASSERT_NE(stack, nullptr);
      EXPECT_TRUE(SameObject(stack->GetDelayedUINotificationManager(), result)) << "linked back";
      stack->Finalize();
    }
    context->RemoveContextObject(cCtxUINotificationManager);
  }
}

// -- the terminator -----------------------------------------------------------------

// A stage that counts its flushes.
class TFlushedStage final : public test::TTestStageController {
 public:
  void FlushAllScenes() override { ++Flushes; }
  int Flushes = 0;
};

class TStoppedReader final : public TInterfacedObject, public IQ3XInputReader {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputReader)
  void Start() override {}
  void Stop() override { ++Stops; }
  int Stops = 0;
};

class ApplicationTerminatorTest : public testing::Test {
 protected:
  Ptr<TQ3XApplicationTerminator> Terminator(const Ptr<IQ3XInputReader>& AReader,
                                            const Ptr<IQ3XStageController>& ANotificationStage = nullptr) {
    auto terminator =
        Make<TQ3XApplicationTerminator>(Ptr<IQ3XStageController>(FMain), ANotificationStage, AReader);
    // The process-wide steps are recorded: this process keeps running.
    terminator->StopWorkers = [this] { FSteps.push_back("stop workers"); };
    terminator->EndMainLoop = [this] { FSteps.push_back("end main loop"); };
    return terminator;
  }
  std::vector<std::string> TerminatorLines() {
    std::vector<std::string> lines;
    // The lines the terminator logs as their sender (the argument list it
    // reads logs lines of its own, which name the test that runs).
    for (const test::TLoggedLine& l : FLog->Lines())
      if (l.Category == "TQ3XApplicationTerminator") {
        EXPECT_EQ(l.Level, lvDebug) << l.Text;
        lines.push_back(l.Text);
      }
    return lines;
  }

  test::TLogCapture FLog;
  Ptr<TFlushedStage> FMain = Make<TFlushedStage>();
  std::vector<std::string> FSteps;
};

TEST_F(ApplicationTerminatorTest, TerminateFlushesStopsTheReaderAndTheWorkersThenEndsTheLoop) {
  auto reader = Make<TStoppedReader>();
  auto notifications = Make<TFlushedStage>();
  Ptr<TQ3XApplicationTerminator> terminator =
      Terminator(Ptr<IQ3XInputReader>(reader), Ptr<IQ3XStageController>(notifications));
  terminator->Terminate();
  EXPECT_EQ(FMain->Flushes, 1);
  EXPECT_EQ(notifications->Flushes, 1);
  EXPECT_EQ(reader->Stops, 1);
  EXPECT_EQ(FSteps, (std::vector<std::string>{"stop workers", "end main loop"}));
  EXPECT_EQ(TerminatorLines(), (std::vector<std::string>{"procedure TQ3XApplicationTerminator.Terminate",
                                                         "Before Application.Terminate;",
                                                         "/procedure TQ3XApplicationTerminator.Terminate"}));

  // Again: the stages are no longer held, the rest runs once more.
  terminator->Terminate();
  EXPECT_EQ(FMain->Flushes, 1);
  EXPECT_EQ(notifications->Flushes, 1);
  EXPECT_EQ(reader->Stops, 2);
  EXPECT_EQ(FSteps.size(), 4u);
  EXPECT_EQ(TerminatorLines().size(), 6u);
}

TEST_F(ApplicationTerminatorTest, AStageAlreadyGoneAndAMissingReaderAreSkipped) {
  Ptr<TQ3XApplicationTerminator> terminator = Terminator(nullptr);
  FMain = nullptr;  // the terminator holds it weakly: it is gone
  terminator->Terminate();
  EXPECT_EQ(FSteps, (std::vector<std::string>{"stop workers", "end main loop"}));
}

TEST_F(ApplicationTerminatorTest, TheMainStageIsRequired) {
  EXPECT_THROW(Make<TQ3XApplicationTerminator>(nullptr, nullptr, nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(FLog, "msc"));
}

// A SIGTERM while the start-up turns the main loop (a window shown, a child
// process waited for) must not tear down under a start-up that then goes on
// building: it runs on the loop's next turn once the start-up is over.
TEST_F(ApplicationTerminatorTest, ASignalDuringTheStartUpRunsTerminateOnceTheStartUpIsOver) {
  Ptr<TQ3XApplicationTerminator> terminator = Terminator(nullptr);
  // Sees each SIGTERM the main loop dispatches, beside the terminator's own
  // source.
  int seen = 0;
  const guint witness = g_unix_signal_add(
      SIGTERM,
      [](gpointer ASeen) {
        ++*static_cast<int*>(ASeen);
        return gboolean(G_SOURCE_CONTINUE);
      },
      &seen);
  const auto turnUntil = [](const std::function<bool()>& ADone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ADone() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    return ADone();
  };
  const guint ticker = g_timeout_add(
      5, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  {
    TQ3XTerminationHold startUp;
    InstallTerminationSignals(terminator);
    { TQ3XTerminationHold nested; }
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(turnUntil([&] { return seen == 1; }));
    // Turns more, as a start-up would.
    for (int i = 0; i < 5; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_TRUE(FSteps.empty()) << "the teardown ran inside the start-up";
  }
  EXPECT_TRUE(FSteps.empty()) << "the teardown ran before the start-up's callback returned";
  EXPECT_TRUE(turnUntil([&] { return FSteps.size() >= 2; }));
  // One request, one teardown; a later signal asks again at once.
  for (int i = 0; i < 5; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(FSteps, (std::vector<std::string>{"stop workers", "end main loop"}));
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_TRUE(turnUntil([&] { return FSteps.size() >= 4; }));
  g_source_remove(ticker);
  InstallTerminationSignals(nullptr);
  ReleaseTerminationSignals();
  g_source_remove(witness);
}

// -- the program ----------------------------------------------------------------------

const char* const kMainTitle = "Vexlo Communication Client 17.1.11";

struct TWindowInfo {
  std::string Title;
  std::string Class;  // the instance name of WM_CLASS
  bool Mapped = false;
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The named windows of ADisplay as xwininfo sees them, at any depth (a
// window manager puts a frame around each top-level window).
std::vector<TWindowInfo> ListWindows(const std::string& ADisplay) {
  std::vector<TWindowInfo> windows;
  const std::string tree =
      test::RunCommand("xwininfo -display " + ADisplay + " -root -tree -int 2>/dev/null");
  std::istringstream lines(tree);
  const std::regex named("^\\s*(\\d+) \"(.*)\": \\(\"([^\"]*)\"");
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, m, named)) continue;
    TWindowInfo info;
    info.Title = m[2];
    info.Class = m[3];
    const std::string details =
        test::RunCommand("xwininfo -display " + ADisplay + " -int -id " + std::string(m[1]) + " 2>/dev/null");
    const auto field = [&](const char* AName) {
      std::smatch f;
      return std::regex_search(details, f, std::regex(std::string(AName) + ":\\s+(-?\\d+)")) ? std::stoi(f[1])
                                                                                             : 0;
    };
    info.Mapped = details.find("Map State: IsViewable") != std::string::npos;
    info.X = field("Absolute upper-left X");
    info.Y = field("Absolute upper-left Y");
    info.Width = field("Width");
    info.Height = field("Height");
    windows.push_back(info);
  }
  return windows;
}

// The main window when it is shown; its title empty otherwise.
TWindowInfo ShownMainWindow(const std::string& ADisplay) {
  for (const TWindowInfo& w : ListWindows(ADisplay))
    if (w.Mapped && w.Title == kMainTitle) return w;
  return {};
}

// The value of AKey in section ASection of an INI file; empty when absent.
std::string IniValue(const std::string& AFile, const std::string& ASection, const std::string& AKey) {
  std::ifstream in(AFile);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      section = line.substr(1, line.find(']') - 1);
    } else if (const size_t eq = line.find('='); section == ASection && eq != std::string::npos) {
      const auto trim = [](std::string AText) {
        AText.erase(0, AText.find_first_not_of(' '));
        AText.erase(AText.find_last_not_of(' ') + 1);
        return AText;
      };
      if (trim(line.substr(0, eq)) == AKey) return trim(line.substr(eq + 1));
    }
  }
  return {};
}

class UICompositionRootProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (FXvfb.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
    std::filesystem::create_directories(FDir.Path() / "home/.config/vexloclient");
    // What the libraries keep for the whole process (fontconfig's patterns,
    // GLib's first quark table once the style's classes outgrow it) is not
    // the program's leak.
    FSuppressions = FDir.Write("lsan.supp", "leak:libfontconfig.so\nleak:g_malloc\n");
  }
  std::vector<std::string> Env() const {
    return {"HOME=" + FDir.File("home"), "DISPLAY=" + FXvfb.Display(),
            "WAYLAND_DISPLAY=",          "VEXLO_CONFIG_FILE=",
            "XDG_CONFIG_HOME=",          "LSAN_OPTIONS=suppressions=" + FSuppressions};
  }
  std::string ConfigIni() const { return FDir.File("home/.config/vexloclient/config.ini"); }
  std::string AutostartEntry() const { return FDir.File("home/.config/autostart/vexlo-vexloclient.desktop"); }

  // Starts the client and waits until its main window is mapped.
  bool StartShown(test::TPipedChild& AProgram, const std::vector<std::string>& AArgs, TWindowInfo& AWindow,
                  const std::string& AProgramPath = VEXLO_CLIENT_PROGRAM) {
    std::vector<std::string> args{AProgramPath};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    if (!AProgram.Start(args, Env())) return false;
    return AProgram.WaitUntil(
        [&] {
          AWindow = ShownMainWindow(FXvfb.Display());
          return AWindow.Mapped;
        },
        180000);
  }
  // A program folder of its own in the build folder: the program
  // hard-linked beside the build's one, the libraries beside it and the
  // resource folder's entries linked (without AMissing when it is given).
  static std::filesystem::path ProgramCopy(const std::string& AFolder, const std::string& AMissing = {}) {
    const std::filesystem::path build = std::filesystem::path(VEXLO_CLIENT_PROGRAM).parent_path();
    const std::filesystem::path dir = build / AFolder;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Res");
    std::error_code ec;
    std::filesystem::create_hard_link(VEXLO_CLIENT_PROGRAM, dir / "vexloclient", ec);
    if (ec) return {};
    // The program loads its shared libraries from its own folder.
    for (const auto& entry : std::filesystem::directory_iterator(build))
      if (entry.path().extension() == ".so" && entry.path().filename().string().starts_with("lib"))
        std::filesystem::create_symlink(entry.path(), dir / entry.path().filename(), ec);
    for (const auto& entry : std::filesystem::directory_iterator(build / "Res"))
      if (entry.path().filename() != AMissing)
        std::filesystem::create_symlink(entry.path(), dir / "Res" / entry.path().filename());
    return dir / "vexloclient";
  }
  // SIGTERM, then the exit code once the process has ended.
  static int Terminate(test::TPipedChild& AProgram) {
    kill(AProgram.Child.Pid(), SIGTERM);
    AProgram.ReadToEnd(120000);
    return AProgram.Child.Wait();
  }

  test::TTempDir FDir;
  test::TXvfb FXvfb;
  std::string FSuppressions;
};

TEST_F(UICompositionRootProgramTest, TheMainWindowOpensCentredAndSigtermEndsInOrderSavingItsPlace) {
  {
    test::TPipedChild program;
    TWindowInfo window;
    ASSERT_TRUE(StartShown(program, {"/debug"}, window)) << program.OutText << program.ErrText;
    EXPECT_EQ(window.Width, 1500);
    EXPECT_EQ(window.Height, 795);
    EXPECT_EQ(window.X, 210);
    EXPECT_EQ(window.Y, 142);
    // The picture of the first scene, kept as the run's artifact.
    const std::filesystem::path shots =
        std::filesystem::path(VEXLO_CLIENT_PROGRAM).parent_path() / "test-shots";
    std::filesystem::create_directories(shots);
    program.WaitUntil([] { return false; }, 1500);
    EXPECT_TRUE(test::SaveDisplayPng(FXvfb.Display(), window.X, window.Y, window.Width, window.Height,
                                     (shots / "ui-composition-root.png").string()));
    // It is the one window shown.
    int shown = 0;
    for (const TWindowInfo& w : ListWindows(FXvfb.Display())) shown += w.Mapped ? 1 : 0;
    EXPECT_EQ(shown, 1);

    EXPECT_EQ(Terminate(program), 0) << program.ErrText;
    const size_t first = program.OutText.find("procedure TQ3XApplicationTerminator.Terminate");
    const size_t before = program.OutText.find("Before Application.Terminate;", first);
    const size_t last = program.OutText.find("/procedure TQ3XApplicationTerminator.Terminate", before);
    EXPECT_NE(first, std::string::npos) << program.OutText;
    EXPECT_NE(before, std::string::npos);
    EXPECT_NE(last, std::string::npos);
    EXPECT_EQ(program.OutText.find("CreateMainStage Screen="), std::string::npos)
        << "nothing was saved before the first run";
  }
  EXPECT_EQ(IniValue(ConfigIni(), "Window", "Left"), "210");
  EXPECT_EQ(IniValue(ConfigIni(), "Window", "Top"), "142");
  EXPECT_EQ(IniValue(ConfigIni(), "Window", "Width"), "1500");
  EXPECT_EQ(IniValue(ConfigIni(), "Window", "Height"), "795");
  EXPECT_EQ(IniValue(ConfigIni(), "Window", "State"), "0");

  // The next start places the window where it was.
  test::TPipedChild program;
  TWindowInfo window;
  ASSERT_TRUE(StartShown(program, {}, window)) << program.OutText << program.ErrText;
  EXPECT_NE(
      program.OutText.find(
          "CreateMainStage Screen=(0,0,1920,1080) Config=(210,142,1500,795) Display=(210,142,1500,795)"),
      std::string::npos)
      << program.OutText;
  EXPECT_EQ(Terminate(program), 0);
}

TEST_F(UICompositionRootProgramTest, ASavedPlaceRightOfTheDesktopIsWrappedBack) {
  std::ofstream(ConfigIni()) << "[Window]\nLeft=2130\nTop=142\nWidth=1500\nHeight=795\nState=0\n";
  test::TPipedChild program;
  TWindowInfo window;
  ASSERT_TRUE(StartShown(program, {}, window)) << program.OutText << program.ErrText;
  EXPECT_EQ(window.X, 210);
  EXPECT_EQ(window.Y, 142);
  EXPECT_NE(program.OutText.find("Config=(2130,142,1500,795) Display=(210,142,1500,795)"), std::string::npos)
      << program.OutText;
  EXPECT_EQ(Terminate(program), 0);
}

TEST_F(UICompositionRootProgramTest, KioskModeShowsTheFirstSceneFullScreen) {
  // Full screen needs a window manager that honours it.
  ASSERT_TRUE(FXvfb.StartWindowManager());
  std::ofstream(ConfigIni()) << "[Kiosk mode]\nFullScreen=true\n";
  test::TPipedChild program;
  TWindowInfo window;
  ASSERT_TRUE(StartShown(program, {}, window)) << program.OutText << program.ErrText;
  EXPECT_TRUE(program.WaitUntil(
      [&] {
        window = ShownMainWindow(FXvfb.Display());
        return window.Width == 1920 && window.Height == 1080;
      },
      60000))
      << window.Width << "x" << window.Height;
  EXPECT_EQ(window.X, 0);
  EXPECT_EQ(window.Y, 0);
  EXPECT_EQ(Terminate(program), 0);
  EXPECT_EQ(IniValue(ConfigIni(), "Window", "State"), "1");
}

TEST_F(UICompositionRootProgramTest, HiddenStartsShowNoWindow) {
  for (const char* mode : {"/silent", "/StartHidden"}) {
    SCOPED_TRACE(mode);
    test::TPipedChild program;
    ASSERT_TRUE(program.Start({VEXLO_CLIENT_PROGRAM, "/debug", mode}, Env()));
    // The version refresh starts at the end of the composition, after the
    // terminator took SIGTERM over. In the headless mode the log goes to
    // standard error.
    const bool silent = std::string(mode) == "/silent";
    const std::string& log = silent ? program.ErrText : program.OutText;
    ASSERT_TRUE(
        program.WaitUntil([&] { return log.find("StartVersionRefresh") != std::string::npos; }, 180000))
        << program.OutText << program.ErrText;
    program.WaitUntil([] { return false; }, 2000);
    // The main window is not shown; the tray icon (its indicator's own
    // window where no status-notifier host runs) only outside the headless
    // mode.
    bool tray = false;
    for (const TWindowInfo& w : ListWindows(FXvfb.Display())) {
      if (w.Title == kMainTitle) {
        EXPECT_FALSE(w.Mapped);
      }
      tray = tray || w.Class == "tray-id";
    }
    EXPECT_EQ(tray, !silent);
    EXPECT_EQ(Terminate(program), 0) << program.OutText << program.ErrText;
    EXPECT_NE(log.find("/procedure TQ3XApplicationTerminator.Terminate"), std::string::npos) << log;
  }
}

TEST_F(UICompositionRootProgramTest, ASubProcessLeavesTheAutostartEntryAloneAtExit) {
  // The first ordinary start writes the entry; each run below finds it
  // changed by the user while the program runs.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/SubProcess"}, {"/subprocess"}}) {
    const bool subProcess = !args.empty();
    SCOPED_TRACE(subProcess ? args[0] : "ordinary");
    test::TPipedChild program;
    TWindowInfo window;
    ASSERT_TRUE(StartShown(program, args, window)) << program.OutText << program.ErrText;
    ASSERT_TRUE(std::filesystem::exists(AutostartEntry()));
    std::ofstream(AutostartEntry()) << "changed";
    EXPECT_EQ(Terminate(program), 0);
    std::ifstream in(AutostartEntry());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (subProcess) {
      EXPECT_EQ(text, "changed");
    } else {
      EXPECT_NE(text.find("[Desktop Entry]"), std::string::npos) << "the exit writes the entry again";
    }
  }
  // An entry the user removed while the program ran (autostart turned off)
  // is not made again at exit.
  test::TPipedChild program;
  TWindowInfo window;
  ASSERT_TRUE(StartShown(program, {}, window)) << program.OutText << program.ErrText;
  ASSERT_TRUE(std::filesystem::remove(AutostartEntry()));
  EXPECT_EQ(Terminate(program), 0);
  EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
}

// The autostart entry starts the program that wrote it, wherever that is:
// a folder whose name needs the desktop-entry quoting (a blank, '$', '%',
// '"', a backslash).
TEST_F(UICompositionRootProgramTest, TheAutostartEntryStartsTheRunningProgram) {
  const std::filesystem::path copy = ProgramCopy("autostart $HOME \"100%\" \\ " + std::to_string(getpid()));
  ASSERT_FALSE(copy.empty());
  const auto expectEntryNamesTheProgram = [&] {
    const std::vector<std::string> exec =
        test::ExecArguments(test::ExecValue(test::ReadDesktopEntry(AutostartEntry())));
    ASSERT_EQ(exec.size(), 2u) << test::ReadDesktopEntry(AutostartEntry());
    EXPECT_EQ(access(exec[0].c_str(), X_OK), 0) << exec[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(exec[0])) << exec[0];
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(exec[0], copy, ec)) << exec[0];
    EXPECT_EQ(exec[0], copy.string());
    EXPECT_EQ(exec[1], "/StartHidden");
  };
  test::TPipedChild program;
  TWindowInfo window;
  ASSERT_TRUE(StartShown(program, {}, window, copy.string())) << program.OutText << program.ErrText;
  ASSERT_TRUE(std::filesystem::exists(AutostartEntry()));
  expectEntryNamesTheProgram();
  // The exit writes it again, the same way.
  std::filesystem::remove(AutostartEntry());
  std::ofstream(AutostartEntry())
      << "[Desktop Entry]\nExec=/usr/local/lib/vexloclient/vexloclient /StartHidden\n";
  EXPECT_EQ(Terminate(program), 0) << program.ErrText;
  expectEntryNamesTheProgram();
  std::filesystem::remove_all(copy.parent_path());
}

// Under a window manager without a task bar and with no status-notifier
// watcher on the session bus, nothing could bring a hidden or minimised
// window back: the window manager's close request quits in order.
TEST_F(UICompositionRootProgramTest, WithoutATrayHostClosingTheWindowQuitsInOrder) {
  ASSERT_TRUE(FXvfb.StartWindowManager());
  test::TPrivateBus bus;
  ASSERT_FALSE(bus.Address().empty());
  std::vector<std::string> env = Env();
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.Address());
  env.push_back("NO_AT_BRIDGE=1");
  test::TPipedChild program;
  ASSERT_TRUE(program.Start({VEXLO_CLIENT_PROGRAM, "/debug"}, env));
  // Shown, and the tray icon made (the last step of the start-up).
  ASSERT_TRUE(program.WaitUntil(
      [&] {
        return ShownMainWindow(FXvfb.Display()).Mapped &&
               program.OutText.find("StartVersionRefresh") != std::string::npos;
      },
      180000))
      << program.OutText << program.ErrText;
  ASSERT_TRUE(
      program.WaitUntil([&] { return test::RequestWindowClose(FXvfb.Display(), kMainTitle); }, 60000));
  int status = 0;
  ASSERT_TRUE(program.WaitUntil([&] { return program.Child.WaitFor(0, status); }, 120000))
      << "still running after the close" << program.OutText;
  program.ReadToEnd(10000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program.ErrText;
  EXPECT_NE(program.OutText.find("/procedure TQ3XApplicationTerminator.Terminate"), std::string::npos)
      << program.OutText;
}

TEST_F(UICompositionRootProgramTest, WithoutTheStyleFileTheStartFailsWithOneLine) {
  // The program's own folder with a resource folder without the style file.
  const std::filesystem::path copy = ProgramCopy("no-style-" + std::to_string(getpid()), "FMXStyle");
  ASSERT_FALSE(copy.empty());
  const std::filesystem::path dir = copy.parent_path();

  test::TPipedChild program;
  ASSERT_TRUE(program.Start({copy.string()}, Env()));
  program.ReadToEnd(180000);
  EXPECT_EQ(program.Child.Wait(), 1);
  EXPECT_EQ(program.ErrText.find('\n'), program.ErrText.size() - 1) << program.ErrText;
  EXPECT_EQ(program.ErrText.rfind("vexloclient: start-up failed: ", 0), 0u) << program.ErrText;
  EXPECT_NE(program.OutText.find("[ASSERT] Style file does not exist"), std::string::npos) << program.OutText;
  std::filesystem::remove_all(dir);
}

}  // namespace q3x::ui_composition_root_test
