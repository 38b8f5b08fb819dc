// The windowed stage factory and the main window under Xvfb with openbox:
// placement in the work area (shrunk by a real strut window for the small
// screen), the position store in config.ini, the close rules against the
// real status-notifier watcher and tray host, Escape through XTest and the
// frame-rate title.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Client/Src/impl/Q3XClientWindowedFmxStageViewer.h"
#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Client/Src/impl/Q3XWindowPositionPersistenceImpl.h"
#include "Client/Src/impl/Q3XWindowedStageFactoryImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIVideoSurface.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XClientTrayIcon.h"
#include "UI/Q3XExclusiveKeyboardAccess.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XFormDisplayer.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::main_window_test {

using namespace scene_test;
namespace drv = ui::test;

// A focusable view that takes the keys while it says so (a text chat).
class TKeyTakingView : public TInterfacedFrame, public IQ3XExclusiveKeyboardAccess {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XExclusiveKeyboardAccess)
  TKeyTakingView() { setCanFocus(true); }
  // Answers from the field at the moment of the call, so a test can hand Escape back by clearing
  // it while the view keeps its focus.
  bool HasExclusiveKeyboardAccess() override { return Exclusive; }
  bool Exclusive = true;
};

// A scene view: a rectangle whose first child is the content.
class TPlainView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TPlainView() {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FRect);
    content->setAlign(ui::Align::Client);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

// Counts the quits asked for; ends nothing.
class TNoTerminator : public TInterfacedObject, public IQ3XApplicationTerminator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationTerminator)
  void Terminate() override { ++Terminations; }
  // Counts up over the whole test: the first quit is awaited as 1, the later one as 2.
  int Terminations = 0;
};

// What the bus carried on one channel.
class TBusRecorder : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override {
    // Stays null unless the payload is a boolean; the && below tests Supports first, so GetValue
    // is not called on null. A true payload on Key.Escape is recorded as "Key.Escape:true", a
    // false or non-boolean one as the bare channel name.
    Ptr<IQ3XBoolean> value;
    Received.push_back(ASourceChannel +
                       (Supports<IQ3XBoolean>(APayLoad, value) && value->GetValue() ? ":true" : ""));
  }
  std::vector<std::string> Received;
};

// A window whose struts take the screen's right and bottom edges: openbox
// then reports a work area of AWidth x AHeight at the top left.
class TStrutWindow {
 public:
  // The window covers the corner that is left over: for 1024 x 768 it stands at 1024,768 and
  // measures 896 x 312. Both arguments must be smaller than the screen's sides.
  TStrutWindow(int AWidth, int AHeight) {
    // The tests' screen.
    const int sw = 1920, sh = 1080;
    FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_type_hint(GTK_WINDOW(FWindow), GDK_WINDOW_TYPE_HINT_DOCK);
    gtk_window_move(GTK_WINDOW(FWindow), AWidth, AHeight);
    gtk_window_set_default_size(GTK_WINDOW(FWindow), sw - AWidth, sh - AHeight);
    // Realizing creates the GdkWindow without mapping it. The strut property needs that window,
    // and setting it before the show lets the window manager find it when the window appears.
    gtk_widget_realize(FWindow);
    // left, right, top, bottom, then the start and end of each along its edge.
    const gulong strut[12] = {0, static_cast<gulong>(sw - AWidth),
                              0, static_cast<gulong>(sh - AHeight),
                              0, 0,
                              0, static_cast<gulong>(sh - 1),
                              0, 0,
                              0, static_cast<gulong>(sw - 1)};
    // With format 32 GDK reads an array of C longs, also where a long has 64 bits, so the elements
    // are gulong and the count is 12 elements, not bytes. For 1024 x 768 the right strut is 896
    // and the bottom strut 312.
    gdk_property_change(gtk_widget_get_window(FWindow), gdk_atom_intern("_NET_WM_STRUT_PARTIAL", FALSE),
                        gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(strut), 12);
    gtk_widget_show(FWindow);
  }
  // The strut goes with the window, but the window manager recomputes the work area later, so
  // callers wait for the full screen before they go on.
  ~TStrutWindow() { gtk_widget_destroy(FWindow); }

 private:
  GtkWidget* FWindow;
};

// A reader of the bus the main window writes, and the frames it takes.
struct TBusFrame {
  // Format is used as the number of bytes per pixel: Take multiplies it into the frame's size.
  uint32_t Width = 0, Height = 0, Format = 0;
  std::vector<uint8_t> Pixels;
  // B, G, R, A of the pixel at X, Y as 0xAARRGGBB.
  uint32_t Pixel(uint32_t X, uint32_t Y) const {
    // Rows follow each other without padding and a pixel takes four bytes. In a 480 wide frame the
    // pixel 120,80 starts at (80 * 480 + 120) * 4 = 154080. X and Y must lie inside the frame, as
    // nothing here checks them.
    const uint8_t* p = &Pixels[(static_cast<size_t>(Y) * Width + X) * 4];
    // The bytes are widened to unsigned first, since shifting an alpha of 0xFF by 24 as an int
    // would run into the sign bit. Bytes 40 20 D0 FF give 0xFFD02040.
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
  }
};

// The reading end of a bus, opened with false where the writer passes true. A test must check
// Opened before it calls Take, because Take uses the bus without testing it again.
class TBusReader {
 public:
  TBusReader(const std::string& AId, uint32_t AMaxFrameSize)
      : FBus(Query<IQ3XVideoBusReader>(CreateVideoBus())) {
    // The result is kept in a field because a constructor cannot return it and gtest's ASSERT
    // macros do not work in one. A null bus leaves Opened false.
    Opened = FBus && FBus->Init(AId, false, AMaxFrameSize);
  }
  // The newest frame, copied; false when nothing new was published.
  bool Take(TBusFrame& AFrame) {
    const void* data = nullptr;
    if (!FBus->Read(data, AFrame.Width, AFrame.Height, AFrame.Format)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The copy makes the frame independent of the bus: tests go on comparing its pixels while the
    // window may already be publishing the next picture.
    AFrame.Pixels.assign(bytes, bytes + size_t(AFrame.Width) * AFrame.Height * AFrame.Format);
    ++Taken;
    return true;
  }
  bool Opened = false;
  int Taken = 0;

 private:
  Ptr<IQ3XVideoBusReader> FBus;
};

// The process id keeps test programs that run at the same time from meeting on one bus, since the
// name also becomes a file under /dev/shm.
std::string BusId(const char* AName) {
  return "q3x-test-" + std::string(AName) + "-" + std::to_string(getpid());
}

// Channel by channel within 4 (the video tile is scaled and filtered).
bool Near(uint32_t A, uint32_t B) {
  // Takes one byte per round, alpha included, and subtracts as int so that a smaller first value
  // does not wrap. 0xF0 against 0xEC differs by 4 and passes, against 0xEB by 5 and fails.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)) > 4) return false;
  return true;
}

// Counts lines of warning level that contain the text; the same text at another level does not
// count. The log is read from its start, so the number is a running total.
int WarningsOf(test::TLogCapture& ALog, const std::string& AText) {
  int n = 0;
  for (const test::TLoggedLine& l : ALog->Lines())
    n += l.Level == lvWarning && l.Text.find(AText) != std::string::npos;
  return n;
}

// Asks anew at each call, so it can be polled while the window manager takes in a new or vanished
// strut.
TRect WorkArea() { return TGDIComponentManager::Resolve<IQ3XOSUITools>()->GetTaskbarParameters(); }

// Gives each test a running app, fake scenes and at most one window from the factory. TearDown
// leaves its members empty and can therefore run twice: several tests call it in the middle to
// start over with another window, and gtest calls it again at the end.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    test::ExpectWebEngineQuarkBlock();
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    // The stage finds scenes by name in the registry, so the names pushed by the tests need a
    // factory here. The fakes write to the shared Log and build a TPlainView in place of the real
    // scene.
    for (const char* name : {"mainScene", "settingsScene", "shortCutScene", "meetingListScene"})
      Registry->RegisterFactory(name, Make<TFakeSceneFactory>(name, Log, [](const std::string&) {
                                  return Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TPlainView>());
                                }));
  }
  void TearDown() override {
    // The app lets go of the main form before that window is finalized below.
    ui::App::setMainForm(nullptr);
    // The sub-stage goes first because its view is a panel inside the main window. The references
    // matter: reset must empty the fixture's members, not copies of them.
    for (Ptr<IQ3XStageController>& s : {std::ref(SubStage), std::ref(Stage)})
      if (s) {
        // The scenes are flushed while the controller still works, before it is finalized.
        s->FlushAllScenes();
        FinalizeIntf(s);
        s.reset();
      }
    // The window is reached through the factory, so it must be finalized before the factory is
    // released. LastWindow may be null, for a factory that made no window or has none left.
    if (Factory)
      if (TQ3XWindowedFmxStageViewer* w = Factory->LastWindow()) w->Finalize();
    Factory.reset();
    // Work that closing the window put on the main thread's queue runs here, while the registry
    // and the context still exist.
    ProcessMainThreadQueue();
    drv::Pump(50);
  }

  // The main window through the client factory.
  TQ3XClientWindowedFmxStageViewer* MakeMainWindow(int AWidth, int AHeight, bool ACentered,
                                                   const Ptr<IQ3XWindowPositionPersistence>& AStore = nullptr,
                                                   const std::string& ABusId = "", bool AShow = true) {
    // Replaces the fixture's factory, so a test that makes a second window calls TearDown first;
    // otherwise the earlier window would no longer be reached for its Finalize.
    Factory = Make<TQ3XClientWindowedStageFactory>(Registry, Context);
    Stage = Factory->CreateStage("Vexlo", 30, 40, AWidth, AHeight, ACentered, false, AShow, nullptr, ABusId,
                                 AStore, ui::WindowState::Normal);
    auto* w = dynamic_cast<TQ3XClientWindowedFmxStageViewer*>(Factory->LastWindow());
    // The close rules and the frame-rate title apply to the app's main form, so the window has to
    // be registered as such.
    if (w) ui::App::setMainForm(w);
    return w;
  }
  // The frame's origin as the X server has it, and the client size.
  static TRect ServerBounds(ui::Form& AForm) {
    // The form must be realized, as GTK has no GdkWindow before that; the callers show the window
    // or wait for it first.
    GdkWindow* w = gtk_widget_get_window(static_cast<GtkWidget*>(AForm.gtkWindow()));
    int x = 0, y = 0;
    // The origin includes the decoration while the size does not, which is also how the form
    // counts its bounds. A form set to 30,40 with 700 x 500 reads as 30,40,730,540 here.
    gdk_window_get_root_origin(w, &x, &y);
    return {x, y, x + gdk_window_get_width(w), y + gdk_window_get_height(w)};
  }

  TStringsModule Strings;
  // One list shared by the fake factories and the recording transitioner.
  TEventLog Log = std::make_shared<std::vector<std::string>>();
  Ptr<TQ3XGenericSceneFactory> Registry = Make<TQ3XGenericSceneFactory>();
  Ptr<IQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<TQ3XClientWindowedStageFactory> Factory;
  Ptr<IQ3XStageController> Stage, SubStage;
};

TEST_F(MainWindowTest, PlacedInTheWorkArea) {
  struct TCase {
    int ScreenWidth, ScreenHeight;  // the work area (0 x 0: the whole 1920 x 1080)
    int Width, Height;
    bool Centered;
    TRect Expected;
  };
  // Centred on the full screen, 800 x 600 lands at (1920 - 800) / 2 = 560 and (1080 - 600) / 2 =
  // 240. A window too large in one direction takes the whole work area: 1000 x 800 on 1024 x 768
  // also grows to a width of 1024.
  const TCase cases[] = {
      {0, 0, 800, 600, true, {560, 240, 1360, 840}},    {0, 0, 800, 600, false, {30, 40, 830, 640}},
      {1024, 768, 1280, 800, false, {0, 0, 1024, 768}}, {1024, 768, 1280, 800, true, {0, 0, 1024, 768}},
      {1024, 768, 1000, 800, false, {0, 0, 1024, 768}},  // too tall only
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " on " << c.ScreenWidth << "x"
                                    << c.ScreenHeight << (c.Centered ? " centred" : ""));
    std::unique_ptr<TStrutWindow> strut;
    if (c.ScreenWidth) {
      strut = std::make_unique<TStrutWindow>(c.ScreenWidth, c.ScreenHeight);
      // The window is placed when it is made, so the smaller work area must already be in force;
      // made too early, it would be fitted to the full screen.
      ASSERT_TRUE(drv::PumpUntil([&] {
        return WorkArea() == (TRect{0, 0, c.ScreenWidth, c.ScreenHeight});
      })) << WorkArea().Right
          << "x" << WorkArea().Bottom;
    }
    TQ3XClientWindowedFmxStageViewer* w = MakeMainWindow(c.Width, c.Height, c.Centered);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(Stage, nullptr);
    EXPECT_EQ(w->caption(), "Vexlo");
    // The form's own bounds are right at once; the next check waits until the X server agrees.
    EXPECT_EQ((TRect{w->left(), w->top(), w->left() + w->width(), w->top() + w->height()}), c.Expected);
    ASSERT_TRUE(drv::PumpUntil([&] { return w->visible() && ServerBounds(*w) == c.Expected; }))
        << ServerBounds(*w).Left << "," << ServerBounds(*w).Top << " " << ServerBounds(*w).Width() << "x"
        << ServerBounds(*w).Height();
    // Closes this row's window while its strut still stands, so that the change of the work area
    // cannot move it, and empties the fixture for the next row.
    TearDown();
    strut.reset();
    // Without this wait the next row could start with the old work area.
    ASSERT_TRUE(drv::PumpUntil([&] { return WorkArea() == (TRect{0, 0, 1920, 1080}); }));
  }

  // Full screen is never clamped, and a factory whose scene factory is gone
  // makes the window but no stage.
  {
    TStrutWindow strut(1024, 768);
    ASSERT_TRUE(drv::PumpUntil([&] { return WorkArea() == (TRect{0, 0, 1024, 768}); }));
    Factory = Make<TQ3XClientWindowedStageFactory>(Registry, Context);
    Stage = Factory->CreateStage("full", 0, 0, 1280, 800, false, false, false, nullptr, "", nullptr,
                                 ui::WindowState::Maximized);
    // Wider than the 1024 of the work area, yet left alone: the maximized start state means full
    // screen here.
    EXPECT_EQ(Factory->LastWindow()->width(), 1280);
    EXPECT_TRUE(Factory->LastWindow()->fullScreen());
    TearDown();
  }
  ASSERT_TRUE(drv::PumpUntil([&] { return WorkArea() == (TRect{0, 0, 1920, 1080}); }));
  // Launched without UI rendering, the window stays hidden however it is
  // asked to show.
  const TQ3XParameterList args{"/NoUIRendering"};
  // The switch is parsed into the context that the factory is given, so it must be set before the
  // window is made.
  RegisterClientLaunchParameters(Context)->ParseParameters(&args);
  TQ3XClientWindowedFmxStageViewer* hidden = MakeMainWindow(400, 300, false);
  // Time for a late show to take effect; without it the check could pass too early.
  drv::Pump(200);
  EXPECT_FALSE(hidden->visible());
  TearDown();
  // The scene factory is a temporary that dies with this statement, which shows that the stage
  // factory does not keep it alive.
  auto lonely = Make<TQ3XWindowedStageFactory>(Ptr<IQ3XGenericSceneFactory>(Make<TQ3XGenericSceneFactory>()));
  EXPECT_EQ(lonely->CreateStage("none", 0, 0, 300, 200, false, false, false, nullptr, "", nullptr,
                                ui::WindowState::Normal),
            nullptr);
  ASSERT_NE(lonely->LastWindow(), nullptr);
  EXPECT_EQ(lonely->LastWindow()->caption(), "none");
  // TearDown looks only at the fixture's own factory, so this window is finalized by hand.
  lonely->LastWindow()->Finalize();
}

TEST_F(MainWindowTest, FinalizeOfTheFactoryWritesTheWindowSection) {
  test::TTempDir dir;
  dir.Write("config.ini", "[Window]\nLeft=5\nTop=6\nWidth=-1\nHeight=400\nState=1\n");
  auto ini = Make<TQ3XIniConfig>(dir.File("config.ini"), dir.File("master.ini"));
  ini->Load();
  Ptr<IQ3XWindowPositionPersistence> store =
      MakeAs<IQ3XWindowPositionPersistence, TQ3XWindowPositionPersistence>(Ptr<IQ3XIniConfig>(ini));
  // Marker values: a Read that returns false must leave both the rectangle and the state as they
  // were.
  TRect r{1, 2, 3, 4};
  ui::WindowState state = ui::WindowState::Minimized;
  EXPECT_FALSE(store->Read(r, state)) << "Width -1: nothing saved";
  EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(state, ui::WindowState::Minimized);

  TQ3XClientWindowedFmxStageViewer* w = MakeMainWindow(700, 500, false, store);
  ASSERT_TRUE(drv::PumpUntil([&] { return ServerBounds(*w) == (TRect{30, 40, 730, 540}); }));
  w->setBounds(120, 130, 640, 420);
  // The end saves the window's bounds, so the move has to be settled with the window manager
  // first.
  ASSERT_TRUE(drv::PumpUntil([&] { return ServerBounds(*w) == (TRect{120, 130, 760, 550}); }));
  const std::string before = dir.Read("config.ini");
  // Writes the file by itself, before any TearDown, and the text is compared right after.
  Factory->Finalize();
  const std::string text = dir.Read("config.ini");
  EXPECT_NE(text, before);
  // The spaces around the equals sign are not in the text written above, so these lines can come
  // only from the save. State 0 is the normal window.
  for (const char* line : {"Left = 120\n", "Top = 130\n", "Width = 640\n", "Height = 420\n", "State = 0\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  // A second config object reads the file anew, so the values below come from the disk and not
  // from the memory of the first.
  auto reread = Make<TQ3XIniConfig>(dir.File("config.ini"), dir.File("master.ini"));
  reread->Load();
  Ptr<IQ3XWindowPositionPersistence> again =
      MakeAs<IQ3XWindowPositionPersistence, TQ3XWindowPositionPersistence>(Ptr<IQ3XIniConfig>(reread));
  ASSERT_TRUE(again->Read(r, state));
  // The file holds sizes and Read returns edges: 120 + 640 = 760 and 130 + 420 = 550.
  EXPECT_EQ(r, (TRect{120, 130, 760, 550}));
  EXPECT_EQ(state, ui::WindowState::Normal);
  // 0x101 cut to its low byte is 1, the maximized state.
  reread->Window()->State = 0x101;  // only the low byte counts
  ASSERT_TRUE(again->Read(r, state));
  EXPECT_EQ(state, ui::WindowState::Maximized);
  // Edges past the integer range: nothing to restore.
  for (const auto& [left, top] : {std::pair{2147483600, 0}, std::pair{0, 2147483600}}) {
    // With the saved width of 640 the right edge would be 2147483600 + 640, beyond the largest
    // int, 2147483647; the second pair does the same with the height of 420 and the bottom edge.
    reread->Window()->Left = left;
    reread->Window()->Top = top;
    // The successful reads above have overwritten the marker values, and so they are set again for
    // each pair.
    r = {1, 2, 3, 4};
    EXPECT_FALSE(again->Read(r, state)) << left << "," << top;
    EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
  }

  // A factory that made no window has nothing to save.
  Make<TQ3XWindowedStageFactory>(Ptr<IQ3XGenericSceneFactory>(Registry))->Finalize();
}

TEST_F(MainWindowTest, AProfileFolderGoneBeforeTheEndCostsOnlyTheWindowPlace) {
  // Held by pointer so that the folder can be deleted in the middle of the test.
  auto dir = std::make_unique<test::TTempDir>();
  dir->Write("config.ini", "[Window]\nLeft=5\nTop=6\nWidth=300\nHeight=400\nState=0\n");
  auto ini = Make<TQ3XIniConfig>(dir->File("config.ini"), dir->File("master.ini"));
  ini->Load();
  const std::string folder = dir->File("");
  Ptr<IQ3XWindowPositionPersistence> store =
      MakeAs<IQ3XWindowPositionPersistence, TQ3XWindowPositionPersistence>(Ptr<IQ3XIniConfig>(ini));
  TQ3XClientWindowedFmxStageViewer* w = MakeMainWindow(700, 500, false, store);
  // The window opens with the 700 it was asked for, not the stored 300: the factory does not apply
  // the saved place itself.
  ASSERT_TRUE(drv::PumpUntil([&] { return ServerBounds(*w).Width() == 700; }));
  dir.reset();
  ASSERT_FALSE(std::filesystem::exists(folder));
  // The save runs while the program is ending, where an exception would cut off the rest of the
  // shutdown.
  EXPECT_NO_THROW(Factory->Finalize());
  EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing written in its place";
}

TEST_F(MainWindowTest, CloseBringsTheHomePageBackAndHidesWhileATrayShowsTheIconElseQuits) {
  // One window goes through the close in every situation in turn: no icon, a watcher without a
  // host, a host, the host gone, and no main form manager. Each part relies on restore having
  // brought the window back and on the running count of quits.
  TQ3XClientWindowedFmxStageViewer* w = MakeMainWindow(800, 600, true);
  auto manager = Make<TQ3XMainFormManager>();
  w->SetMainFormManager(manager);
  ASSERT_TRUE(drv::ShowAndFocus(*w));
  // The main scene hosts a sub-stage, which shows a meeting list.
  auto* panel = new ui::Layout(w);
  panel->setParent(w->FMXSceneContainer);
  panel->setAlign(ui::Align::Client);
  SubStage =
      Make<TQ3XStageController>(Ptr<IQ3XStageView>(Make<TQ3XFMXSubStageView>(panel)), Make<TQ3XSceneStack>(),
                                Registry, Make<TRecordingTransitioner>(Log), false);
  w->SetSubStageController(SubStage);
  Stage->PushScene("mainScene", nullptr, false);
  auto openScenes = [&] {
    // Starts the sub-stage afresh with one scene and puts a second on top, so that a close has
    // something to take away on both stages.
    SubStage->PopAllAndPush("shortCutScene", nullptr, false);
    SubStage->PushScene("meetingListScene", nullptr, false);
    Stage->PushScene("settingsScene", nullptr, false);
    // The scene change may finish only while events are pumped, so the close must not come before
    // the settings scene has arrived.
    drv::PumpUntil([&] { return Stage->GetLastSceneName() == "settingsScene"; });
  };
  // The delete request a window manager sends for its close button.
  auto closeByWindowManager = [&] { gtk_window_close(static_cast<GtkWindow*>(w->gtkWindow())); };
  // Reads the window manager's own property: _NET_WM_STATE_HIDDEN is what it sets on a minimised
  // window, which the form may still call visible.
  auto minimized = [&] {
    const std::vector<std::string> s = drv::NetWmState(*w);
    return std::find(s.begin(), s.end(), "_NET_WM_STATE_HIDDEN") != s.end();
  };
  // Undoes both ways in which a close can end, minimised and hidden, so the same steps serve after
  // each part. The result is returned because an ASSERT cannot leave the test from inside a lambda
  // that returns a value.
  auto restore = [&] {
    manager->Minimize(false);
    manager->Hide(false);
    TGDIComponentManager::Resolve<IQ3XOSUITools>()->SetOnTop(w->gtkWindow());
    EXPECT_TRUE(drv::PumpUntil([&] { return !minimized(); }));
    return drv::ShowAndFocus(*w);
  };
  // After a close the settings scene and the meeting list are gone, and both stages are back at
  // their first scene.
  auto checkScenes = [&] {
    drv::PumpUntil([&] { return Stage->GetLastSceneName() == "mainScene"; });
    EXPECT_EQ(SubStage->GetStackCount(), 1);
    EXPECT_EQ(SubStage->GetLastSceneName(), "shortCutScene");
    EXPECT_EQ(Stage->GetLastSceneName(), "mainScene");
  };

  // No tray icon at all: minimised, never hidden.
  openScenes();
  closeByWindowManager();
  checkScenes();
  EXPECT_TRUE(drv::PumpUntil(minimized));
  EXPECT_TRUE(w->visible());
  ASSERT_TRUE(restore());

  // The indicator registered with a watcher, and a host shows it: hidden.
  test::TChildProcess watcher, host;
  ASSERT_TRUE(watcher.Start({"status-notifier-watcher"}));
  // Gives the watcher time to start before the icon looks for it.
  drv::Pump(500);
  auto terminator = Make<TNoTerminator>();
  // Stands in the context before the icon is created from it, so that a quit is counted and does
  // not end the test program.
  Context->AddContextObject("applicationTerminator", IInterfacePtr(terminator));
  Ptr<IQ3XTrayIcon> icon = CreateClientTrayIcon(Context, Make<TQ3XFormDisplayer>(w), manager, false);
  Ptr<IQ3XTrayIconController> controller = As<IQ3XTrayIconController>(IInterfacePtr(Ptr<IQ3XStageView>(w)));
  controller->SetTrayIcon(icon);
  EXPECT_EQ(controller->GetTrayIcon(), icon);
  auto shown = As<IQ3XTrayIconHostQuery>(icon);
  // Waits the full 1500 ms on purpose, as the condition must not come true.
  EXPECT_FALSE(drv::PumpUntil([&] { return shown->IconShownByHost(); }, 1500))
      << "a watcher alone shows nothing";
  openScenes();
  closeByWindowManager();
  checkScenes();
  // No host: nothing could bring the window back, so the close quits in
  // order through the icon's exit entry.
  EXPECT_TRUE(drv::PumpUntil([&] { return terminator->Terminations == 1; })) << "no host: quit";
  EXPECT_FALSE(minimized());
  EXPECT_TRUE(w->visible());
  ASSERT_TRUE(restore());

  ASSERT_TRUE(host.Start({"gtk-sni-tray-standalone"}, {"GDK_BACKEND=x11", "NO_AT_BRIDGE=1"}));
  // The host shows the icon some time after its start. A close before that would still follow the
  // rule for no host and quit.
  ASSERT_TRUE(drv::PumpUntil([&] { return shown->IconShownByHost(); }, 20000));
  openScenes();
  closeByWindowManager();
  checkScenes();
  EXPECT_TRUE(drv::PumpUntil([&] { return !w->visible(); })) << "hidden to the tray";
  // The stage-view close goes through the icon too, and still ends hidden.
  ASSERT_TRUE(restore());
  w->Close();
  EXPECT_TRUE(drv::PumpUntil([&] { return !w->visible(); }));
  host.Stop();
  // The answer changes only when the departure of the host has been noticed, so it is awaited
  // before the next close.
  ASSERT_TRUE(drv::PumpUntil([&] { return !shown->IconShownByHost(); }, 20000));
  ASSERT_TRUE(restore());
  w->Close();
  EXPECT_TRUE(drv::PumpUntil([&] { return terminator->Terminations == 2; })) << "the host went: quit again";
  EXPECT_TRUE(w->visible());
  // The window gives up the icon before the test drops its own two references to it.
  controller->SetTrayIcon(nullptr);
  shown.reset();
  icon.reset();
  ASSERT_TRUE(restore());

  // A window that is not the main form closes as forms do (hidden), and so
  // does the main form without a main form manager; the close handler runs.
  int closes = 0;
  w->SetOnClose([&](TObject*) { ++closes; });
  // Without the manager neither the minimising nor the tray rule applies, although the window is
  // still the main form.
  w->SetMainFormManager(nullptr);
  ASSERT_TRUE(drv::ShowAndFocus(*w));
  closeByWindowManager();
  EXPECT_TRUE(drv::PumpUntil([&] { return !w->visible(); }));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(SubStage->GetStackCount(), 1);
}

TEST_F(MainWindowTest, EscapeGoesToTheBusWithoutModifiers) {
  TQ3XClientWindowedFmxStageViewer* w = MakeMainWindow(400, 300, false);
  auto recorder = Make<TBusRecorder>();
  GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(recorder), cBusChannel_Key_Escape, false);
  ASSERT_TRUE(drv::ShowAndFocus(*w));
  // None of the first three keys may reach the bus. Keys are handled in order, so when the plain
  // Escape has arrived the earlier ones have been dealt with; the pump after the wait catches a
  // late extra message.
  drv::Key(GDK_KEY_Escape, ui::ssCtrl);
  drv::Key(GDK_KEY_Escape, ui::ssShift);
  drv::Key(GDK_KEY_a);
  drv::Key(GDK_KEY_Escape);
  EXPECT_TRUE(drv::PumpUntil([&] { return !recorder->Received.empty(); }));
  drv::Pump(100);
  EXPECT_EQ(recorder->Received, (std::vector<std::string>{"Key.Escape:true"}));
  // A focused view with exclusive keyboard access keeps Escape to itself
  // until it lets go.
  recorder->Received.clear();
  Ptr<TKeyTakingView> view(TInterfacedFrame::Create<TKeyTakingView>());
  view->setParent(w->FMXSceneContainer);
  view->setBounds({10, 10, 200, 100});
  int viewEscapes = 0;
  // Counts on the release of the key, which tells the test that Escape has gone all the way
  // through the view.
  view->onKeyUp = [&](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    if (AKey == ui::vk::Escape) ++viewEscapes;
  };
  view->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return view->isFocused(); }));
  drv::Key(GDK_KEY_Escape);
  // Only after the view has had its key does an empty bus mean that the window held the message
  // back.
  ASSERT_TRUE(drv::PumpUntil([&] { return viewEscapes == 1; }));
  drv::Pump(100);
  EXPECT_TRUE(recorder->Received.empty());
  // The focus stays where it is, so the view's answer alone makes the difference.
  view->Exclusive = false;
  drv::Key(GDK_KEY_Escape);
  EXPECT_TRUE(drv::PumpUntil([&] { return !recorder->Received.empty(); }));
  EXPECT_EQ(recorder->Received, (std::vector<std::string>{"Key.Escape:true"}));
  // The bus does not belong to the fixture, so the recorder is taken off it here.
  GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(recorder));
}

TEST_F(MainWindowTest, DebugSwitchShowsTheFrameRateThenTheTitleAgain) {
  TQ3XClientWindowedFmxStageViewer* w = MakeMainWindow(400, 300, false);
  ASSERT_TRUE(drv::ShowAndFocus(*w));
  // Another window's title is never touched.
  Ptr<TQ3XClientWindowedFmxStageViewer> other(
      TInterfacedForm::Create<TQ3XClientWindowedFmxStageViewer>(nullptr, false, nullptr, 1.f, 1.f));
  other->setCaption("other");
  // A switch for all windows at once, which is why the second window is there and why it must be
  // turned off again before the test ends.
  SetVideoDebugMode(true);
  const std::regex rate("[0-9]+(\\.[0-9]+)? FPS");
  ASSERT_TRUE(drv::PumpUntil([&] { return w->caption() != "Vexlo"; }));
  EXPECT_TRUE(std::regex_match(w->caption(), rate)) << w->caption();
  // Paints for more than a second: the counter's window closes with frames.
  ASSERT_TRUE(drv::PumpUntil(
      [&] {
        // An idle window paints nothing and would stay at "0 FPS", so each poll asks for a new
        // frame.
        w->root().repaint();
        return w->caption() != "0 FPS" && std::regex_match(w->caption(), rate);
      },
      10000))
      << w->caption();
  EXPECT_EQ(other->caption(), "other");
  SetVideoDebugMode(false);
  EXPECT_TRUE(drv::PumpUntil([&] { return w->caption() == "Vexlo"; })) << w->caption();
  // Made outside the factory, so TearDown would not finalize it.
  other->Finalize();
}

TEST_F(MainWindowTest, BusGetsTheWholeControlTreeOnlyWhileShown) {
  const std::string id = BusId("tree");
  const uint32_t m = 4096u * 2160u * 4u;
  test::TLogCapture log;
  // The last argument keeps the window hidden, so the silence of the bus can be checked before the
  // first show.
  TQ3XClientWindowedFmxStageViewer* w = MakeMainWindow(480, 320, false, nullptr, id, false);
  ASSERT_NE(w, nullptr);
  bool logged = false;
  for (const test::TLoggedLine& l : log->Lines())
    logged = logged || (l.Level == lvInfo && l.Text == "VideoBusWriter initialized with ID:" + id);
  EXPECT_TRUE(logged);
  EXPECT_TRUE(w->HasVideoBusCadencer());
  // Exactly read and write for the owner: other accounts on the machine get no access to the
  // picture.
  EXPECT_EQ(std::filesystem::status("/dev/shm/" + id).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  TBusReader reader(id, m);
  ASSERT_TRUE(reader.Opened);

  // A coloured panel and a web view (no hardware acceleration) side by
  // side, a video tile below them.
  auto* panel = new ui::Rectangle(w);
  panel->setParent(w->FMXSceneContainer);
  panel->setBounds({20, 20, 200, 120});
  panel->setFillColor(0xFFD02040);
  auto* html = new ui::HtmlView(w);
  html->setParent(w->FMXSceneContainer);
  html->setBounds({240, 20, 200, 120});
  html->loadHtml("<html><body style=\"margin:0;background:#10C060\"></body></html>");
  auto* video = new ui::VideoSurface(w);
  video->setParent(w->FMXSceneContainer);
  video->setBounds({20, 160, 200, 120});
  // The test pattern: the left half yellow, the right half blue (B, G, R, A).
  std::vector<uint8_t> pattern(64 * 36 * 4);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t c = x < 32 ? 0xFFF0E010 : 0xFF2040F0;
      // On a little-endian machine the bytes of 0xAARRGGBB lie in memory as B, G, R, A, the order
      // that the surface takes.
      std::memcpy(&pattern[(y * 64 + x) * 4], &c, 4);
    }

  // Hidden: nothing is published.
  TBusFrame frame;
  // Long enough for several ticks, so the lack of a frame is no matter of timing.
  drv::Pump(400);
  EXPECT_FALSE(reader.Take(frame)) << "a hidden window sends nothing";

  ASSERT_TRUE(drv::ShowAndFocus(*w));
  ASSERT_TRUE(drv::PumpUntil([&] { return html->engineLoaded(); }, 20000));
  bool presented = false;
  // Frames are presented from a thread other than the main one. The join ends it before the flag
  // is read and keeps the captured locals alive.
  std::thread([&] { presented = video->presentBGRA(pattern.data(), 64 * 4, 64, 36); }).join();
  ASSERT_TRUE(presented);
  // The web view paints a little later than it reports its document.
  bool all = false;
  drv::PumpUntil(
      [&] {
        if (!reader.Take(frame)) return false;
        // The size comes first so that Pixel does not read outside a smaller frame. The points are
        // the middles of the panel and the web view, then a quarter and three quarters across the
        // video tile, which spans 20 to 220 and changes colour at 120.
        all = frame.Width == 480 && frame.Height == 320 && frame.Pixel(120, 80) == 0xFFD02040 &&
              frame.Pixel(340, 80) == 0xFF10C060 && Near(frame.Pixel(70, 220), 0xFFF0E010) &&
              Near(frame.Pixel(170, 220), 0xFF2040F0);
        return all;
      },
      10000);
  EXPECT_TRUE(all) << frame.Width << "x" << frame.Height << std::hex << " panel " << frame.Pixel(120, 80)
                   << " web " << frame.Pixel(340, 80) << " video " << frame.Pixel(70, 220) << " "
                   << frame.Pixel(170, 220);
  EXPECT_EQ(frame.Format, 4u);
  ui::Bitmap shot;
  shot.width = static_cast<int>(frame.Width);
  shot.height = static_cast<int>(frame.Height);
  for (uint32_t y = 0; y < frame.Height; ++y)
    for (uint32_t x = 0; x < frame.Width; ++x) shot.pixels.push_back(frame.Pixel(x, y));
  shot.savePng(drv::ShotsDir() + "/main-window-bus-frame.png");
  uint32_t minAlpha = 255;
  // Starts at byte 3 and steps by four, so it sees the alpha values alone.
  for (size_t i = 3; i < frame.Pixels.size(); i += 4)
    minAlpha = std::min<uint32_t>(minAlpha, frame.Pixels[i]);
  EXPECT_EQ(minAlpha, 255u) << "the picture is opaque";

  // The picture follows the window's size; hidden again, the bus rests.
  w->setBounds(w->left(), w->top(), 400, 300);
  EXPECT_TRUE(
      drv::PumpUntil([&] { return reader.Take(frame) && frame.Width == 400 && frame.Height == 300; }));
  w->Hide();
  drv::Pump(100);
  // Throws away a frame that was published just before the hide; after that the bus must stay
  // silent.
  reader.Take(frame);
  drv::Pump(300);
  EXPECT_FALSE(reader.Take(frame));
  html->setParent(nullptr);
}

TEST_F(MainWindowTest, FrameTooLargeForTheBusIsRefusedWithOneWarningPerSize) {
  const std::string id = BusId("small");
  // Room for a 300 x 200 frame and its header, not one pixel more.
  const uint32_t m = 12 + 300 * 200 * 4;
  // The test makes the writer itself, since the size limit cannot be given through the factory,
  // which takes only an id.
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(id, true, m));
  Ptr<TQ3XClientWindowedFmxStageViewer> w(
      TInterfacedForm::Create<TQ3XClientWindowedFmxStageViewer>(writer, false, nullptr, 1.f, 1.f));
  TBusReader reader(id, m);
  ASSERT_TRUE(reader.Opened);
  test::TLogCapture log;
  TBusFrame frame;
  struct TStep {
    int Width, Height;
    bool Sent;
    int Warnings;  // in all, after the step
  };
  // A frame of 301 x 200 needs 12 + 240800 bytes, and the limit is 240012. One of 300 x 201 needs
  // 12 + 241200. The last step repeats a refused size after one that fits, and is warned about
  // again.
  const TStep steps[] = {{300, 200, true, 0},
                         {301, 200, false, 1},
                         {300, 201, false, 2},
                         {300, 200, true, 2},
                         {301, 200, false, 3}};
  w->setBounds(50, 50, 300, 200);
  ASSERT_TRUE(drv::ShowAndFocus(*w));
  for (const TStep& s : steps) {
    SCOPED_TRACE(testing::Message() << s.Width << "x" << s.Height);
    w->setBounds(50, 50, s.Width, s.Height);
    ASSERT_TRUE(drv::PumpUntil([&] {
      GtkWidget* window = static_cast<GtkWidget*>(w->gtkWindow());
      // The picture follows the size GTK has allocated, so the step counts only from the moment
      // the new one is in place.
      return gtk_widget_get_allocated_width(window) == s.Width &&
             gtk_widget_get_allocated_height(window) == s.Height;
    }));
    reader.Take(frame);  // what an earlier size left
    drv::Pump(400);      // about ten ticks
    const bool sent = reader.Take(frame);
    EXPECT_EQ(sent, s.Sent);
    if (sent) {
      EXPECT_EQ(frame.Width, uint32_t(s.Width));
    }
    // Several ticks have passed at this size, so a warning at each tick would show here as a
    // larger total.
    EXPECT_EQ(WarningsOf(log, "Bitmap > MaxFrameSize"), s.Warnings);
  }
  // The fixture does not know this window, so the test finalizes it.
  w->Finalize();

  // Without a bus id, or when the bus cannot be opened: no writer, no ticks.
  test::TLogCapture errors;
  TQ3XClientWindowedFmxStageViewer* plain = MakeMainWindow(300, 200, false);
  EXPECT_FALSE(plain->HasVideoBusCadencer());
  // Ends the first window so that the next can be made through the fixture.
  TearDown();
  // The slashes make this a name that cannot be opened; the window must come up all the same.
  TQ3XClientWindowedFmxStageViewer* failed = MakeMainWindow(300, 200, false, nullptr, "no/such/bus");
  EXPECT_FALSE(failed->HasVideoBusCadencer());
  bool logged = false;
  for (const test::TLoggedLine& l : errors->Lines())
    logged =
        logged || (l.Level == lvError && l.Text == "Initialization of VideoBusWriter failed, ID:no/such/bus");
  EXPECT_TRUE(logged);
}

}  // namespace q3x::main_window_test
